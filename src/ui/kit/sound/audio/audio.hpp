// The sound state: the live settings record and the copy last handed to
// "audio.json" (written when it changed: once a frame unless the pointer is
// down, on demand, and at exit; a failed write is tried again RETRY_EVERY
// later), and the sounds of the install: cues played as effects, music
// chosen by the jukebox from the screen's mood and cross-faded.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/kit/sound/audio/backend.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/sound/jukebox/jukebox.hpp"

namespace ui::audio {

// How long the exit waits for the saves move before its last flush.
inline constexpr std::chrono::milliseconds SETTLE_WAIT{4000};

// What the sound hears from the modules above it, each telling its part at
// its start (the holiday look's in backend.hpp); until then the pointer is
// up and no trailer records.

// Whether the pointer is held (a slider being dragged): writes and a
// release's cue wait for it.
void hear_pointer(bool (*down)());
bool pointer_down();
// A trailer run, which keeps its own settings and logs the frame's sounds.
struct Capture {
    // Whether the settings are the run's, not the player's to keep.
    bool (*owns_settings)() = nullptr;
    // Takes the frame's cues and music into the run's sound log, reading
    // the clock only then; false when no log is open.
    bool (*take)(const std::vector<Cue>& cues, jukebox::Mood mood, const std::function<double()>& now) = nullptr;
};
void capture_with(Capture capture);

namespace follow {
// The folder the sounds were last loaded for; nothing reads it further yet.
struct DeviceFollow {
    std::filesystem::path folder;
    std::optional<std::string> device;
    std::optional<std::string> route;
};
}  // namespace follow

class Audio {
public:
    // The settings in both copies, MORVEK_AUDIO_LOG; no sounds.
    Audio();
    // The same, then the sounds of the install (silent without one).
    static Audio create(const std::optional<std::filesystem::path>& install);

    settings::Settings settings;  // in use; screens change it in place
    settings::Settings saved;     // last handed to the file
    // A staged run changed the settings for its pictures: they are the
    // run's, and the player's file is not written.
    bool staged = false;
    std::optional<Backend> backend;
    std::optional<follow::DeviceFollow> follow;
    bool log = false;
    // Seconds on a steady clock, for the retry; tests set their own.
    std::function<double()> wall;
    // The interface clock and this frame's step; tests set their own.
    std::function<double()> now;
    std::function<float()> step;

    std::optional<Backend> load_for(const std::optional<std::filesystem::path>& install);
    // A reload or a mod switch: nothing happens for the same folder.
    void set_install(const std::optional<std::filesystem::path>& install);
    // The settings step alone.
    void frame();
    // The settings step, then the queued cues and the music for the mood.
    void frame(jukebox::Mood mood);
    // The world map's music rotation: the map track and the next change's fade.
    void set_map_track(const std::string& name, float fade);
    // Writes the settings now when they differ from the copy last written.
    void save_now();
    // Stops the music, writes changed settings, waits for a busy saves move
    // and writes what it held back. Says what became of the settings, for
    // the exit's log line.
    std::string shutdown(std::chrono::milliseconds settle_wait = SETTLE_WAIT);

private:
    // None when nothing had changed.
    std::optional<settings::Saved> write_changed(bool at_exit);
    // Whether a trailer's sound log took the frame's sounds.
    bool captured(const std::vector<Cue>& cues, jukebox::Mood mood) const;
    void play_cues(const std::vector<Cue>& cues);
    void music(jukebox::Mood mood);
    void change_music(const jukebox::Answer& answer);
    void levels();
    std::optional<double> retry_at_;
};

}  // namespace ui::audio
