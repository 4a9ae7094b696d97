// Where saves live and what their files are called: the saves root, one
// games folder per source-game install with "manual", "auto", "maps" and
// "replays", the pins of a folder, and the adoption of saves written before
// per-install folders existed or waiting in folders named by "moved.txt".
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/platform/file_error.hpp"

namespace rules::playthrough {
class Game;
}

namespace rules::save {

namespace fs = std::filesystem;

// MORVEK_SAVE_DIR when set and not empty (read on every call), else the
// data folder's "saves".
std::optional<fs::path> default_dir();

// Removes the temporaries a killed write left in the saves root (the
// settings' ".settings.json.<pid>.<n>.tmp", say); start-up calls it, install
// or none.
void tidy_root();

// The install the games folder is named after; none puts the games in the
// root.
void set_install(std::optional<fs::path> install);
std::optional<fs::path> install_dir();
fs::path saves_dir_of(const fs::path& root, const fs::path& install);
// Claimed and adopted into on first use; the root itself while no install
// is known.
std::optional<fs::path> games_dir();
std::optional<fs::path> manual_dir();

std::string slug(std::string_view name);
std::string date_name(double minutes);

fs::path session_path(const fs::path& games);
fs::path session_marker(const fs::path& folder);
std::optional<std::string> map_slot_key(const playthrough::Game& g);
std::string map_slot_key_of_file(std::string_view file);
fs::path map_slot_path(const fs::path& games, std::string_view key);

std::set<std::string> pins(const fs::path& folder);
bool is_pinned(const fs::path& save);
base::Status<platform::FileError> set_pinned(const fs::path& save, bool on);

std::vector<std::string> waiting_folders(const fs::path& root);
base::Status<platform::FileError> write_waiting(const fs::path& root, const std::vector<std::string>& lines);
void adopt_moved(const fs::path& root, const fs::path& games, const fs::path& install);
void claim_old_saves(const fs::path& root, const fs::path& games, const fs::path& install);
size_t remaining(const fs::path& folder);

// Creates the folder with its parents and removes the temporary files that
// writers killed mid-write left in it.
base::Status<platform::FileError> ready_folder(const fs::path& folder);

}  // namespace rules::save
