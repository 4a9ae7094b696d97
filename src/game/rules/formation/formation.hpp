// A side's battle grid: which rows exist and how many columns each has, the
// cell type, the drawing positions of cells and every free-cell search. One
// shape, the content's, serves the squad, garrisons, armies and both sides of
// a battle.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace rules::formation {

enum class Row : uint8_t { Front, Back, Reserve };

struct Slot {
    Row row = Row::Front;
    uint8_t col = 0;

    bool operator==(const Slot&) const = default;
};

struct Formation {
    bool with_reserve = true;  // three rows (front, back, reserve), else two
    uint8_t columns = 6;

    // The rows in order: Front, Back and, with a reserve row, Reserve.
    std::span<const Row> rows() const;
    // Six columns with a reserve row narrow toward the back: row r holds
    // columns r to 5 - r.
    bool contains(Row row, uint8_t col) const;
    bool contains(Slot s) const { return contains(s.row, s.col); }
    bool valid(Slot s) const { return contains(s); }
    size_t capacity() const;
    // The middle column (the right-hand one of two), then alternately one
    // to the left and one to the right; worked out once for each width.
    std::span<const uint8_t> col_order() const;
    // Rows Reserve, Back, Front; columns in the given order.
    std::optional<Slot> first_free(std::span<const Slot> occupied, std::span<const uint8_t> cols) const;
    std::optional<Slot> new_unit_slot(std::span<const Slot> occupied) const;
    std::optional<Slot> after_battle_slot(std::span<const Slot> occupied) const;
    std::optional<Slot> free_in_row(std::span<const Slot> occupied, Row row) const;
    // The preferred row first, then the others in row order; centre first.
    std::optional<Slot> free_slot(std::span<const Slot> occupied, Row preferred) const;
    // (display line, display column) on a grid of two lines by six columns.
    std::pair<uint8_t, uint8_t> display(Row row, uint8_t col) const;
    std::optional<Slot> at_display(uint8_t line, uint8_t col) const;
    // The cells of a row, left to right.
    std::pair<uint8_t, uint8_t> col_range(Row row) const;

    // Seats members whose cell the shape lacks on free cells; the member type
    // is anything with a `slot`.
    template <class Member>
    void reseat(std::vector<Member>& members) const {
        std::vector<Slot> occupied;
        for (const Member& m : members)
            if (contains(m.slot)) occupied.push_back(m.slot);
        for (Member& m : members) {
            if (contains(m.slot)) continue;
            if (auto s = free_slot(occupied, m.slot.row)) {
                m.slot = *s;
                occupied.push_back(*s);
            }
        }
    }

    bool operator==(const Formation&) const = default;
};

}  // namespace rules::formation
