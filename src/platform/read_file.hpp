// Reading a whole file into memory, for the small files the program reads in
// one go (settings records, switch files, /proc entries).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The file's bytes; none when it cannot be opened or a read fails.
std::optional<std::string> read_file(const std::filesystem::path& path);

}  // namespace platform
