#include "game/rules/ai/profile.hpp"

#include <algorithm>

#include "formats/qm/data/global_options.hpp"
#include "formats/qm/qmm/army.hpp"

namespace rules::ai {

Style style_of_kind(uint8_t kind) {
    switch (kind) {
        case 5: return Style::Rogue;
        case 6: return Style::Peasant;
        default: return Style::Feudal;  // 4, 7, 10 to 12 have rows saying Feudal; the rest have none
    }
}

AiProfile AiProfile::from_qm(const qm::qmm::Army& a) {
    // Offsets into the 89-byte record: 53 + k is unknown_53[k], and so on.
    const uint8_t behaviour = a.unknown_53[59 - 53];
    AiProfile p;
    p.enabled = true;
    p.style = behaviour < 3 ? static_cast<Style>(behaviour)
                            : (a.model == 5   ? Style::Rogue
                               : a.model == 6 ? Style::Peasant
                                              : Style::Feudal);
    p.model = std::min<uint64_t>(a.target_model, 4);
    p.aggression = static_cast<int8_t>(a.unknown_69[0]);
    for (size_t i = 0; i < 4; ++i) p.relations[i] = static_cast<uint8_t>(a.attitudes[i]);
    p.respawn_days = a.unknown_69[1];
    p.exp_correction = a.unknown_69[2];
    p.ignored = a.unknown_76[0] != 0;
    p.player_only = a.unknown_76[1] != 0;
    p.no_random = a.unknown_76[2] != 0;
    p.no_talk = a.unknown_76[3] != 0;
    p.extra_income = int32_t{a.unknown_76[4]} * 10;
    p.no_buildings = a.unknown_76[5] != 0;
    p.garrison_level = a.unknown_76[6];
    p.respawn_all = a.unknown_76[7] != 0;
    p.exp_like_player = a.unknown_14 != 0;
    p.hire_bonus_exp = a.unknown_15[2];  // bytes 19 and 20, little-endian
    p.no_money = a.unknown_53[62 - 53] != 0;
    return p;
}

AiProfile AiProfile::package_army(uint8_t kind, const std::array<uint8_t, 4>& relations) {
    AiProfile p;
    p.enabled = true;
    p.style = style_of_kind(kind);
    p.relations = relations;
    p.garrison_level = 50;
    p.exp_correction = 100;
    return p;
}

Priorities Priorities::of(const qm::data::GlobalOptions& o, uint64_t model) {
    const size_t i = static_cast<size_t>(std::min<uint64_t>(model, 4));
    auto at = [i](const qm::data::GlobalOptions::Goal& g) { return g ? (*g)[i] : 0; };
    Priorities p;
    p.min_attack_army = at(o.min_atack_army_target);
    p.min_attack_castle = at(o.min_atack_castle_target);
    p.min_random = at(o.min_random_target);
    p.min_talking = at(o.min_talking_target);
    p.min_healing = at(o.min_healing_target);
    p.max_healing = at(o.max_healing_target);
    p.min_garrison = at(o.min_garrison_target);
    p.max_garrison = at(o.max_garrison_target);
    p.min_purchase = at(o.min_purchase_target);
    p.max_purchase = at(o.max_purchase_target);
    p.gold_purchase = at(o.gold_purchase_target);
    p.min_village = at(o.min_village_target);
    p.max_village = at(o.max_village_target);
    p.gold_village = at(o.gold_village_target);
    return p;
}

}  // namespace rules::ai
