// The game's links to its chronicle and journal, and the comparison of what
// a save keeps.
#include "game/rules/playthrough/game.hpp"

namespace rules::playthrough {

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

}  // namespace rules::playthrough
