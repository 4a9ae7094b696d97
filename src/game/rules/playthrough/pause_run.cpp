// One slice of world work: begin_slice advances the clock and prepares the
// slice, run_pause plays it under the budget and settles what its end means
// for the hero, slice_tail moves the armies without AI and turns the days.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/frame_probe/frame_probe.hpp"
#include "core/diag/panic.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/ai/flood_pool/pool.hpp"
#include "game/rules/ai/move.hpp"
#include "game/rules/ai/profile.hpp"
#include "game/rules/triggers/story.hpp"
#include "game/rules/world/world.hpp"

namespace rules::playthrough {

bool message_held(const std::vector<Event>& events);

namespace {

// Clears the spell slots ended by the minute; whether one was.
bool expire(units::SpellSlots& slots, uint64_t minute) {
    bool lost = false;
    for (auto& s : slots)
        if (s && s->until <= minute) {
            s.reset();
            lost = true;
        }
    return lost;
}

void expire_unit(const content::Content& c, units::Unit& u, uint64_t minute) {
    const auto ends = [&](const auto& s) { return s && s->until <= minute; };  // stats only when one ends
    const int32_t old_max = std::any_of(u.spells.begin(), u.spells.end(), ends) ? u.max_hp(c) : 0;
    if (expire(u.spells, minute)) u.follow_max(c, old_max);
}

void expire_troop(const content::Content& c, world::Troop& t, uint64_t minute) {
    const bool any = std::any_of(t.spells.begin(), t.spells.end(), [&](auto& s) { return s && s->until <= minute; });
    if (!any || !c.try_unit(t.unit)) return;
    units::Unit u = troop_unit_stats(c, t);
    expire_unit(c, u, minute);
    t.spells = u.spells;
    t.drain = u.drain;
    t.carry = u.carry;
    if (u.hp > 0) {
        t.hurt = std::max(u.max_hp(c) - u.hp, 0);
        t.died_at.reset();
        t.kept_death.reset();
    } else if (!t.died_at) {
        t.died_at = minute;
    }
}

}  // namespace

std::vector<Boundary> boundaries_between(double from, double to) {
    std::vector<Boundary> out;
    const uint64_t m0 = clock::whole_minutes(from), m1 = clock::whole_minutes(to);
    for (uint64_t k = m0 / 720 + 1; k <= m1 / 720; ++k) out.push_back({k % 2 == 1, k / 2});
    return out;
}

void Game::begin_slice(uint8_t kind, std::vector<Event>& events, double minutes) {
    const double before = clock.minutes;
    clock.minutes += std::max(minutes, 0.0);
    Pause p;
    p.kind = kind;
    p.minutes = std::max(minutes, 0.0);
    p.clock_before = before;
    p.end_minute = clock.minutes;
    p.hundredths = static_cast<uint64_t>(std::llround(p.minutes * 100.0));
    p.plans_at_start = plans_made;
    p.crossed = boundaries_between(before, clock.minutes);
    std::vector<double> midnights;
    for (const Boundary& b : p.crossed)
        if (!b.noon) midnights.push_back(static_cast<double>(b.day) * 1440.0);

    // Timed spells end.
    const uint64_t m1 = clock::whole_minutes(clock.minutes);
    const content::Content& c = *content;
    for (units::Unit& u : squad) expire_unit(c, u, m1);
    for (world::Location& l : world.locations) {
        for (world::Stationed& s : l.stationed) expire_unit(c, s.unit, m1);
        for (world::Troop& t : l.garrison) expire_troop(c, t, m1);
    }
    for (auto* list : {&world.armies, &world.inactive})
        for (world::Army& a : *list)
            for (world::Troop& t : a.troops) expire_troop(c, t, m1);

    apply_plans();

    // Respawns come back.
    std::vector<ai::Respawn> kept;
    for (ai::Respawn& r : std::exchange(world.respawns, {})) {
        if (r.due > clock.minutes) {
            kept.push_back(std::move(r));
            continue;
        }
        world::Army a = std::move(r.army);
        if (!a.home || *a.home >= world.locations.size()) continue;
        world::Location* home = &world.locations[*a.home];
        using K = world::LocationKind;
        if ((a.ai.style == ai::Style::Rogue || a.ai.style == ai::Style::Peasant) &&
            (home->kind == K::Village || home->kind == K::Shipyard || home->kind == K::Altar ||
             home->kind == K::Ruins)) {
            const bool was_players = std::holds_alternative<world::PlayerOwner>(home->owner);
            home->owner = world::ArmyOwner{a.id};
            home->faction = a.faction;
            home->relations = a.ai.relations;
            home->attitude = world::relation(a.ai.relations[0]);
            if (was_players && has_story()) lost_buildings.push_back(home->id);
        } else if (a.ai.style == ai::Style::Feudal) {
            const auto held_by = [&](const world::Location& l) {
                const auto* o = std::get_if<world::ArmyOwner>(&l.owner);
                return o && o->id == a.id;
            };
            if (!held_by(*home)) {
                std::optional<uint32_t> found;
                for (K k : {K::Town, K::Castle, K::Fort}) {
                    for (size_t i = 0; i < world.locations.size() && !found; ++i)
                        if (world.locations[i].kind == k && held_by(world.locations[i]))
                            found = static_cast<uint32_t>(i);
                    if (found) break;
                }
                if (!found) {
                    // Waits for good: the largest finite minute, which a save can write.
                    r.army = std::move(a);
                    r.due = DBL_MAX;
                    kept.push_back(std::move(r));
                    continue;
                }
                a.home = *found;
                home = &world.locations[*found];
            }
        }
        for (world::Troop& t : a.troops) {
            t.hurt = 0;
            t.died_at.reset();
            t.kept_death.reset();
            t.unpaid = false;
            t.last_paid = clock::whole_minutes(clock.minutes);
        }
        a.path.clear();
        a.walk = {};
        a.chasing = false;
        const map::Point centre = world.tiles().center(home->tile[0], home->tile[1]);
        a.pos = {centre.first, centre.second};
        beaten_armies.erase(a.id);
        ai_beaten.erase(a.id);
        arrange_troops(c, a.troops, 0);
        a.mind.clean.clear();
        a.mind.just_respawned = true;
        a.mind.beaten_mark = false;
        for (world::Army& other : world.armies) other.mind.clean.erase(a.uid);
        ai::insert_army(*this, std::move(a));
        ai_stats.respawns = ai_stats.respawns == UINT32_MAX ? UINT32_MAX : ai_stats.respawns + 1;
    }
    for (ai::Respawn& r : kept) world.respawns.push_back(std::move(r));

    const map::TileMap& tiles = world.tiles();
    planner_threads = ai::flood_pool::wanted_active(tiles.width, tiles.height, plan_average, experimental.fast_ai);
    ai::flood_pool::set_active(planner_threads);

    // Bank the AI armies' time and queue their first steps.
    std::optional<size_t> foe_army;
    if (foe)
        if (const auto* f = std::get_if<ArmyFoe>(&*foe)) foe_army = static_cast<size_t>(f->army);
    p.ai = ai::begin_move(*this, before, p.minutes, std::move(midnights), foe_army);

    const map::Cell hero = tile();
    p.hero_cell = {hero.first, hero.second};
    const CellPair face = facing.value_or(CellPair{0, 0});
    p.ahead = {hero.first + face[0], hero.second + face[1]};
    if (step_from) p.forbidden = {*step_from, p.hero_cell};
    else p.forbidden = {p.hero_cell, p.ahead};
    // Where armies may not step and whom they may engage: in the middle of
    // a step the hero is still on the cell he left.
    const map::Cell c_cell = hero;
    const std::optional<map::Cell> ahead =
        facing ? std::optional<map::Cell>(map::Cell{hero.first + (*facing)[0], hero.second + (*facing)[1]})
               : std::nullopt;
    if (step_from) {
        const map::Cell from{(*step_from)[0], (*step_from)[1]};
        p.during = {from, c_cell, from, false};
    } else {
        p.during = {c_cell, ahead, c_cell, step_flag};
    }
    p.end = {c_cell, ahead, c_cell, step_flag || step_from.has_value()};
    p.events = std::exchange(events, {});
    pause = std::move(p);
}

std::optional<SliceEnd> Game::run_pause(const Budget& budget, std::vector<Event>& out) {
    if (!pause) diag::panic("a paused slice to play on");
    Pause p = std::move(*pause);
    pause.reset();
    if (!ai_move_run(p, budget)) {
        pause = std::move(p);
        return std::nullopt;
    }
    out.insert(out.end(), std::make_move_iterator(p.events.begin()), std::make_move_iterator(p.events.end()));
    p.events.clear();
    plan_average = (plan_average + static_cast<double>(plans_made - p.plans_at_start)) * 0.5;
    clock.minutes = p.end_minute;
    for (const Arrival& a : std::exchange(arrivals, {})) {
        at_arrival(a);
        const triggers::Cell cell{static_cast<int32_t>(a.x), static_cast<int32_t>(a.y)};
        std::vector<Event> story =
            story_events(triggers::When{triggers::moment::ArmyArrives{a.army, cell, a.building}});
        ai_events.insert(ai_events.end(), story.begin(), story.end());
    }
    // The arrivals set the clock to their own minutes; the slice ends where it ends.
    clock.minutes = p.end_minute;
    for (uint16_t n : std::exchange(lost_buildings, {})) {
        std::vector<Event> story = story_events("building_lost", n);
        ai_events.insert(ai_events.end(), story.begin(), story.end());
    }
    frame_probe::time(frame_probe::Stage::armies, [&] { slice_tail(p, out, p.kind == STEP || p.kind == STAND); });

    const uint8_t k = p.kind;
    const map::Cell c = tile();
    if (k <= NOCLIP_STEP) {
        step_from.reset();
        step_flag = true;
        chronicle.route_step(now(), c.first, c.second);
    }
    SliceEnd end{k < STAND, false};

    const auto arrive = [&] {
        if (!path.empty()) {
            end.go_on = true;
            return;
        }
        goal.reset();
        talk_to.reset();
        const std::optional<uint64_t> prev = location;
        move_to_cell(c.first, c.second, c.first, c.second);
        bridge_stood_on.reset();
        if (auto l = world.location_covering(c.first, c.second)) {
            if (*l >= world.locations.size()) diag::panic("a location of the cell map is in the world");
            if (world::is_bridge(world.locations[*l].kind) && click_buildings[1] != uint64_t{*l}) bridge_stood_on = *l;
        }
        if (location) {
            const uint64_t L = *location;
            if (any_halting(out)) {
                if (click_buildings[0] == L) waiting_entry = L;
            } else {
                enter_building(L, prev != L, out);
            }
        }
        end.go_on = false;
    };
    // A contact: true when it stops the hero.
    const auto meet = [&](bool walking) {
        const std::optional<Event> contact = contact_army();
        if (!contact) return false;
        bool stops = false;
        // An army that comes at the hero, or a meeting the script answers,
        // re-rolls the idle armies in this slice: the attack before its
        // meeting runs, the answered meeting after it.
        const auto* e = std::get_if<Encounter>(&*contact);
        if (e) foe = ArmyFoe{e->index};
        if (e || meet_as(*contact, out, false)) {
            snap_due = true;
            snapped = true;
            armies_snap();
            met_this_tick = true;
            if (e) meet_as(*contact, out, false);
            stops = true;
        }
        if (stops) {
            end.go_on = false;
            if (walking) {
                path.clear();
                goal.reset();
                talk_to.reset();
            }
        }
        return stops;
    };

    if (k == STEP) {
        if (!meet(true)) arrive();
    } else if (k == NOCLIP_STEP) {
        arrive();
    } else if (k == STAND) {
        back_to = CellPair{c.first, c.second};
        if (!meet(false)) end.go_on = !any_halting(out) && !foe;
    } else {
        end.go_on = true;
    }
    return end;
}

void Game::slice_tail(const Pause& p, std::vector<Event>& events, bool contacts) {
    events.insert(events.end(), std::make_move_iterator(ai_events.begin()), std::make_move_iterator(ai_events.end()));
    ai_events.clear();

    const map::TileMap& m = world.tiles();
    const CellPair hero = p.hero_cell;
    for (world::Army& a : world.armies) {
        if (a.ai.enabled) continue;
        a.budget = std::min(a.budget + static_cast<float>(p.minutes), 200.0f);
        const map::Cell at = a.tile(m);
        const bool hunts = !cheats.peace && a.attitude < 0 && a.ignore_until <= clock.minutes &&
                           map::step_distance(m.grid, at.first, at.second, hero[0], hero[1]) <= 6;
        const auto open = [&](int32_t x, int32_t y) { return m.cost(x, y).has_value(); };
        if (hunts) {
            const bool keeps = a.chasing && !a.path.empty() && a.path.back() == world::CellXY{hero[0], hero[1]};
            if (!keeps) {
                a.path.clear();
                for (const map::Cell& cell : m.path_where(at, {hero[0], hero[1]}, 4000, open))
                    a.path.push_back({cell.first, cell.second});
            }
            a.chasing = true;
        } else if (a.chasing) {
            a.chasing = false;
            a.path.clear();
        }
        if (!a.chasing && a.patrols && a.patrol_radius > 0 && a.rest_until <= clock.minutes) {
            const int32_t r = a.patrol_radius;
            const world::CellXY centre = a.box_centre.value_or(a.post);
            for (int tries = 0; tries < 3; ++tries) {
                const int32_t dx = rng.random(2 * r + 1) - r;
                const int32_t dy = rng.random(2 * r + 1) - r;
                const int32_t tx = centre[0] + dx, ty = centre[1] + dy;
                if (!m.inside(tx, ty) || !m.cost(tx, ty) || world.location_covering(tx, ty) ||
                    map::step_distance(m.grid, tx, ty, centre[0], centre[1]) > r)
                    continue;
                a.path.clear();
                for (const map::Cell& cell : m.path_where(at, {tx, ty}, 4000, open))
                    a.path.push_back({cell.first, cell.second});
                if (!a.path.empty()) break;
            }
            a.rest_until = clock.minutes + (rng.random(151) + 30);
        }
        while (!a.path.empty()) {
            const world::CellXY n = a.path.front();
            if (!m.inside(n[0], n[1]) || !m.cost(n[0], n[1])) {
                a.path.clear();
                break;
            }
            const map::Cell here = a.tile(m);
            const bool diagonal = m.grid == map::Grid::Square && here.first != n[0] && here.second != n[1];
            const float cost = (diagonal ? 3.0f : 2.0f) * m.cost(here.first, here.second).value_or(0) *
                               static_cast<float>(std::max<uint32_t>(a.speed, 1)) * 0.5f;
            if (cost > a.budget) break;
            a.budget -= cost;
            a.working = true;
            if (n == p.forbidden[0] || n == p.forbidden[1]) break;
            const map::Point centre = m.center(n[0], n[1]);
            a.pos = {centre.first, centre.second};
            a.path.erase(a.path.begin());
            a.walk.points.push_back(a.pos);
            a.walk.minutes.push_back(cost);
        }
    }

    const double now_clock = clock.minutes;
    for (double at : p.ai.midnights) {
        clock.minutes = at;
        midnight();
    }
    clock.minutes = now_clock;

    const uint64_t threshold = noon_from ? *noon_from : start_day + 1;
    for (const Boundary& b : p.crossed)
        if (b.noon && b.day >= threshold) noon_due = b.day;

    std::vector<Event> scripted = frame_probe::time(frame_probe::Stage::script, [&] { return run_script(); });
    const bool held_back = message_held(scripted);
    events.insert(events.end(), std::make_move_iterator(scripted.begin()), std::make_move_iterator(scripted.end()));

    const bool contact = contacts && contact_army().has_value();
    if (!contact && !held_back && noon_due && !reading) pay_noon_report(*noon_due, events);

    if (has_story())
        for (const Boundary& b : p.crossed) {
            if (b.noon) continue;
            for (const char* moment : {"day_start", "week_start", "new_moon"}) {
                if (moment[0] == 'w' && b.day % 7 != 0) continue;
                if (moment[0] == 'n' && b.day % 28 != 0) continue;
                std::vector<Event> story = story_events(moment, static_cast<int64_t>(b.day));
                events.insert(events.end(), story.begin(), story.end());
            }
        }
}

std::vector<Event> Game::pass_time(uint64_t minutes) {
    std::vector<Event> events;
    pass_time(events, static_cast<double>(minutes));
    return events;
}

// Kept below the slice's draws: their places are part of the traces.
void Game::at_arrival(const Arrival& a) {
    clock.minutes = static_cast<double>(a.minute);
    if (!triggers.trace || !story) return;
    const auto army = story->armies.find(a.army);
    std::optional<std::string> building;
    if (a.building) {
        const auto b = story->buildings.find(*a.building);
        building = b != story->buildings.end() ? b->second : "#" + std::to_string(*a.building);
    }
    note(triggers::trace::ArmyArrived{a.x, a.y, army != story->armies.end() ? army->second : std::to_string(a.army),
                                      std::move(building)});
}

}  // namespace rules::playthrough
