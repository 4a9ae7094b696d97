// The trailer run's mutable state, one per process on the main thread: the
// timeline's progress, the open outputs, the sound recording the audio logs
// into and the free camera.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/local/local.hpp"
#include "core/trailer/shot.hpp"
#include "core/trailer/sound_log.hpp"
#include "formats/qm/sound/table.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/kit/sound/jukebox/jukebox.hpp"
#include "ui/kit/reports/trailer/sinks.hpp"

namespace ui::trailer {

// The install's sound table, the music player made from it, the shot's
// music switch and the log the audio fills.
struct SoundRec {
    std::filesystem::path dir;
    qm::sound::SoundTable table;
    jukebox::Jukebox jukebox;
    bool music = true;
    ::trailer::SoundLog log;
};

// The free camera's values: the target in map units, angles in degrees.
struct FlyCam {
    float x = 0, y = 0;
    float pitch = 55, yaw = 0, dist = 30, fov = 35;
};

struct Runtime {
    std::optional<double> pass_until;  // game minutes
    std::deque<::trailer::Cell> walk;
    std::optional<Sinks> sinks;
    std::optional<SoundRec> sound;
    std::optional<FlyCam> fly;
    // The right-button press the fly camera's drag follows.
    widgets::Press fly_press;
    uint64_t next_action = 0;
    uint64_t next_key_report = 0;
    uint64_t written = 0;
    bool started = false;
    bool battle_played = false;
    bool done = false;
    bool finished = false;
    bool target_warned = false;
    // Why the shot could not play, when it could not.
    std::optional<std::string> failed;
};

inline constinit local::Local<Runtime> RUNTIME{[] { return Runtime(); }};

// Tells the audio that a shot's settings are not the player's and hands it
// the sound log while one is open; at start.
void hook_audio();

}  // namespace ui::trailer
