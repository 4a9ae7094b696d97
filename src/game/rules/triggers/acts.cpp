// The story actions: each changes the play-through through the event
// world's operations, the operations shared by scripts, the armies and
// buildings directly, the journal and the story state. None fails: what
// cannot be found makes an action do nothing.
#include "game/rules/triggers/acts.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/rules/ai/goals/follow.hpp"
#include "game/rules/ai/move.hpp"
#include "game/rules/ai/plan.hpp"
#include "game/rules/ai/totals.hpp"
#include "game/rules/ai/wear.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/script/find.hpp"
#include "game/rules/script/game_world.hpp"
#include "game/rules/triggers/compile.hpp"

namespace rules::triggers::acts {

namespace {
namespace ag = ai::goals;

std::string target_text(const Story& s, const ag::GoalTarget& t) {
    if (const auto* a = std::get_if<ag::ArmyTarget>(&t)) return compile::army_name(s, a->id);
    return "hero";
}
}  // namespace

std::string goal_text(const Story& s, const ag::Goal& g) {
    if (const auto* x = std::get_if<ag::GoTo>(&g))
        return "go_to [" + std::to_string(x->cell[0]) + ", " + std::to_string(x->cell[1]) + "]";
    if (const auto* x = std::get_if<ag::GoToBuilding>(&g)) return "go_to_building " + compile::building_name(s, x->id);
    if (const auto* x = std::get_if<ag::Follow>(&g)) return "follow " + target_text(s, x->target);
    if (const auto* x = std::get_if<ag::Patrol>(&g))
        return "patrol through " + std::to_string(x->points.size()) + " cells";
    return "attack " + target_text(s, std::get<ag::Attack>(g).target);
}

}  // namespace rules::triggers::acts

