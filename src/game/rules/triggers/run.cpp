// The story runner: moments from the game's steps are tried against every
// trigger in order; conditions, the chance and the actions run at once, and
// the moments actions raise follow in the same call, up to a guard.
#include <algorithm>
#include <limits>

#include "core/diag/log.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/script/find.hpp"
#include "game/rules/triggers/compile.hpp"
#include "game/rules/triggers/story.hpp"

namespace rules::playthrough {

namespace {

namespace tr = triggers;
namespace pt = pack::triggers;

constexpr std::size_t MOMENT_GUARD = 200;

// The story generator: state × 1,103,515,245 + 12,345, wrapping.
std::uint32_t draw(std::uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return state;
}

bool percent_test(std::uint32_t r, std::uint32_t percent) { return ((std::uint64_t{r} * 100) >> 32) < percent; }

bool compare(tr::Cmp c, std::int64_t a, std::int64_t b) {
    switch (c) {
        case tr::Cmp::Eq: return a == b;
        case tr::Cmp::Ne: return a != b;
        case tr::Cmp::Lt: return a < b;
        case tr::Cmp::Le: return a <= b;
        case tr::Cmp::Gt: return a > b;
        case tr::Cmp::Ge: return a >= b;
    }
    return false;
}

bool in_area(const tr::Area& a, std::int32_t x, std::int32_t y) {
    if (!a.area) return a.x == x && a.y == y;
    return a.x <= x && std::int64_t{x} < std::int64_t{a.x} + a.w && a.y <= y &&
           std::int64_t{y} < std::int64_t{a.y} + a.h;
}

using script::building_by_code;
using script::listed_army;

bool living(const world::Troop& t) { return !t.died_at; }

bool slot_holds(const units::SpellSlots& slots, std::uint32_t spell, std::uint64_t now) {
    return std::any_of(slots.begin(), slots.end(),
                       [&](const auto& s) { return s && s->spell == spell && now < s->until; });
}

}  // namespace

void Game::start_story() {
    for (Event& e : story_events(tr::When{tr::moment::GameStart{}})) pending.push_back(std::move(e));
}

bool Game::has_story() const { return story != nullptr; }

std::vector<Event> Game::story_events(const tr::When& moment) {
    if (!story) return {};
    // Held for the call: an action that attaches another story frees nothing in use.
    const std::shared_ptr<const tr::Story> held = story;
    tr::Moments queue;
    queue.items.push_back(moment);
    return run_queue_counted(*held, std::move(queue)).first;
}

std::vector<Event> Game::story_events(std::string_view moment, int64_t value) {
    namespace m = tr::moment;
    const auto u16 = static_cast<std::uint16_t>(value);
    const auto u8 = static_cast<std::uint8_t>(value);
    std::optional<tr::When> w;
    if (moment == "game_start") w = tr::When{m::GameStart{}};
    else if (moment == "day_start") w = tr::When{m::DayStart{}};
    else if (moment == "week_start") w = tr::When{m::WeekStart{}};
    else if (moment == "new_moon") w = tr::When{m::NewMoon{}};
    else if (moment == "hero_enters")  // the row in the high half, the column in the low
        w = tr::When{m::HeroEnters{
            tr::Area::cell(static_cast<std::int32_t>(value & 0xFFFFFFFF), static_cast<std::int32_t>(value >> 32))}};
    else if (moment == "hero_enters_building") w = tr::When{m::HeroEntersBuilding{u16}};
    else if (moment == "army_defeated") w = tr::When{m::ArmyDefeated{u8}};
    else if (moment == "building_captured") w = tr::When{m::BuildingCaptured{u16}};
    else if (moment == "building_lost") w = tr::When{m::BuildingLost{u16}};
    else if (moment == "army_arrives") w = tr::When{m::ArmyArrives{u8, std::nullopt, std::nullopt}};
    else if (moment == "hero_meets_army") w = tr::When{m::HeroMeetsArmy{u8}};
    if (!w) {
        diag::log("package triggers: no moment named " + std::string(moment));
        return {};
    }
    return story_events(*w);
}

std::pair<std::vector<Event>, bool> Game::run_queue_counted(const tr::Story& s, tr::Moments queue) {
    std::size_t processed = 0;
    bool any = false;
    while (!queue.items.empty()) {
        tr::When moment = std::move(queue.items.front());
        queue.items.pop_front();
        if (processed >= MOMENT_GUARD) {
            diag::log("package triggers: loop guard reached, " + std::to_string(queue.items.size() + 1) +
                      " moments left for the next");
            break;
        }
        ++processed;
        for (const tr::Trigger& t : s.triggers) {
            if (!tr::compile::matches(t.when, moment)) continue;
            if (t.once && triggers.fired.contains(t.id)) continue;
            if (!std::all_of(t.conds.begin(), t.conds.end(), [&](const tr::Cond& c) { return holds(c); })) continue;
            if (t.chance < 100 && !percent_test(draw(triggers.rng), t.chance)) continue;
            if (t.once) triggers.fired.insert(t.id);
            if (triggers.trace) note(tr::trace::Fired{t.id, tr::compile::moment_name(s, moment)});
            for (const tr::Act& a : t.acts) act(a, s, queue);
            any = true;
        }
    }
    std::vector<Event> out;
    for (tr::PendingDialog& d : std::exchange(triggers.dialogs, {})) {
        triggers.open.push_back(d);
        out.push_back(PackageDialog{std::move(d)});
    }
    return {std::move(out), any};
}

bool Game::holds(const tr::Cond& c) {
    namespace k = tr::cond;
    using K = tr::Who::Kind;
    const std::uint64_t minute = now();
    return std::visit(
        [&](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, k::Var>) {
                const pt::VarValue* v = nullptr;
                if (auto it = triggers.vars.find(x.name); it != triggers.vars.end()) v = &it->second;
                else if (story)
                    if (auto d = story->vars.find(x.name); d != story->vars.end()) v = &d->second;
                if (!v) return false;
                if (const auto* b = std::get_if<pt::Bool>(&x.value)) {
                    const auto* have = std::get_if<pt::Bool>(v);
                    if (!have) return false;
                    if (x.cmp == tr::Cmp::Eq) return have->value == b->value;
                    if (x.cmp == tr::Cmp::Ne) return have->value != b->value;
                    return false;
                }
                const auto* have = std::get_if<pt::Int>(v);
                return have && compare(x.cmp, have->value, std::get<pt::Int>(x.value).value);
            } else if constexpr (std::is_same_v<T, k::Random>) {
                return percent_test(draw(triggers.rng), x.percent);
            } else if constexpr (std::is_same_v<T, k::HeroAt>) {
                const map::Cell cell = tile();
                return in_area(x.at, cell.first, cell.second);
            } else if constexpr (std::is_same_v<T, k::ArmyAt>) {
                for (const auto& a : world.armies)
                    if (a.id == x.army) {
                        const map::Cell cell = a.tile(world.tiles());
                        return in_area(x.at, cell.first, cell.second);
                    }
                return false;
            } else if constexpr (std::is_same_v<T, k::HasNamedUnit>) {
                bool found = false;
                switch (x.holder.kind) {
                    case K::Player:
                    case K::Pack:
                    case K::Character:
                        found = std::any_of(squad.begin(), squad.end(), [&](const units::Unit& u) {
                            return u.hp > 0 && u.def == x.unit && u.named == x.named;
                        });
                        break;
                    case K::ArmyTroops:
                        if (const world::Army* a = listed_army(world, x.holder.id))
                            found = std::any_of(a->troops.begin(), a->troops.end(), [&](const world::Troop& t) {
                                return living(t) && t.unit == x.unit && t.named == x.named;
                            });
                        break;
                    case K::Garrison:
                        if (const world::Location* l = building_by_code(world, x.holder.building))
                            found = std::any_of(l->garrison.begin(), l->garrison.end(), [&](const world::Troop& t) {
                                return living(t) && t.unit == x.unit && t.named == x.named;
                            });
                        break;
                }
                return found == x.present;
            } else if constexpr (std::is_same_v<T, k::HasItem>) {
                auto worn = [&](const units::Cells& cells) {
                    return std::any_of(cells.begin(), cells.end(), [&](const auto& c) { return c == x.item; });
                };
                switch (x.holder.kind) {
                    case K::Player:
                    case K::Pack: {
                        const auto& cells = pack.cells();
                        if (std::any_of(cells.begin(), cells.end(), [&](const auto& c) { return c == x.item; }))
                            return true;
                        return std::any_of(squad.begin(), squad.end(),
                                           [&](const units::Unit& u) { return worn(u.items); });
                    }
                    case K::ArmyTroops: {
                        const world::Army* a = listed_army(world, x.holder.id);
                        return a && std::find(a->items.begin(), a->items.end(), x.item) != a->items.end();
                    }
                    case K::Character:
                        return std::any_of(squad.begin(), squad.end(), [&](const units::Unit& u) {
                            return u.named == x.holder.id && worn(u.items);
                        });
                    case K::Garrison: {
                        const world::Location* l = building_by_code(world, x.holder.building);
                        if (!l) return false;
                        if (std::find(l->treasure.begin(), l->treasure.end(), x.item) != l->treasure.end()) return true;
                        return std::any_of(l->garrison.begin(), l->garrison.end(),
                                           [&](const world::Troop& t) { return worn(t.worn); });
                    }
                }
                return false;
            } else if constexpr (std::is_same_v<T, k::Gold>) {
                return compare(x.cmp, gold, x.value);
            } else if constexpr (std::is_same_v<T, k::ArmyAlive>) {
                return (listed_army(world, x.army) != nullptr) == x.alive;
            } else if constexpr (std::is_same_v<T, k::BuildingOwner>) {
                const world::Location* l = building_by_code(world, x.building);
                return l && l->faction == x.faction;
            } else {
                static_assert(std::is_same_v<T, k::HasSpell>);
                std::vector<const units::SpellSlots*> units;
                for (units::SpellSlots* s : slots_mut(x.holder)) units.push_back(s);
                auto has = [&](const units::SpellSlots* s) { return slot_holds(*s, x.spell, minute); };
                if (x.all) return !units.empty() && std::all_of(units.begin(), units.end(), has);
                return std::any_of(units.begin(), units.end(), has);
            }
        },
        c.v);
}

