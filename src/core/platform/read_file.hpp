// Reading files: whole into memory, from an open descriptor, or a range at
// an offset. The one reader of the program's files and the game's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/base/result.hpp"
#include "core/platform/fd.hpp"
#include "core/platform/file_error.hpp"

namespace platform {

// Reads the whole file at the path (a link is followed).
base::Result<std::string, FileError> read_file(const std::filesystem::path& path);

// Reads the file from its current position to its end.
base::Result<std::string, FileError> read_all(const Fd& fd, const std::filesystem::path& p);

// Reads up to n bytes at the offset without moving the file's position;
// fewer at the file's end.
base::Result<std::string, FileError> read_at(int fd, uint64_t at, size_t n, const std::filesystem::path& p);

}  // namespace platform
