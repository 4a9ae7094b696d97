// Downloads into files: `download_one` for a whole file that takes its name
// only when complete, `stream_watched` for a large one that the caller
// watches grow (progress every 150 ms) and may cancel; and the digests and
// size with which callers accept what arrived.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace update {

// Writes "<path>.part" and renames it over the path once the body is whole;
// the ".part" is removed on failure. The caller names the size it expects
// (the catalog's, the depth model's): a body that goes past it stops with
// `net::over_size` of that size, so no download fills the disk.
base::Status<std::string> download_one(std::string_view address, const std::filesystem::path& path,
                                       std::uint32_t time_limit, std::uint64_t expected_size);

using Progress = std::function<void(std::uint64_t size)>;
using Cancel = std::function<bool()>;

// The watching loop's period.
inline constexpr std::chrono::milliseconds WATCH_PERIOD{150};

// The download into the path (kept from `offset` on where the transport
// can continue a file) on a worker thread; the calling thread reports the
// file's size and asks `cancel`. Gives the HTTP status, or the failure
// ("cancelled", "stalled", the transport's text).
base::Result<std::uint16_t, std::string> stream_watched(std::string_view address, const std::filesystem::path& path,
                                                        std::uint64_t offset, std::uint32_t time_limit, bool more,
                                                        std::uint64_t threshold, const Progress& progress,
                                                        const Cancel& cancel,
                                                        std::optional<std::uint64_t> size_limit = std::nullopt);

// The file's SHA-256 in lowercase hex (digest::sha256 gives the same of
// bytes), or the file system's error text.
base::Result<std::string, std::string> sha256_file(const std::filesystem::path& path);
// 0 when the file can't be examined.
std::uint64_t file_size(const std::filesystem::path& path);

}  // namespace update
