#include "formats/qm/data/global_options.hpp"

#include <algorithm>

#include "formats/qm/data/pieces.hpp"

namespace qm::data {

namespace {

// In reading order; AIDistance0..2 come between the two runs.
constexpr IntField<GlobalOptions> BEFORE_DISTANCE[] = {
    {"WizardMainSpell", &GlobalOptions::wizard_main_spell},
    {"BlessMainSpell", &GlobalOptions::bless_main_spell},
    {"BlessNextSpell", &GlobalOptions::bless_next_spell},
    {"CurseMainSpell", &GlobalOptions::curse_main_spell},
    {"CurseNextSpell", &GlobalOptions::curse_next_spell},
    {"DecSpellLife", &GlobalOptions::dec_spell_life},
    {"DecSpellDeath", &GlobalOptions::dec_spell_death},
    {"DecSpellelemental", &GlobalOptions::dec_spell_elemental},
    {"MinSpellLife", &GlobalOptions::min_spell_life},
    {"MinSpellDeath", &GlobalOptions::min_spell_death},
    {"MinSpellElemental", &GlobalOptions::min_spell_elemental},
    {"CrazyAI", &GlobalOptions::crazy_ai},
    {"Row2Def", &GlobalOptions::row2_def},
    {"BattleEndTurn", &GlobalOptions::battle_end_turn},
    {"ZeroDensity", &GlobalOptions::zero_density},
    {"HealingConst", &GlobalOptions::healing_const},
    {"HealingTime", &GlobalOptions::healing_time},
    {"ResurectConst", &GlobalOptions::resurect_const},
    {"MaxTimeResurection", &GlobalOptions::max_time_resurection},
    {"NeedUpkeepDay", &GlobalOptions::need_upkeep_day},
    {"MaxTimeNotUpkeep", &GlobalOptions::max_time_not_upkeep},
    {"VictoryGoldDiv", &GlobalOptions::victory_gold_div},
    {"MinVictoryGold", &GlobalOptions::min_victory_gold},
    {"CostRecrutDiv", &GlobalOptions::cost_recrut_div},
    {"CostMercenaryDiv", &GlobalOptions::cost_mercenary_div},
    {"MaxDayCountForNewUnit", &GlobalOptions::max_day_count_for_new_unit},
    {"GarrisonAutoHeal", &GlobalOptions::garrison_auto_heal},
    {"ShotWeaponRange", &GlobalOptions::shot_weapon_range},
};
constexpr FieldKey DISTANCE[] = {"AIDistance0", "AIDistance1", "AIDistance2"};
constexpr IntField<GlobalOptions> AFTER_DISTANCE[] = {
    {"AIGetPathDistance", &GlobalOptions::ai_get_path_distance},
    {"MainExpCorrection", &GlobalOptions::main_exp_correction},
    {"ExpCorrection", &GlobalOptions::exp_correction},
    {"AIExpiriencePercent", &GlobalOptions::ai_expirience_percent},
    {"HeroExpirienceModificator", &GlobalOptions::hero_expirience_modificator},
    {"ItemSaleCost", &GlobalOptions::item_sale_cost},
};

struct GoalKey {
    FieldKey key;
    GlobalOptions::Goal GlobalOptions::*field;
};
constexpr GoalKey GOALS[] = {
    {"MinAtackArmyTarget", &GlobalOptions::min_atack_army_target},
    {"MinAtackCastleTarget", &GlobalOptions::min_atack_castle_target},
    {"MinRandomTarget", &GlobalOptions::min_random_target},
    {"MinTalkingTarget", &GlobalOptions::min_talking_target},
    {"MinHealingTarget", &GlobalOptions::min_healing_target},
    {"MaxHealingTarget", &GlobalOptions::max_healing_target},
    {"MinGarrisonTarget", &GlobalOptions::min_garrison_target},
    {"MaxGarrisonTarget", &GlobalOptions::max_garrison_target},
    {"MinPurchaseTarget", &GlobalOptions::min_purchase_target},
    {"MaxPurchaseTarget", &GlobalOptions::max_purchase_target},
    {"GoldPurchaseTarget", &GlobalOptions::gold_purchase_target},
    {"MinVillageTarget", &GlobalOptions::min_village_target},
    {"MaxVillageTarget", &GlobalOptions::max_village_target},
    {"GoldVillageTarget", &GlobalOptions::gold_village_target},
};

// Every warning quotes the whole value, so a value of many bad pieces
// would make the warnings grow with the square of its length.
constexpr size_t MAX_ID_WARNINGS_PER_ENTRY = 16;

void read_army_generation(const text::ini::Section& s, GlobalOptions& g, std::vector<std::string>& warnings) {
    g.ai_army_generation.reserve(s.entries.size());
    for (const auto& [key, value] : s.entries) {
        std::vector<uint32_t> ids;
        ids.reserve(static_cast<size_t>(std::count(value.begin(), value.end(), ',')) + 1);
        size_t warned = 0;
        std::string_view rest = value;
        while (true) {
            const size_t comma = rest.find(',');
            const std::string_view piece = trim(rest.substr(0, comma));
            if (!piece.empty()) {
                if (auto id = strict_u32(piece)) {
                    ids.push_back(*id);
                } else if (warned++ < MAX_ID_WARNINGS_PER_ENTRY) {
                    warnings.push_back(
                        warning_line(s.name, key, value, std::string(piece) + " is not a unit id, ignored"));
                }
            }
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        g.ai_army_generation.emplace_back(std::string(key), std::move(ids));
    }
}

}  // namespace

Loaded<GlobalOptions> GlobalOptions::from_ini(const text::ini::Ini& ini) {
    Loaded<GlobalOptions> out;
    GlobalOptions& g = out.value;

    if (const text::ini::Section* s = ini.section("AIArmyGeneration")) read_army_generation(*s, g, out.warnings);

    static const text::ini::Section EMPTY;
    const text::ini::Section* options = ini.section("GlobalOptions");
    if (!options) options = ini.sections.empty() ? &EMPTY : &ini.sections.front();
    const text::ini::Section* effects = ini.section("BattleEffects");
    if (!effects) effects = options;
    const text::ini::Section* costs = ini.section("Costs");
    if (!costs) costs = effects;

    const std::string_view* ship = costs->get("ShipCost");
    g.ship_cost = ship ? text::ini::loose_int(*ship) : 0;

    for (size_t i = 0; i < g.battle_effects.size(); ++i) {
        const std::string_view* v = effects->get("Effect" + std::to_string(i));
        g.battle_effects[i] = BattleEffect::parse(v ? *v : std::string_view());
    }

    const Fields f(*options);
    for (const IntField<GlobalOptions>& k : BEFORE_DISTANCE) g.*k.field = f.integer(k.key);
    for (size_t i = 0; i < 3; ++i) g.ai_distance[i] = f.integer(DISTANCE[i]);
    for (const IntField<GlobalOptions>& k : AFTER_DISTANCE) g.*k.field = f.integer(k.key);
    for (const GoalKey& k : GOALS) g.*k.field = f.int_array(k.key);
    f.extra(g.extra);
    f.finish(out.warnings);
    return out;
}

}  // namespace qm::data
