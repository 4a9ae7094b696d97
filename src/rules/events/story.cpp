// Stand-in for rules::triggers: no package story is ever attached, so story moments give nothing; a meeting hands its contact event on and takes effect; labels are the unit types' names.
#include "rules/game/game.hpp"

namespace rules::game {

bool Game::has_story() const { return false; }

std::vector<Event> Game::story_events(std::string_view, int64_t) { return {}; }

bool Game::meet_as(const Event& contact, std::vector<Event>& events, bool) {
    events.push_back(contact);
    return true;
}

std::string Game::squad_label(size_t member) const {
    if (member >= squad.size()) return {};
    return unit_label(squad[member]);
}

std::string Game::unit_label(const units::Unit& u) const {
    return content->try_unit(u.def) ? u.name(*content) : std::string();
}

}  // namespace rules::game
