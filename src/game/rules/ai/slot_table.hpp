// An open-addressed index of numbered slots by their hash, for the caches
// that keep their entries in flat lists: an entry added grows a list or two,
// never allocates a node of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rules::ai {

class SlotTable {
public:
    static constexpr uint32_t NONE = UINT32_MAX;

    // The first slot of this hash that `same` takes, or NONE.
    template <typename Same>
    uint32_t find(uint64_t hash, Same&& same) const {
        if (table_.empty()) return NONE;
        const size_t mask = table_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Entry& e = table_[i];
            if (e.slot == 0) return NONE;
            if (e.hash == hash && same(e.slot - 1)) return e.slot - 1;
        }
    }
    void add(uint64_t hash, uint32_t slot);
    // Empty, keeping its room.
    void clear();

private:
    struct Entry {
        uint64_t hash = 0;
        uint32_t slot = 0;  // slot + 1; 0 is empty
    };
    static void place(std::vector<Entry>& table, const Entry& e);
    std::vector<Entry> table_;
    size_t size_ = 0;
};

}  // namespace rules::ai