namespace rules::playthrough {

namespace {

namespace tr = triggers;
namespace pt = pack::triggers;
using HolderKind = tr::Who::Kind;

constexpr std::int64_t MAX_GOLD = std::numeric_limits<std::int32_t>::max();
// The first minute after 720,000 days: a cast that never runs out.
constexpr std::uint64_t PERMANENT = 1036800000;

using script::building_by_code;
using script::listed_army;

bool inside(const world::World& w, const tr::Cell& c) {
    const map::TileMap& m = w.tiles();
    return c[0] >= 0 && c[1] >= 0 && c[0] < m.width && c[1] < m.height;
}

std::vector<world::Troop> make_troops(const std::vector<std::uint32_t>& units) {
    std::vector<world::Troop> out;
    for (std::uint32_t u : units) {
        world::Troop t;
        t.unit = u;
        t.level = 1;
        t.kind = content::WageKind::Recruit;
        out.push_back(t);
    }
    return out;
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return r;
}

// The target as the event world names it.
events::EventTarget event_target(const tr::Target& t) {
    if (const auto* a = std::get_if<tr::ArmyRef>(&t)) return events::TargetArmy{a->id};
    return events::TargetBuilding{std::get<tr::BuildingRef>(t).code};
}

// Collects the worn items of the removed units, in unit order and cell order.
template <class U, class Named, class Worn>
void remove_named(std::vector<U>& list, std::uint8_t named, Named named_of, Worn worn_of, items::Inventory& pack) {
    std::vector<std::uint32_t> items;
    for (auto& u : list)
        if (named_of(u) == named)
            for (const auto& c : worn_of(u))
                if (c) items.push_back(*c);
    std::erase_if(list, [&](const U& u) { return named_of(u) == named; });
    for (std::uint32_t i : items) pack.add(i);
}

}  // namespace

void Game::act(const tr::Act& action, const tr::Story& s, tr::Moments& queue) {
    namespace a = tr::act;
    script::GameWorld w(*this);
    const std::uint64_t minute = now();
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, a::Set>) {
                set_var(x.var, x.value, queue);
            } else if constexpr (std::is_same_v<T, a::Add>) {
                const pt::VarValue* cur = nullptr;
                if (auto it = triggers.vars.find(x.var); it != triggers.vars.end()) cur = &it->second;
                else if (auto d = s.vars.find(x.var); d != s.vars.end()) cur = &d->second;
                const auto* whole = cur ? std::get_if<pt::Int>(cur) : nullptr;
                std::int64_t v = whole ? saturating_add(whole->value, x.value) : x.value;
                if (x.min && v < *x.min) v = *x.min;
                if (x.max && v > *x.max) v = *x.max;
                set_var(x.var, pt::Int{v}, queue);
            } else if constexpr (std::is_same_v<T, a::RandomVar>) {
                triggers.rng = triggers.rng * 1103515245u + 12345u;
                // The span in unsigned arithmetic: a full 64-bit range does not overflow.
                const std::uint64_t span = static_cast<std::uint64_t>(x.max) - static_cast<std::uint64_t>(x.min) + 1;
                const bool narrow = x.max < x.min || span < 2;
                std::int64_t v = x.min;
                if (!narrow) {
                    const std::uint64_t step = (span * triggers.rng) >> 32;
                    v = static_cast<std::int64_t>(static_cast<std::uint64_t>(x.min) + step);
                }
                set_var(x.var, pt::Int{v}, queue);
            } else if constexpr (std::is_same_v<T, a::Dialog>) {
                const tr::DialogDef* d = s.dialog(x.id);
                if (!d) return;
                tr::PendingDialog p{d->id, {}};
                for (const tr::Choice& c : d->choices)
                    if (std::all_of(c.conds.begin(), c.conds.end(), [&](const tr::Cond& k) { return holds(k); }))
                        p.choices.push_back(c.id);
                note(tr::trace::DialogOpened{p.id, p.choices});
                journal.story_message(d->id, minute, d->title, d->text);
                triggers.dialogs.push_back(std::move(p));
            } else if constexpr (std::is_same_v<T, a::GiveGold>) {
                gold = static_cast<std::int32_t>(std::clamp<std::int64_t>(saturating_add(gold, x.amount), 0, MAX_GOLD));
            } else if constexpr (std::is_same_v<T, a::GiveItem>) {
                const content::Content& c = *content;
                switch (x.holder.kind) {
                    case HolderKind::Player:
                    case HolderKind::Pack: pack.add(x.item); break;
                    case HolderKind::ArmyTroops:
                        if (world::Army* army = listed_army(world, x.holder.id)) army->items.push_back(x.item);
                        break;
                    case HolderKind::Character: {
                        auto m = std::find_if(squad.begin(), squad.end(),
                                              [&](const units::Unit& u) { return u.named == x.holder.id; });
                        if (m == squad.end()) return;
                        // Scripts number the cells 1 to 6: cells 1 to 4 always, 5 and 6 with six cells.
                        const std::size_t cells = experimental.six_cells ? 6 : 4;
                        for (std::size_t k = 0; k < cells; ++k)
                            if (!m->items[k]) {
                                const std::int32_t before = m->max_hp(c);
                                m->items[k] = x.item;
                                m->follow_max(c, before);
                                return;
                            }
                        pack.add(x.item);
                        break;
                    }
                    case HolderKind::Garrison:
                        if (world::Location* l = building_by_code(world, x.holder.building))
                            ai::give_item_to(c, l->garrison, l->treasure, x.item);
                        break;
                }
            } else if constexpr (std::is_same_v<T, a::GiveUnit>) {
                if (x.unit <= 0xFF) w.add_unit(static_cast<std::uint8_t>(x.unit), x.named, false, 0);
            } else if constexpr (std::is_same_v<T, a::GiveXp>) {
                switch (x.holder.kind) {
                    case HolderKind::Player:
                    case HolderKind::Pack: unit_gains(0, x.amount); break;
                    case HolderKind::ArmyTroops:
                        w.give_unit_xp(events::TargetArmy{x.holder.id}, false, 0, x.amount);
                        break;
                    case HolderKind::Character:
                        for (std::size_t i = 0; i < squad.size(); ++i)
                            if (squad[i].named == x.holder.id) {
                                w.give_unit_xp(events::TargetPlayer{}, true, i, x.amount);
                                break;
                            }
                        break;
                    case HolderKind::Garrison:
                        w.give_unit_xp(events::TargetBuilding{x.holder.building}, false, 0, x.amount);
                        break;
                }
            } else if constexpr (std::is_same_v<T, a::SpawnArmy>) {
                const bool taken = listed_army(world, x.army) ||
                                   std::any_of(world.respawns.begin(), world.respawns.end(),
                                               [&](const ai::Respawn& r) { return r.army.id == x.army; });
                if (taken || !inside(world, x.at) || x.troops.empty()) return;
                std::vector<world::Troop> troops = make_troops(x.troops);
                arrange_troops(*content, troops, 0);
                const std::uint32_t talk = x.troops.front() == 2 ? 4 : 5;
                world.spawn_army(x.army, x.at[0], x.at[1], x.faction, x.model, std::move(troops), talk);
                const std::size_t index = world.armies.size() - 1;
                world::Army& army = world.armies.back();
                army.talk = static_cast<std::int32_t>(talk);
                ai::AiMind& m = army.mind;
                m.standing = world.location_covering(x.at[0], x.at[1]);
                m.clean.clear();
                m.strength_bd = 0;
                m.wage_bill = ai::totals(*content, army.troops, 0).wages;
                ai::rescore_buildings(*this, index);
                world::Army& placed = world.armies[index];
                for (world::Troop& t : placed.troops)
                    if (t.last_paid == 0) t.last_paid = minute;
                placed.mind.defence = placed.mind.standing ? world.locations[*placed.mind.standing].garrison_defence
                                                           : 0;
                placed.mind.idle = 0;
                placed.mind.no_path = true;
                placed.budget = 0.0f;
                const double day_noon = std::floor(clock.minutes / 1440.0) * 1440.0 + 720.0;
                placed.mind.next_noon = clock.minutes > day_noon ? day_noon + 1440.0 : day_noon;
                placed.mind.income = placed.ai.extra_income;
                placed.mind.village_avg = 50;
                placed.mind.village_today = 50;
                if (placed.patrols && placed.patrol_radius == 0 && !placed.mind.goal) placed.mind.facing_none = true;
                else placed.mind.stand_facing = ai::AiCell{0, 1};
                triggers.spawned.insert(x.army);
                note(tr::trace::Spawned{tr::compile::army_name(s, x.army)});
                ai::mark_dirty(world.armies, placed.uid);
            } else if constexpr (std::is_same_v<T, a::RemoveArmy>) {
                w.deactivate_army(x.army);
            } else if constexpr (std::is_same_v<T, a::StartBattle>) {
                const auto [active, index] = activate(x.army);
                if (!active) return;
                path.clear();
                foe = ArmyFoe{index};
                effect_events.push_back(Encounter{index});
            } else if constexpr (std::is_same_v<T, a::TeleportHero>) {
                w.teleport_player(x.at[0], x.at[1]);
            } else if constexpr (std::is_same_v<T, a::TeleportArmy>) {
                tr::Cell cell{};
                if (const auto* c = std::get_if<tr::Cell>(&x.to)) cell = *c;
                else if (const world::Location* l = building_by_code(world, std::get<std::uint16_t>(x.to)))
                    cell = {static_cast<std::int32_t>(l->tile[0]), static_cast<std::int32_t>(l->tile[1])};
                else return;
                if (!inside(world, cell)) return;
                world::Army* army = listed_army(world, x.army);
                if (!army) return;
                const auto [px, py] = world.tiles().center(cell[0], cell[1]);
                army->pos = {px, py};
                army->post = {cell[0], cell[1]};
                army->box_centre.reset();
                army->path.clear();
            } else if constexpr (std::is_same_v<T, a::SetFaction>) {
                const auto* b = std::get_if<tr::BuildingRef>(&x.target);
                auto players = [&] {
                    const world::Location* l = b ? building_by_code(world, b->code) : nullptr;
                    return l && std::holds_alternative<world::PlayerOwner>(l->owner);
                };
                const bool before = players();
                w.set_faction(event_target(x.target), x.faction);
                if (before && !players()) queue.items.push_back(tr::When{tr::moment::BuildingLost{b->code}});
            } else if constexpr (std::is_same_v<T, a::SetRelation>) {
                w.set_relation(event_target(x.target), x.side, x.value);
            } else if constexpr (std::is_same_v<T, a::AddUnits>) {
                std::vector<world::Troop> more = make_troops(x.troops);
                std::vector<world::Troop>* troops = nullptr;
                std::int32_t defence = 0;
                if (const auto* b = std::get_if<tr::BuildingRef>(&x.target)) {
                    world::Location* l = building_by_code(world, b->code);
                    if (!l) return;
                    troops = &l->garrison;
                    defence = l->garrison_defence;
                } else {
                    world::Army* army = listed_army(world, std::get<tr::ArmyRef>(x.target).id);
                    if (!army) return;
                    troops = &army->troops;
                }
                troops->insert(troops->end(), more.begin(), more.end());
                arrange_troops(*content, *troops, defence);
            } else if constexpr (std::is_same_v<T, a::CastOnArmy>) {
                std::uint64_t until = PERMANENT;
                if (!x.permanent) {
                    until = minute + x.minutes;
                    if (until < minute) until = std::numeric_limits<std::uint64_t>::max();
                }
                for (units::SpellSlots* slots : slots_mut(x.holder)) {
                    auto same = std::find_if(slots->begin(), slots->end(),
                                             [&](const auto& k) { return k && k->spell == x.spell; });
                    if (same != slots->end()) {
                        (*same)->until = until;
                        continue;
                    }
                    auto free = std::find_if(slots->begin(), slots->end(),
                                             [&](const auto& k) { return !k || k->until <= minute; });
                    if (free != slots->end()) *free = units::SpellSlot{x.spell, until};
                }
                recount_if_hero(x.holder);
            } else if constexpr (std::is_same_v<T, a::RemoveSpells>) {
                for (units::SpellSlots* slots : slots_mut(x.holder))
                    for (auto& k : *slots) k.reset();
                recount_if_hero(x.holder);
            } else if constexpr (std::is_same_v<T, a::RemoveSpellFromBook>) {
                std::erase_if(spells, [&](std::uint8_t id) { return id == x.spell; });
            } else if constexpr (std::is_same_v<T, a::End>) {
                if (triggers.ended) return;
                note(tr::trace::Ended{x.ending});
                triggers.ended = x.ending;
            } else if constexpr (std::is_same_v<T, a::SetGoal>) {
                const auto at = std::find_if(world.armies.begin(), world.armies.end(),
                                             [&](const world::Army& o) { return o.id == x.army; });
                world::Army* army = listed_army(world, x.army);
                if (!army) return;
                if (x.goal) {
                    army->mind.goal = ai::goals::ArmyGoal{*x.goal, 0, false};
                } else if (at != world.armies.end()) {
                    ai::goals::drop_goal(world.armies, static_cast<std::size_t>(at - world.armies.begin()));
                } else {
                    army->mind.goal.reset();
                    army->mind.countdown = 0;
                }
                army->path.clear();
                note(tr::trace::GoalSet{tr::compile::army_name(s, x.army),
                                        x.goal ? tr::acts::goal_text(s, *x.goal) : std::string("clear")});
            } else if constexpr (std::is_same_v<T, a::ArmySpeed>) {
                if (world::Army* army = listed_army(world, x.army))
                    army->mind.pace = x.percent == 100 ? 0u : static_cast<std::uint32_t>(x.percent);
            } else if constexpr (std::is_same_v<T, a::RemoveUnit>) {
                auto unit_named = [](const units::Unit& u) { return u.named; };
                auto unit_worn = [](const units::Unit& u) -> const units::Cells& { return u.items; };
                auto troop_named = [](const world::Troop& t) { return t.named; };
                auto troop_worn = [](const world::Troop& t) -> const units::Cells& { return t.worn; };
                switch (x.holder.kind) {
                    case HolderKind::Player:
                    case HolderKind::Pack:
                    case HolderKind::Character: remove_named(squad, x.named, unit_named, unit_worn, pack); break;
                    case HolderKind::ArmyTroops:
                        if (world::Army* army = listed_army(world, x.holder.id))
                            remove_named(army->troops, x.named, troop_named, troop_worn, pack);
                        break;
                    case HolderKind::Garrison:
                        if (world::Location* l = building_by_code(world, x.holder.building))
                            remove_named(l->garrison, x.named, troop_named, troop_worn, pack);
                        break;
                }
            } else if constexpr (std::is_same_v<T, a::Quest>) {
                journal.story_quest(x.id, minute, x.title, x.text);
            } else if constexpr (std::is_same_v<T, a::CompleteQuest>) {
                journal.story_quest_done(x.id, minute);
            } else {
                static_assert(std::is_same_v<T, a::RestoreArmy>);
                for (units::Unit& u : squad) {
                    if (u.hp < 1) {
                        u.died_at.reset();
                        u.unpaid = false;
                    }
                    u.heal_full(*content);
                }
            }
        },
        action.v);
}

}  // namespace rules::playthrough
