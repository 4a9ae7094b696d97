// The source game's global rule constants from "_Global.ini": the numbers
// the battle, economy, town services and world AI read, the seven battle
// effects, the AI's army lists and goal tables. Reading never fails.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/qm/data/effects.hpp"
#include "formats/qm/data/fields.hpp"
#include "formats/qm/data/loaded.hpp"
#include "formats/qm/text/ini.hpp"

namespace qm::data {

struct GlobalOptions {
    using Goal = std::optional<std::array<int32_t, 5>>;

    std::array<BattleEffect, 7> battle_effects = default_battle_effects();
    std::vector<std::pair<std::string, std::vector<uint32_t>>> ai_army_generation;

    int32_t wizard_main_spell = 7;
    int32_t bless_main_spell = 6;
    int32_t bless_next_spell = 12;
    int32_t curse_main_spell = 5;
    int32_t curse_next_spell = 10;
    int32_t dec_spell_life = 2;
    int32_t dec_spell_death = 2;
    int32_t dec_spell_elemental = 5;
    int32_t min_spell_life = 15;
    int32_t min_spell_death = 0;
    int32_t min_spell_elemental = 15;
    int32_t crazy_ai = 0;
    int32_t row2_def = 5;
    int32_t battle_end_turn = 25;
    int32_t zero_density = 5;
    int32_t healing_const = 50;
    int32_t healing_time = 60;
    int32_t resurect_const = 300;
    int32_t max_time_resurection = 10080;
    int32_t need_upkeep_day = 5;
    int32_t max_time_not_upkeep = 10080;
    int32_t victory_gold_div = 2;
    int32_t min_victory_gold = 25;
    int32_t cost_recrut_div = 2;
    int32_t cost_mercenary_div = 2;
    int32_t max_day_count_for_new_unit = 10;
    int32_t garrison_auto_heal = 10;
    int32_t shot_weapon_range = 60;
    std::array<int32_t, 3> ai_distance = {100, 50, 25};
    int32_t ai_get_path_distance = 5;
    int32_t main_exp_correction = 30;
    int32_t exp_correction = 50;
    int32_t ai_expirience_percent = 100;
    int32_t hero_expirience_modificator = 50;
    // No key sets it; the install loader may.
    int32_t price_percent = 120;
    int32_t item_sale_cost = 25;
    int32_t ship_cost = 250;

    Goal min_atack_army_target;
    Goal min_atack_castle_target;
    Goal min_random_target;
    Goal min_talking_target;
    Goal min_healing_target;
    Goal max_healing_target;
    Goal min_garrison_target;
    Goal max_garrison_target;
    Goal min_purchase_target;
    Goal max_purchase_target;
    Goal gold_purchase_target;
    Goal min_village_target;
    Goal max_village_target;
    Goal gold_village_target;

    Extra extra;

    // Set by the install loader from the game build, never by the file.
    bool drain_rule_battle = false;

    // The battle's edition switches and the second experience factor: no
    // table key sets them; the install's rules may.
    bool hearthmend_rules = false;
    bool fixed_mana = false;
    int32_t hero_xp_scale = 120;
    // The world AI's arrival scan sees armies and the hero up to this grid
    // distance. No table key sets it; the content that builds the options may.
    int32_t ai_sight_range = 25;

    static Loaded<GlobalOptions> from_ini(const text::ini::Ini& ini);

    bool operator==(const GlobalOptions&) const = default;
};

}  // namespace qm::data
