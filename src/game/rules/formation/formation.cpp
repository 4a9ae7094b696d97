#include "game/rules/formation/formation.hpp"

#include <algorithm>
#include <array>

namespace rules::formation {

namespace {

constexpr Row ALL_ROWS[] = {Row::Front, Row::Back, Row::Reserve};

bool taken(std::span<const Slot> occupied, Slot s) {
    return std::find(occupied.begin(), occupied.end(), s) != occupied.end();
}

bool pyramid(const Formation& f) { return f.columns == 6 && f.with_reserve; }

}  // namespace

std::span<const Row> Formation::rows() const { return {ALL_ROWS, with_reserve ? 3u : 2u}; }

bool Formation::contains(Row row, uint8_t col) const {
    const unsigned r = static_cast<unsigned>(row);
    if (r >= rows().size()) return false;
    if (pyramid(*this)) return col >= r && col < 6 - r;
    return col < columns;
}

size_t Formation::capacity() const {
    if (pyramid(*this)) return 12;
    return size_t{columns} * rows().size();
}

std::span<const uint8_t> Formation::col_order() const {
    static const std::array<std::vector<uint8_t>, 256> ORDERS = [] {
        std::array<std::vector<uint8_t>, 256> all;
        all[0] = {0};
        for (size_t columns = 1; columns < all.size(); ++columns) {
            std::vector<uint8_t>& out = all[columns];
            out.reserve(columns);
            const int mid = static_cast<int>(columns / 2);
            out.push_back(static_cast<uint8_t>(mid));
            for (int k = 1; out.size() < columns; ++k) {
                if (mid - k >= 0) out.push_back(static_cast<uint8_t>(mid - k));
                if (static_cast<size_t>(mid + k) < columns && out.size() < columns)
                    out.push_back(static_cast<uint8_t>(mid + k));
            }
        }
        return all;
    }();
    return ORDERS[columns];
}

std::optional<Slot> Formation::first_free(std::span<const Slot> occupied, std::span<const uint8_t> cols) const {
    for (Row r : {Row::Reserve, Row::Back, Row::Front})
        for (uint8_t c : cols) {
            const Slot s{r, c};
            if (contains(s) && !taken(occupied, s)) return s;
        }
    return std::nullopt;
}

std::optional<Slot> Formation::new_unit_slot(std::span<const Slot> occupied) const {
    return first_free(occupied, col_order());
}

std::optional<Slot> Formation::after_battle_slot(std::span<const Slot> occupied) const {
    std::vector<uint8_t> cols(columns);
    for (uint8_t c = 0; c < columns; ++c) cols[c] = c;
    return first_free(occupied, cols);
}

std::optional<Slot> Formation::free_in_row(std::span<const Slot> occupied, Row row) const {
    if (static_cast<unsigned>(row) >= rows().size()) return std::nullopt;
    for (uint8_t c : col_order()) {
        const Slot s{row, c};
        if (contains(s) && !taken(occupied, s)) return s;
    }
    return std::nullopt;
}

std::optional<Slot> Formation::free_slot(std::span<const Slot> occupied, Row preferred) const {
    if (auto s = free_in_row(occupied, preferred)) return s;
    for (Row r : rows()) {
        if (r == preferred) continue;
        if (auto s = free_in_row(occupied, r)) return s;
    }
    return std::nullopt;
}

std::pair<uint8_t, uint8_t> Formation::display(Row row, uint8_t col) const {
    if (columns == 4 && with_reserve) {
        if (row == Row::Front) return {0, static_cast<uint8_t>(col + 1)};
        if (row == Row::Back) return {1, static_cast<uint8_t>(col + 1)};
        switch (col) {
            case 0: return {0, 5};
            case 1: return {1, 0};
            case 2: return {1, 5};
            default: return {0, 0};
        }
    }
    if (pyramid(*this) && row == Row::Reserve) return {1, static_cast<uint8_t>(col <= 2 ? 0 : 5)};
    const auto list = rows();
    const auto at = std::find(list.begin(), list.end(), row);
    const uint8_t line = at == list.end() ? 0 : static_cast<uint8_t>(at - list.begin());
    return {line, col};
}

std::pair<uint8_t, uint8_t> Formation::col_range(Row row) const {
    if (pyramid(*this)) {
        const uint8_t r = static_cast<uint8_t>(row);
        return {r, static_cast<uint8_t>(6 - r)};
    }
    return {0, columns};
}

std::optional<Slot> Formation::at_display(uint8_t line, uint8_t col) const {
    for (Row r : rows()) {
        const auto [lo, hi] = col_range(r);
        for (uint8_t c = lo; c < hi; ++c)
            if (display(r, c) == std::pair<uint8_t, uint8_t>{line, col}) return Slot{r, c};
    }
    return std::nullopt;
}

}  // namespace rules::formation
