// What the audio logs into while a trailer records its sound: the install's
// sound table, the music player made from it, the shot's music switch and
// the log. The recorder fills it at start and takes it after the last frame.
#pragma once

#include <filesystem>
#include <optional>

#include "core/local/local.hpp"
#include "formats/qm/sound/table.hpp"
#include "core/trailer/sound_log.hpp"
#include "ui/kit/jukebox/jukebox.hpp"

namespace ui::trailer {

struct Runtime {
    std::filesystem::path dir;
    qm::sound::SoundTable table;
    jukebox::Jukebox jukebox;
    bool music = true;
    ::trailer::SoundLog log;
};

// Present while a trailer is being recorded.
inline constinit local::Local<std::optional<Runtime>> RUNTIME{[] { return std::optional<Runtime>(); }};

}  // namespace ui::trailer
