// A side's battle grid and a unit's cell in it. (Stand-in until the battle
// rules arrive: only the plain values and the slot's JSON form.)
#pragma once

#include <cstdint>

namespace rules::formation {

struct Formation {
    bool reserve_row = true;  // three rows (front, back, reserve), else two
    uint8_t columns = 6;      // 4 or 6

    bool operator==(const Formation&) const = default;
};

enum class Row : uint8_t { Front, Back, Reserve };

struct Slot {
    Row row = Row::Front;
    uint8_t col = 0;

    bool operator==(const Slot&) const = default;
};

}  // namespace rules::formation
