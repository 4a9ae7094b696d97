// Stand-in for ui::snapshot: the window size is real; the staging is missing.
// The scripted screenshot's window size.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace ui::snapshot {

// MORVEK_SIZE as "WIDTHxHEIGHT" (two signed 32-bit decimals); none when
// unset or malformed.
std::optional<std::pair<int32_t, int32_t>> size();

}  // namespace ui::snapshot