void Game::set_var(const std::string& name, const pt::VarValue& value, tr::Moments& queue) {
    const pt::VarValue* current = nullptr;
    if (auto it = triggers.vars.find(name); it != triggers.vars.end()) current = &it->second;
    else if (story)
        if (auto d = story->vars.find(name); d != story->vars.end()) current = &d->second;
    if (current && *current == value) return;
    note(tr::trace::VarSet{name, value});
    triggers.vars[name] = value;
    queue.items.push_back(tr::When{tr::moment::VarChanged{name}});
}

void Game::note(tr::Trace entry) {
    if (triggers.trace) triggers.trace->emplace_back(now(), std::move(entry));
}

std::vector<units::SpellSlots*> Game::slots_mut(const tr::Who& holder) {
    using K = tr::Who::Kind;
    std::vector<units::SpellSlots*> out;
    switch (holder.kind) {
        case K::Player:
        case K::Pack:
            for (auto& u : squad) out.push_back(&u.spells);
            break;
        case K::ArmyTroops:
            if (world::Army* a = listed_army(world, holder.id))
                for (auto& t : a->troops) out.push_back(&t.spells);
            break;
        case K::Character:
            for (auto& u : squad)
                if (u.named == holder.id) out.push_back(&u.spells);
            break;
        case K::Garrison:
            if (world::Location* l = building_by_code(world, holder.building))
                for (auto& t : l->garrison) out.push_back(&t.spells);
            break;
    }
    return out;
}

void Game::recount_if_hero(const tr::Who& holder) {
    using K = tr::Who::Kind;
    if (holder.kind == K::Player || holder.kind == K::Pack || holder.kind == K::Character) recount_hero();
}

std::string Game::story_text(std::string_view key) const {
    if (story)
        if (auto it = story->texts.find(std::string(key)); it != story->texts.end()) return it->second;
    return std::string(key);
}

void Game::attach_story(const tr::Story& s) {
    if (s.triggers.empty() && s.dialogs.empty()) {
        story.reset();
        return;
    }
    for (const auto& [name, start] : s.vars) triggers.vars.try_emplace(name, start);
    if (triggers.rng == 0) triggers.rng = s.seed < 2 ? 1 : s.seed;
    story = std::make_shared<const tr::Story>(s);
}

}  // namespace rules::playthrough
