#include "game/rules/ai/slot_table.hpp"

#include <algorithm>
#include <utility>

namespace rules::ai {

void SlotTable::place(std::vector<Entry>& table, const Entry& e) {
    const size_t mask = table.size() - 1;
    size_t i = e.hash & mask;
    while (table[i].slot != 0) i = (i + 1) & mask;
    table[i] = e;
}

void SlotTable::add(uint64_t hash, uint32_t slot) {
    // At most half full, so a probe ends soon.
    if (2 * (size_ + 1) > table_.size()) {
        std::vector<Entry> wider(std::max<size_t>(64, 2 * table_.size()));
        for (const Entry& e : table_)
            if (e.slot != 0) place(wider, e);
        table_ = std::move(wider);
    }
    place(table_, Entry{hash, slot + 1});
    ++size_;
}

void SlotTable::clear() {
    std::fill(table_.begin(), table_.end(), Entry{});
    size_ = 0;
}

}  // namespace rules::ai
