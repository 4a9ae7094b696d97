// The scripted screenshot's window size. (Stand-in until staging arrives.)
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace ui::snapshot {

// MORVEK_SIZE as "WIDTHxHEIGHT" (two signed 32-bit decimals); none when
// unset or malformed.
std::optional<std::pair<int32_t, int32_t>> size();

}  // namespace ui::snapshot
