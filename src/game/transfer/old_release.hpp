// Moving an older release's files into the program's folders. The old
// "Morvek" folder keeps its saves in "saves/manual" and "saves/auto", its
// maps in "maps", its mods in "mods" and its settings in "audio.json". The
// saves are copied into a waiting folder of the saves root, from which the
// saves of the game in play are adopted at once and the others when their
// game is played; maps and mods go to the hub's local folder. Every file is
// written through a temporary sibling and never over a file already there.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/base/result.hpp"

namespace transfer {

struct OldRelease {
    uint32_t moved = 0;
    uint32_t present = 0;
    uint32_t other = 0;
    std::optional<uint32_t> maps_and_mods;
    bool settings_kept = false;
    bool operator==(const OldRelease&) const = default;
};

// Where the files go.
struct Places {
    std::filesystem::path saves_root;
    std::filesystem::path games;                    // the game in play's saves folder
    std::optional<std::filesystem::path> install;   // the game in play's install
    std::optional<std::filesystem::path> hub;       // the hub's local folder
    std::optional<std::filesystem::path> settings;  // the settings file
};

// Shared with the main thread, which only reads it: reading, then copying
// with a count, then the adoption without one.
struct Progress {
    enum Phase : uint8_t { Reading, Copying, Finishing };
    std::atomic<uint8_t> phase{Reading};
    std::atomic<uint64_t> done{0}, total{0};
};

// The text of an old folder that cannot be used, or none.
std::optional<std::string> refuse(std::string_view picked);

base::Result<OldRelease, std::string> move_old_release(const std::filesystem::path& old, const Places& places,
                                                       Progress& progress);

}  // namespace transfer
