// Which game folder to play: the install, or an active mod's game folder
// layered over it. Until mods can be installed, no mod is ever active.
#pragma once

#include <filesystem>

#include "qm/install/mod_folders.hpp"

namespace hub::mods {

std::filesystem::path active_install_dir(const std::filesystem::path& install);

// Whether the active mod must wait for the install's picture conversion.
bool install_waits_for_conversion(const std::filesystem::path& hub, const std::filesystem::path& install);

// The two above over the hub's local folder, for the install loader.
qm::install::ModFolders folders();

}  // namespace hub::mods
