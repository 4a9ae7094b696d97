// The cloud folder, "cloud" in the program's data folder, and the small
// file helpers its files share: a private folder and a bounded read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ui::cloud_store {

// None when the program's data folder is not known.
std::optional<std::filesystem::path> cloud_dir();
// The cloud folder's "bench".
std::optional<std::filesystem::path> bench_dir();

// Creates the folder with its parents and keeps it to this user (0700);
// false when it cannot be made.
bool private_folder(const std::filesystem::path& folder);

// The file's bytes when it is a regular file (a link is not followed) of at
// most `cap` bytes; none otherwise.
std::optional<std::string> read_capped(const std::filesystem::path& file, std::uintmax_t cap);

}  // namespace ui::cloud_store
