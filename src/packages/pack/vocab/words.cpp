#include "packages/pack/vocab/words.hpp"

#include <algorithm>

#include "packages/pack/triggers/names.hpp"

namespace pack::vocab {

const std::array<Word, 55> WORDS{{
    {"game_start", {}},
    {"day_start", {}},
    {"week_start", {}},
    {"new_moon", {}},
    {"hero_enters", {}},
    {"hero_enters_building", {}},
    {"army_defeated", {}},
    {"building_captured", {}},
    {"building_lost", {}},
    {"sim_victory", {}},
    {"dialog_choice", {}},
    {"var_changed", {}},
    {"army_arrives", {}},
    {"hero_meets_army", {}},
    {"var", {}},
    {"random", {}},
    {"hero_at", {}},
    {"army_at", {}},
    {"has_named_unit", {}},
    {"has_item", {}},
    {"gold", {}},
    {"army_alive", {}},
    {"building_owner", {}},
    {"has_spell", {}},
    {"set", {}},
    {"add", {}},
    {"random_var", {}},
    {"dialog", {}},
    {"give_gold", {}},
    {"give_item", {}},
    {"give_unit", {}},
    {"give_xp", {}},
    {"spawn_army", {}},
    {"remove_army", {}},
    {"start_battle", {}},
    {"teleport_hero", {}},
    {"teleport_army", {}},
    {"set_faction", {}},
    {"set_relation", {}},
    {"add_units", {}},
    {"cast_on_army", {}},
    {"remove_spells", {}},
    {"remove_spell_from_book", {}},
    {"army_goal", {}},
    {"army_speed", {}},
    {"hero_figure", {}},
    {"army_figure", {}},
    {"remove_unit", {}},
    {"victory", {}},
    {"defeat", {}},
    {"travel", {}},
    {"ending", {}},
    {"quest", {}},
    {"complete_quest", {}},
    {"restore_army", {"heal_army", "heal_squad", "restore_squad"}},
}};

std::optional<std::string> nearest(std::string_view word, const std::vector<std::string>& candidates) {
    const std::string* best = nullptr;
    std::size_t best_d = 0;
    auto offer = [&](const std::string& answer, std::string_view measured) {
        const std::size_t d = triggers::edit_distance(word, measured);
        if (d <= 3 && (!best || d < best_d)) {
            best = &answer;
            best_d = d;
        }
    };
    for (const std::string& c : candidates) offer(c, c);
    for (const Word& w : WORDS) {
        const auto c = std::find(candidates.begin(), candidates.end(), w.word);
        if (c == candidates.end()) continue;
        for (std::string_view alt : w.alternatives) offer(*c, alt);
    }
    if (!best) return std::nullopt;
    return *best;
}

}  // namespace pack::vocab
