// The loaded sounds of one install: the effects by name, the music that
// sounds now and the tracks fading out, and the jukebox that chooses.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/qm/error.hpp"
#include "formats/qm/sound/pcm.hpp"
#include "formats/qm/sound/table.hpp"
#include "ui/kit/sound/audio/output.hpp"
#include "ui/kit/sound/jukebox/jukebox.hpp"

namespace ui::audio {

// Every effect and track is resampled to this before it is loaded.
inline constexpr uint32_t RATE = 44100;
inline constexpr float DEFAULT_FADE = 2.0f;

struct Track {
    float from = 0, to = 1;
    float duration = 0, elapsed = 0;
    std::string name;
    double started = 0;
    double length = 0;
    output::Handle sound;
    float volume = 0;
    bool holiday = false;
    bool holiday_file = false;

    float level() const;
    // The same name, holiday look and holiday file as a start of it now would have.
    bool same_source(const std::string& name) const;
};

struct Backend {
    std::filesystem::path dir;
    qm::sound::SoundTable table;
    std::vector<Track> fading;
    jukebox::Jukebox jukebox;
    std::optional<Track> current;
    std::unordered_map<std::string, output::Handle> effects;
    output::Handle hover;
    uint32_t raw_rate = 22050;
    float next_fade = DEFAULT_FADE;
    bool music_started = false;
    bool hover_tried = false;
    bool holiday_music_logged = false;

    static std::optional<Backend> load_dir(const std::filesystem::path& folder);
    void stop_music();
    void fade_out(float seconds);
};

// A decoded sound at RATE as a loaded sound, or the text "cannot be played".
base::Result<output::Handle, std::string> load_pcm(const qm::sound::Pcm& pcm);
qm::QmResult<qm::sound::Pcm> read_ogg_pcm(const std::filesystem::path& path);
// Whether the holiday look is on, as the look tells at its start (off
// until then): it changes the menu music and the hover sound.
void hear_holiday(bool (*on)());
bool holiday_on();
// The holiday menu music that replaces "BkgMenuMain" while the holiday look is on.
std::optional<std::filesystem::path> holiday_menu_file(const std::string& name);
// The holiday bell's file, when there is one.
std::optional<std::filesystem::path> holiday_hover_file();

}  // namespace ui::audio
