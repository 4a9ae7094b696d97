// Which game folder to play: the base game, or the active mod's prepared
// folder layered over it, falling back to the base game (and clearing the
// choice) whenever the mod cannot be prepared; the switch to another mod,
// and the tidying of prepared folders and kept archives.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/base/result.hpp"
#include "formats/qm/install/mod_folders.hpp"

namespace hub::mods {

std::filesystem::path active_install_dir(const std::filesystem::path& base);

// Whether the active mod must wait for the base folder's picture conversion.
bool install_waits_for_conversion(const std::filesystem::path& hub, const std::filesystem::path& base);

// The two above over the hub's local folder, for the install loader.
qm::install::ModFolders folders();

// Makes the mod (none: the base game) the one played; the folder to play from.
base::Result<std::filesystem::path, std::string> use_mod(const std::filesystem::path& hub,
                                                         const std::filesystem::path& base,
                                                         const std::optional<std::string>& id);

// Keeps the prepared folders of the `count` most recently played mods and of the active one.
void keep_recent_game_folders(const std::filesystem::path& hub, size_t count);
// Removes every mod's "archives" folder.
void drop_all_kept_archives(const std::filesystem::path& hub);

}  // namespace hub::mods
