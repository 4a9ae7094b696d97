#include "rules/ai/wear.hpp"

#include "qm/qmm/army.hpp"
#include <algorithm>

#include "rules/content/content.hpp"
#include "rules/experience/experience.hpp"
#include "rules/items/equip.hpp"
#include "rules/world/troop.hpp"

namespace rules::ai {

namespace {

// The squad unit a troop wears and fights as.
units::Unit as_unit(const world::Troop& t) {
    units::Unit u;
    u.def = t.unit;
    u.level = t.level;
    u.items = t.worn;
    return u;
}

}  // namespace

std::optional<uint8_t> wear(const content::Content& c, world::Troop& t, uint32_t item) {
    auto cell = items::slot_for(c, as_unit(t), item);
    if (!cell) return std::nullopt;
    t.worn[*cell] = item;
    return *cell;
}

std::pair<int32_t, int32_t> tactical_modes(const content::Content& c, const world::Troop& t, uint32_t) {
    const units::Unit u = as_unit(t);
    uint32_t bare = experience::tactical(c, u.def, units::Stats::of_level(c, u.def, u.level), 0);
    uint32_t worn = u.tactical(c, 0);
    auto clip = [](uint32_t v) { return static_cast<int32_t>(std::min<uint32_t>(v, INT32_MAX)); };
    return {std::max(clip(bare), 1), clip(worn)};
}

AiProfile from_qm(const qm::qmm::Army& a) {
    AiProfile p;
    p.enabled = true;
    p.model = a.model;
    for (size_t i = 0; i < 4; ++i) p.relations[i] = static_cast<uint8_t>(a.attitudes[i]);
    return p;
}

AiProfile package_army(uint8_t model, const std::array<uint8_t, 4>& relations) {
    AiProfile p;
    p.enabled = true;
    p.model = model;
    p.relations = relations;
    p.garrison_level = 50;
    p.exp_correction = 100;
    return p;
}

}  // namespace rules::ai
