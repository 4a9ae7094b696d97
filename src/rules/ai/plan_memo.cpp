#include "rules/ai/plan_memo.hpp"

namespace rules::ai {

flood_pool::PlanOutput PlanMemo::get(const map::TileMap& m, const std::vector<uint16_t>& costs,
                                     const std::vector<uint16_t>& mask,
                                     const std::vector<flood_pool::Target>& targets, map::Cell from,
                                     const std::vector<map::Cell>& blocked, uint32_t tag,
                                     const flood_pool::Options& options) {
    if (m.cell_count() > MAX_CELLS)
        return flood_pool::compute_with(m, costs, mask, targets, from, blocked, tag, options);
    // Every count goes before its list, so no two inputs share a key.
    SimKey key;
    std::vector<int64_t>& k = key.values;
    k.reserve(12 + costs.size() + mask.size() + 3 * targets.size() + 2 * blocked.size());
    k.insert(k.end(), {m.width, m.height, static_cast<int64_t>(m.grid), from.first, from.second, int64_t{tag},
                       options.window, options.radius, options.direct});
    k.push_back(static_cast<int64_t>(costs.size()));
    k.insert(k.end(), costs.begin(), costs.end());
    k.push_back(static_cast<int64_t>(mask.size()));
    k.insert(k.end(), mask.begin(), mask.end());
    k.push_back(static_cast<int64_t>(targets.size()));
    for (const flood_pool::Target& t : targets) k.insert(k.end(), {t.x, t.y, t.weight});
    k.push_back(static_cast<int64_t>(blocked.size()));
    for (const map::Cell& c : blocked) k.insert(k.end(), {c.first, c.second});
    const auto found = map_.find(key);
    if (found != map_.end()) return found->second;
    flood_pool::PlanOutput out = flood_pool::compute_with(m, costs, mask, targets, from, blocked, tag, options);
    if (values_ + k.size() > MAX_VALUES) {
        map_.clear();
        values_ = 0;
    }
    values_ += k.size();
    map_.emplace(std::move(key), out);
    return out;
}

}  // namespace rules::ai
