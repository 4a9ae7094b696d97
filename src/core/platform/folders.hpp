// Where the program keeps its files, all derived from HOME (the sandbox
// home on the phone): the data folder, the cache folder, the folder the user
// copies the source game into, and where the install and archive searches
// look. The functions only compute paths; none creates or caches anything.
// A HOME that does not name an existing folder counts as unset.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

std::optional<std::filesystem::path> app_dir();
std::optional<std::filesystem::path> cache_dir();
std::optional<std::filesystem::path> unpack_dir();
std::vector<std::filesystem::path> install_roots();
std::vector<std::filesystem::path> archive_dirs();

// A path as the user reads it: inside HOME it starts "~/", else it is
// written whole.
std::string shown_path(const std::filesystem::path& path);

// Removes the picture cache an older release kept in the data folder.
void tidy_app_dir();
void retire_old_cache(const std::filesystem::path& app);

}  // namespace platform
