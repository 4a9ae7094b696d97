// The game's links to its chronicle and journal, and the comparison of what
// a save keeps.
#include "game/rules/game/game.hpp"

namespace rules::game {

Game::~Game() = default;
Game::Game(const Game&) = default;
Game::Game(Game&&) = default;
Game& Game::operator=(const Game&) = default;
Game& Game::operator=(Game&&) noexcept = default;

void Game::chronicle_fallen(std::span<const bool> alive_before) {
    std::vector<chronicle::Member> members;
    members.reserve(squad.size());
    for (const units::Unit& u : squad) members.push_back({u.hp, u.def});
    chronicle.fallen(now(), alive_before, members);
}

std::vector<journal::Row> Game::journal_rows(uint8_t tab) const {
    journal::GameView view{&journal, script ? &*script : nullptr, hero_name(),
                           [this](std::string_view key) { return story_text(key); }, now()};
    return view.journal_rows(tab);
}

std::string Game::fill_text(std::string_view text) const {
    journal::GameView view{&journal, nullptr, hero_name(), {}, now()};
    return view.fill_text(text);
}

bool Game::same_saved(const Game& o) const {
    const bool scripts = script.has_value() == o.script.has_value() && (!script || script->same_saved(*o.script));
    return scripts && experimental == o.experimental && squad == o.squad && gold == o.gold && mana == o.mana &&
           clock == o.clock && pos == o.pos && path == o.path && world.same_saved(o.world) &&
           location == o.location && bridge_stood_on == o.bridge_stood_on && foe == o.foe && back_to == o.back_to &&
           pack == o.pack && held_item == o.held_item && spells == o.spells && fog == o.fog && goal == o.goal &&
           start_day == o.start_day && battles == o.battles && pending == o.pending &&
           effect_events == o.effect_events && pending_reveals == o.pending_reveals && met_armies == o.met_armies &&
           talk_to == o.talk_to && point_zeroed == o.point_zeroed && beaten_armies == o.beaten_armies &&
           ai_beaten == o.ai_beaten && ai_stats == o.ai_stats && ai_log == o.ai_log && archetype == o.archetype &&
           map_start == o.map_start && origin == o.origin && campaign == o.campaign && carried == o.carried &&
           wide_row == o.wide_row && ship == o.ship && ship_bought == o.ship_bought && ship_yard == o.ship_yard &&
           noon_due == o.noon_due && speed_set == o.speed_set && hero_figure == o.hero_figure &&
           step_flag == o.step_flag && hero_strength_bd == o.hero_strength_bd && facing == o.facing &&
           noon_from == o.noon_from && scan_on_close == o.scan_on_close && hero_name_set == o.hero_name_set &&
           journal == o.journal && chronicle == o.chronicle && offer == o.offer && offer_roll == o.offer_roll &&
           offer_mana_due == o.offer_mana_due && offered_at == o.offered_at && last_offer == o.last_offer &&
           stored_income == o.stored_income && mana_short == o.mana_short && cheats == o.cheats && mark == o.mark &&
           triggers == o.triggers;
}

}  // namespace rules::game
