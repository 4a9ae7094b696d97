// The runner's per-step values beside the state: the screen view and the
// fighters' statistics of a battle on screen.
#include <algorithm>

#include "authoring/difftest/runner.hpp"
#include "authoring/difftest/state_view.hpp"
#include "game/rules/town/service.hpp"
#include "game/rules/triggers/story.hpp"

namespace difftest {

namespace {

using rules::playthrough::Game;
namespace battle = rules::battle;

constexpr const char* KIND_NAMES[] = {"Palace", "Town",        "Village",      "Castle",   "Fort",  "Tavern",
                                      "Market", "Church",      "Smithy",       "Shipyard", "Altar", "Entrance",
                                      "Ruins",  "StoneBridge", "WoodenBridge", "Obelisk",  "Camp"};
static_assert(std::size(KIND_NAMES) == rules::world::LOCATION_KINDS);

constexpr const char* OFFER_NAMES[] = {"Blessing", "Priest", "Furs", "Witch", "Innkeeper"};

std::string item_name(const Game& g, uint32_t item) {
    const auto* def = g.content->try_item(item);
    return def ? std::string(def->name) : std::string();
}

// The rows of an open building window.
void building_rows(Game& g, Look& out) {
    const rules::world::Location& l = g.world.locations[*g.location];
    out.building = view::Building{l.id, KIND_NAMES[static_cast<size_t>(l.kind)]};
    const std::vector<rules::town::Tab> tabs = g.tabs_here();
    out.tabs.emplace();
    for (rules::town::Tab t : tabs) out.tabs->emplace_back(rules::town::name(t));
    if (const auto goods = g.market_here()) {
        out.goods.emplace();
        for (size_t i = 0; i < goods->size(); ++i) {
            const uint32_t item = (*goods)[i];
            out.goods->push_back(view::Good{i, item, item_name(g, item), g.buy_price(item)});
        }
        out.sell.emplace();
        for (const auto& cell : g.pack.cells()) {
            const auto* def = cell ? g.content->try_item(*cell) : nullptr;
            if (def && def->cost > 1) out.sell->push_back(view::Sell{out.sell->size(), *cell, g.sell_price(*cell)});
        }
    }
    if (std::find(tabs.begin(), tabs.end(), rules::town::Tab::Barracks) != tabs.end()) {
        out.recruits.emplace();
        for (const auto& r : l.recruits) {
            if (r.stock && *r.stock <= 0) continue;
            const auto* def = g.content->try_unit(r.unit);
            out.recruits->push_back(view::Recruit{r.slot, r.unit, def ? std::string(def->name) : std::string(),
                                                  g.hire_price(r.unit).first});
        }
        out.services.emplace();
        const bool raises = g.resurrects_here();
        for (size_t i = 0; i < g.squad.size(); ++i) {
            if (const auto heal = g.heal_price(i)) out.services->push_back(view::Service{i, "heal", heal->first});
            else if (const auto raise = g.resurrect_price(i); raise && raises)
                out.services->push_back(view::Service{i, "resurrect", raise->first});
        }
    }
    const std::vector<uint16_t> hall = g.hall_here();
    if (!hall.empty()) {
        out.hall.emplace();
        for (size_t i = 0; i < hall.size(); ++i) out.hall->push_back(view::Hall{i, hall[i]});
    }
    const auto spells = g.spells_here();
    if (!spells.empty()) {
        out.spells.emplace();
        for (size_t i = 0; i < spells.size(); ++i) {
            const auto& s = *spells[i];
            out.spells->push_back(view::Spell{i, s.id, std::string(s.name), s.cost_gold,
                                              s.id >= 0 && g.knows_spell(static_cast<uint32_t>(s.id))});
        }
    }
}

}  // namespace

record::Value Runner::raw() const {
    if (!battle_) return nullptr;
    using qm::data::Stat;
    RawBattle out;
    for (const battle::Fighter& f : battle_->fighters) {
        if (!f.living()) continue;
        const size_t side = f.team == battle::Team::Player ? 0 : 1;
        const auto& s = f.now;
        out.sides[side].push_back(RawFighter{s[Stat::AttackBlow], s[Stat::AttackShot], s[Stat::MagicPower],
                                             s[Stat::DefenceBlow], s[Stat::DefenceShot], s[Stat::Hits],
                                             s[Stat::Manevres], s[Stat::Initiative], f.buff.attack, f.buff.defence,
                                             f.buff.initiative, battle_->building_defence[side]});
    }
    return to_value(out);
}

record::Value Runner::look() {
    if (!game_) return nullptr;
    Game& g = *game_;
    Look out;
    if (!windows_.empty()) {
        const Window& w = windows_.front();
        out.screen = screen_ == Screen::Ended ? "ended" : w.offer ? "offer" : w.question ? "question" : "dialog";
        if (w.kind == 1) out.event = w.id;
    } else {
        static constexpr const char* NAMES[] = {"map", "building", "battle", "ended"};
        out.screen = NAMES[static_cast<size_t>(screen_)];
    }
    out.income = g.daily_income();
    out.wages = g.daily_wages();
    for (size_t i = 0; i < g.spells.size(); ++i) {
        const auto* s = g.content->spell(g.spells[i]);
        if (!s) continue;
        out.book.push_back(
            view::Book{i, g.spells[i], std::string(s->name), g.cast_cost(*s).second, qm::data::on_enemy(*s)});
    }
    for (const auto& cell : g.pack.cells())
        if (cell) out.pack.push_back(view::Pack{out.pack.size(), *cell, item_name(g, *cell)});
    if (const auto offer = g.village_offer()) out.offer = OFFER_NAMES[static_cast<size_t>(*offer)];
    if (g.story && !g.triggers.open.empty()) {
        const auto& open = g.triggers.open.front();
        view::StoryDialog d{open.id, {}, {}, {}};
        if (const auto* def = g.story->dialog(open.id)) {
            d.title = g.story_text(def->title);
            d.text = g.story_text(def->text);
            for (const std::string& c : open.choices)
                for (const auto& choice : def->choices)
                    if (choice.id == c) d.choices.push_back(g.story_text(choice.text));
        }
        out.story = std::move(d);
    }
    if (g.triggers.ended) out.ended = *g.triggers.ended == rules::triggers::Ending::Victory ? "Victory" : "Defeat";
    if (out.screen == "building" && g.location && *g.location < g.world.locations.size()) building_rows(g, out);
    return to_value(out);
}

}  // namespace difftest
