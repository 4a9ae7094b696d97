// The game's links to its chronicle and journal, and the comparison of what
// a save keeps.
#include "game/rules/playthrough/game.hpp"

#include "game/rules/chronicle/text.hpp"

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

chronicle::GameView Game::chronicle_view() const {
    chronicle::GameView v;
    v.chronicle = &chronicle;
    v.game = journal::GameView{&journal, script ? &*script : nullptr, hero_name(),
                               [this](std::string_view key) { return story_text(key); }, now()};
    const std::shared_ptr<const content::Content> c = content;
    v.unit_name = [c](uint32_t id) -> std::optional<std::string> {
        if (const auto* d = c->try_unit(id)) return std::string(d->name);
        return std::nullopt;
    };
    v.spell_name = [c](uint32_t id) -> std::optional<std::string> {
        if (const auto* s = c->spell(id)) return std::string(s->name);
        return std::nullopt;
    };
    v.item_name = [c](uint32_t id) -> std::optional<std::string> {
        if (const auto* d = c->try_item(id)) return std::string(d->name);
        return std::nullopt;
    };
    // The first of that id, by its stored name (not the map's shortened
    // one); an empty name counts as none.
    const world::World* w = &world;
    const auto named = [](const std::string& name) -> std::optional<std::string> {
        if (name.empty()) return std::nullopt;
        return name;
    };
    v.location_name = [w, named](uint16_t id) -> std::optional<std::string> {
        for (const auto& l : w->locations)
            if (l.id == id) return named(l.name);
        return std::nullopt;
    };
    v.army_name = [w, named](uint8_t id) -> std::optional<std::string> {
        for (const auto& a : w->armies)
            if (a.id == id) return named(a.name);
        return std::nullopt;
    };
    return v;
}

std::string Game::fill_text(std::string_view text) const {
    journal::GameView view{&journal, nullptr, hero_name(), {}, now()};
    return view.fill_text(text);
}

}  // namespace rules::playthrough
