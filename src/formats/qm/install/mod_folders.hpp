// The mods' side of loading an install, which the hub owns and the loader's
// caller hands in: the game folder to play for an install (the install
// itself, or an active mod's game folder layered over it) and whether that
// folder must wait for the install's picture conversion. Left unset, the
// install itself is played and nothing waits.
#pragma once

#include <filesystem>
#include <functional>

namespace qm::install {

struct ModFolders {
    std::function<std::filesystem::path(const std::filesystem::path& install)> play_dir;
    std::function<bool(const std::filesystem::path& install)> waits_for_conversion;

    std::filesystem::path play(const std::filesystem::path& install) const {
        return play_dir ? play_dir(install) : install;
    }
    bool waits(const std::filesystem::path& install) const {
        return waits_for_conversion && waits_for_conversion(install);
    }
};

}  // namespace qm::install
