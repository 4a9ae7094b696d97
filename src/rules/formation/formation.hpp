// Stand-in for rules::formation: the plain values and the slot's JSON form are real; the formation rules are missing; after_battle_slot gives the first free cell in column order.
// A side's battle grid and a unit's cell in it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace rules::formation {

enum class Row : uint8_t { Front, Back, Reserve };

struct Slot {
    Row row = Row::Front;
    uint8_t col = 0;

    bool operator==(const Slot&) const = default;
};

struct Formation {
    bool reserve_row = true;  // three rows (front, back, reserve), else two
    uint8_t columns = 6;      // 4 or 6

    // Six columns with a reserve row narrow toward the back: row r holds
    // columns r to 5 - r.
    bool valid(Slot s) const {
        unsigned r = static_cast<unsigned>(s.row);
        if (r >= (reserve_row ? 3u : 2u) || s.col >= columns) return false;
        if (columns == 6 && reserve_row) return s.col >= r && s.col <= 5 - r;
        return true;
    }
    size_t capacity() const {
        if (columns == 6 && reserve_row) return 12;
        return size_t{columns} * (reserve_row ? 3 : 2);
    }
    // The middle column, then alternately one to the left and one to the right.
    std::vector<uint8_t> col_order() const {
        std::vector<uint8_t> out;
        int mid = columns / 2;
        if (columns > 0) out.push_back(static_cast<uint8_t>(mid));
        for (int k = 1; static_cast<int>(out.size()) < columns; ++k) {
            if (mid - k >= 0) out.push_back(static_cast<uint8_t>(mid - k));
            if (mid + k < columns && static_cast<int>(out.size()) < columns) out.push_back(static_cast<uint8_t>(mid + k));
        }
        return out;
    }
    // The first valid cell not taken, rows front to back, columns in order.
    std::optional<Slot> first_free(const std::vector<Slot>& taken, const std::vector<uint8_t>& order) const {
        for (uint8_t r = 0; r < 3; ++r)
            for (uint8_t c : order) {
                Slot s{static_cast<Row>(r), c};
                if (!valid(s)) continue;
                bool used = false;
                for (const Slot& t : taken) used = used || t == s;
                if (!used) return s;
            }
        return std::nullopt;
    }

    // The cell a unit takes after a battle.
    std::optional<Slot> after_battle_slot(const std::vector<Slot>& taken) const { return first_free(taken, col_order()); }

    bool operator==(const Formation&) const = default;
};

}  // namespace rules::formation
