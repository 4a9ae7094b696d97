// File helpers of telemetry: a capped read, the tail of a file, the private
// folder and the file of one name written atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace telemetry::files {

// Every file telemetry reads back is small; a larger one counts as damaged.
inline constexpr std::uint64_t READ_CAP = 1u << 20;

// The whole file when it is at most `cap` bytes; the error's text otherwise.
base::Result<std::string, std::string> read_capped(const std::filesystem::path& p, std::uint64_t cap = READ_CAP);
// The last `cap` bytes of the file (all of it when shorter).
base::Result<std::string, std::string> read_tail(const std::filesystem::path& p, std::uint64_t cap = READ_CAP);
// Creates the folder with its parents, readable by this user only.
base::Status<std::string> make_private_dir(const std::filesystem::path& dir);
// The bytes at the path through a temporary sibling and a rename.
base::Status<std::string> put(const std::filesystem::path& p, std::string_view bytes);

}  // namespace telemetry::files
