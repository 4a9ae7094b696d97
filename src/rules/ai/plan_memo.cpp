#include "rules/ai/plan_memo.hpp"

#include <iterator>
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
    const int32_t head[] = {m.width,         m.height,       static_cast<int32_t>(m.grid),
                            from.first,      from.second,    static_cast<int32_t>(tag),
                            options.window,  options.radius, options.direct};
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
    const auto found = map_.find(key);
    if (found != map_.end()) return found->second;
    flood_pool::PlanOutput out = flood_pool::compute_with(m, costs, mask, targets, from, blocked, tag, options);
    if (bytes_ + key.size() > MAX_BYTES) {
        map_.clear();
        bytes_ = 0;
    }
    bytes_ += key.size();
    return map_.emplace(key, std::move(out)).first->second;
}

}  // namespace rules::ai
