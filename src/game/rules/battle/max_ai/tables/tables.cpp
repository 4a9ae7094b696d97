#include "game/rules/battle/max_ai/tables/tables.hpp"

#include <algorithm>

namespace rules::battle::max_ai::tables {

std::optional<TtBound> TtEntry::bound(uint8_t depth, uint8_t tag) const {
    for (const TtBound& s : slots) {
        if (s.state == EMPTY || s.tag != tag) continue;
        if (s.depth == depth || (s.depth < depth && s.state == EXACT_TO_END)) return s;
    }
    return std::nullopt;
}

void TtEntry::add(const TtBound& range, const std::optional<MaxMove>& move) {
    if (move && range.depth >= best_depth) {
        best = move;
        best_depth = range.depth;
    }
    for (TtBound& s : slots)
        if (s.state != EMPTY && s.depth == range.depth && s.tag == range.tag) {
            s.lo = std::max(s.lo, range.lo);
            s.hi = std::min(s.hi, range.hi);
            s.state = uint8_t(s.state | range.state);
            return;
        }
    size_t i;
    if (slots[0].state == EMPTY) i = 0;
    else if (slots[1].state == EMPTY) i = 1;
    else if (slots[2].state == EMPTY || slots[2].depth < std::min(slots[0].depth, slots[1].depth)) i = 2;
    else if (slots[1].depth < slots[0].depth) i = 1;
    else i = 0;
    slots[i] = range;
}

std::optional<TtEntry> MaxTables::tt_get(const Key& k) {
    Locked& l = shards_[shard_of(k)];
    std::lock_guard g(l.lock);
    return l.shard.tt.get(k);
}

void MaxTables::tt_add(const Key& k, const TtBound& range, const std::optional<MaxMove>& best) {
    Locked& l = shards_[shard_of(k)];
    std::lock_guard g(l.lock);
    l.shard.tt.update(k, [&](TtEntry& e) { e.add(range, best); });
}

std::optional<int64_t> MaxTables::rollout_get(const Key& k) {
    Locked& l = shards_[shard_of(k)];
    std::lock_guard g(l.lock);
    return l.shard.rollouts.get(k);
}

void MaxTables::rollout_add(const Key& k, int64_t value) {
    Locked& l = shards_[shard_of(k)];
    std::lock_guard g(l.lock);
    l.shard.rollouts.insert(k, value);
}

}  // namespace rules::battle::max_ai::tables
