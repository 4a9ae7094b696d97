#include "game/rules/ai/plan_memo.hpp"

#include <functional>
#include <iterator>
#include <string_view>
#include <type_traits>

namespace rules::ai {

namespace {

// The list's length, then its values as they lie in memory: a key is a few
// copies, not a loop over every cell.
template <typename T>
void put(std::string& key, const T* values, size_t n) {
    static_assert(std::has_unique_object_representations_v<T>);
    key.append(reinterpret_cast<const char*>(values), n * sizeof(T));
}

template <typename T>
void put_list(std::string& key, const std::vector<T>& list) {
    const uint64_t n = list.size();
    put(key, &n, 1);
    put(key, list.data(), n);
}

}  // namespace

const flood_pool::PlanOutput& PlanMemo::get(const map::TileMap& m, const std::vector<uint16_t>& costs,
                                            const std::vector<uint16_t>& mask,
                                            const std::vector<flood_pool::Target>& targets, map::Cell from,
                                            const std::vector<map::Cell>& blocked, uint32_t tag,
                                            const flood_pool::Options& options) {
    if (!on_ || m.cell_count() > MAX_CELLS) {
        last_ = flood_pool::compute_with(m, costs, mask, targets, from, blocked, tag, options);
        return last_;
    }
    const int32_t head[] = {m.width,        m.height,       static_cast<int32_t>(m.grid),
                            from.first,     from.second,    static_cast<int32_t>(tag),
                            options.window, options.radius, options.direct};
    std::string& key = key_;
    key.clear();
    key.reserve(sizeof head + 4 * sizeof(uint64_t) + sizeof(uint16_t) * (costs.size() + mask.size()) +
                sizeof(flood_pool::Target) * targets.size() + sizeof(map::Cell) * blocked.size());
    put(key, head, std::size(head));
    put_list(key, costs);
    put_list(key, mask);
    put_list(key, targets);
    const uint64_t n = blocked.size();
    put(key, &n, 1);
    for (const map::Cell& c : blocked) {
        const int32_t xy[] = {c.first, c.second};
        put(key, xy, 2);
    }
    const uint64_t hash = std::hash<std::string_view>{}(key);
    const uint32_t at = table_.find(hash, [&](uint32_t slot) {
        const Slot& s = slots_[slot];
        return std::string_view(keys_).substr(s.key_at, s.key_len) == key;
    });
    if (at != SlotTable::NONE) return show(slots_[at]);
    const flood_pool::PlanOutput out = flood_pool::compute_with(m, costs, mask, targets, from, blocked, tag, options);
    if (keys_.size() + key.size() > MAX_BYTES) forget();
    Slot s;
    s.key_at = static_cast<uint32_t>(keys_.size());
    s.key_len = static_cast<uint32_t>(key.size());
    keys_ += key;
    s.strides_at = static_cast<uint32_t>(strides_.size());
    s.strides_len = static_cast<uint32_t>(out.strides.size());
    strides_.insert(strides_.end(), out.strides.begin(), out.strides.end());
    s.path_at = static_cast<uint32_t>(paths_.size());
    s.has_path = out.path.has_value();
    if (out.path) {
        s.path_len = static_cast<uint32_t>(out.path->size());
        paths_.insert(paths_.end(), out.path->begin(), out.path->end());
    }
    s.found = out.found;
    s.first = out.first;
    s.tag = out.tag;
    const uint32_t slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(s);
    table_.add(hash, slot);
    return show(slots_[slot]);
}

void PlanMemo::forget() {
    keys_.clear();
    strides_.clear();
    paths_.clear();
    slots_.clear();
    table_.clear();
}

const flood_pool::PlanOutput& PlanMemo::show(const Slot& s) {
    last_.strides.assign(strides_.begin() + s.strides_at, strides_.begin() + s.strides_at + s.strides_len);
    // A plan without a path keeps the path's room for the next with one.
    if (s.has_path) {
        if (!last_.path) last_.path.emplace(std::move(spare_path_));
        last_.path->assign(paths_.begin() + s.path_at, paths_.begin() + s.path_at + s.path_len);
    } else if (last_.path) {
        spare_path_ = std::move(*last_.path);
        last_.path.reset();
    }
    last_.found = s.found;
    last_.first = s.first;
    last_.tag = s.tag;
    return last_;
}

}  // namespace rules::ai
