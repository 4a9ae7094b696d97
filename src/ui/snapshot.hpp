// Stand-in for ui::snapshot: the window size and the series names are real; the staging is missing.
// The scripted screenshot's window size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

namespace ui::snapshot {

// MORVEK_SIZE as "WIDTHxHEIGHT" (two signed 32-bit decimals); none when
// unset or malformed.
std::optional<std::pair<int32_t, int32_t>> size();

// The file of shot k of a series: the snapshot path with "-k" before its
// extension ("shot.png", 10 -> "shot-10.png").
std::filesystem::path series_path(const std::filesystem::path& snapshot, uint64_t k);

}  // namespace ui::snapshot
