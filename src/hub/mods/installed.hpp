// Stand-in for hub::mods: installed mods are the folders of "mods" in the hub's folder, the chosen mod is named in its "active_mod" file and prepared game folders lie in "games"; the layering replaces these with folders.hpp's installed list and active choice.
// The mods the hub installed, which one is chosen to play, and the folders
// and archives kept for them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hub::mods {

// In name order.
std::vector<std::string> installed_ids(const std::filesystem::path& hub);
std::optional<std::string> chosen_mod(const std::filesystem::path& hub);
// None makes the base game the one to play; false when it could not be written.
bool set_chosen_mod(const std::filesystem::path& hub, const std::optional<std::string>& id);
// The prepared game folder of a mod.
std::filesystem::path game_folder(const std::filesystem::path& hub, const std::string& id);
// Keeps the `count` most recently used prepared game folders.
void keep_recent_game_folders(const std::filesystem::path& hub, size_t count);
// Removes every mod archive kept from earlier installs.
void drop_all_kept_archives(const std::filesystem::path& hub);

}  // namespace hub::mods
