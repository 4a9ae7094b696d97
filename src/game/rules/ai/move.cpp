#include "game/rules/ai/move.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/frame_probe/frame_probe.hpp"
#include "core/diag/panic.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/ai/arrive.hpp"
#include "game/rules/ai/goals/follow.hpp"
#include "game/rules/ai/plan.hpp"
#include "game/rules/ai/totals.hpp"
#include "game/rules/playthrough/game.hpp"
#include "core/search/unicode.hpp"

namespace rules::ai {

namespace {

// Grid distance up to which the arrival scan sees armies and the hero.
int64_t sight_range(const content::Content& c) { return c.options.ai_sight_range; }

int64_t round_away(double v) { return static_cast<int64_t>(std::round(v)); }

std::optional<size_t> foe_army(const playthrough::Game& g) {
    if (g.foe)
        if (auto* a = std::get_if<playthrough::ArmyFoe>(&*g.foe)) return static_cast<size_t>(a->army);
    return std::nullopt;
}

// Exists and is not the hero's foe.
bool may_go_on(const playthrough::Game& g, uint32_t uid) {
    auto i = army_by_uid(g.world, uid);
    return i && foe_army(g) != i;
}

const std::vector<uint16_t>& grid_of(const playthrough::Game& g, const world::Army& a) {
    const map::TileMap& m = g.world.tiles();
    return a.ship ? m.water : m.land;
}

uint16_t cost_at(const map::TileMap& m, const std::vector<uint16_t>& grid, map::Cell c) {
    if (!m.inside(c.first, c.second)) return 0;
    const size_t i = m.index(c.first, c.second);
    return i < grid.size() ? grid[i] : 0;
}

bool both_differ(map::Cell a, map::Cell b) { return a.first != b.first && a.second != b.second; }

map::Cell cell_of(const world::CellXY& c) { return {c[0], c[1]}; }

void reset_walk(playthrough::Game& g, size_t i) {
    world::Army& a = g.world.armies[i];
    a.mind.countdown = 0;
    a.mind.walked = 0;
    a.path.clear();
    if (!a.mind.goal) ai_wander(g, i);
}

}  // namespace

std::optional<size_t> army_by_uid(const world::World& w, uint32_t uid) {
    for (size_t i = 0; i < w.armies.size(); ++i)
        if (w.armies[i].uid == uid) return i;
    return std::nullopt;
}

bool patrol_stand(const world::Army& a) { return a.patrols && a.patrol_radius == 0 && !a.mind.goal; }

int64_t ai_distance(map::Grid g, map::Cell a, map::Cell b) {
    if (g == map::Grid::Hex) return map::hex_distance(a.first, a.second, b.first, b.second);
    const int64_t dx = std::llabs(int64_t{a.first} - b.first), dy = std::llabs(int64_t{a.second} - b.second);
    return std::max(dx, dy) + std::min(dx, dy) / 2;
}

AiMove begin_move(playthrough::Game& g, double start, double minutes, std::vector<double> midnights,
                  std::optional<size_t> foe) {
    AiMove mv;
    mv.start = start;
    mv.slice_length = round_away(minutes * 100.0);
    mv.midnights = std::move(midnights);
    const double end = mv.start + minutes;
    for (size_t i = 0; i < g.world.armies.size(); ++i) {
        world::Army& a = g.world.armies[i];
        if (!a.ai.enabled || patrol_stand(a) || !(end > a.mind.busy_until)) continue;
        const float cap = a.mind.pace != 0 ? 20000.0f / static_cast<float>(a.mind.pace) : 200.0f;
        a.budget = std::min(a.budget + static_cast<float>(minutes), cap);
        mv.budgets[a.uid] = round_away(static_cast<double>(a.budget) * 100.0);
        a.mind.verdict.reset();
        if (foe != i) mv.queue.insert({0, 0, a.id, a.uid});
    }
    return mv;
}

namespace {

void apply_plan_now(playthrough::Game& g, uint32_t uid, const flood_pool::PlanOutput& out) {
    auto i = army_by_uid(g.world, uid);
    if (!i) return;
    world::Army& a = g.world.armies[*i];
    a.mind.no_path = false;
    if (out.path) {
        const std::vector<map::Cell>& p = *out.path;
        if (a.mind.strides.size() < p.size() + 1) a.mind.strides.resize(p.size() + 1, 0);
        std::copy(out.strides.begin(), out.strides.begin() + std::min(out.strides.size(), a.mind.strides.size()),
                  a.mind.strides.begin());
        a.path.clear();
        for (map::Cell c : p) a.path.push_back({c.first, c.second});
        a.mind.countdown = static_cast<int32_t>(std::min<uint32_t>(out.tag, INT32_MAX));
        a.mind.walked = 0;
        a.mind.facing_none = a.path.empty();
    } else {
        a.path.clear();
        a.mind.facing_none = true;
    }
    if (out.found) a.mind.stand_facing = AiCell{out.first.first, out.first.second};
    else a.mind.stand_facing.reset();
}

}  // namespace

void apply_plan(playthrough::Game& g, uint32_t uid, const flood_pool::PlanOutput& out) {
    frame_probe::time(frame_probe::Stage::ai_settle, [&] { apply_plan_now(g, uid, out); });
}

void settle(playthrough::Game& g, uint32_t uid) {
    auto it = std::find_if(g.pending_plans.begin(), g.pending_plans.end(),
                           [&](const PendingPlan& p) { return p.uid == uid; });
    if (it == g.pending_plans.end()) return;
    PendingPlan p = std::move(*it);
    g.pending_plans.erase(it);
    apply_plan(g, uid, p.ticket.wait());
}

void drain_plans(playthrough::Game& g) {
    while (!g.pending_plans.empty()) {
        PendingPlan p = std::move(g.pending_plans.front());
        g.pending_plans.pop_front();
        apply_plan(g, p.uid, p.ticket.wait());
    }
}

bool ai_move_run(playthrough::Game& g, AiMove& mv, const HeroSpots& during, const HeroSpots& end,
                 const std::function<bool()>& keep_going) {
    bool first = true;
    bool finished = true;
    const map::TileMap& m = g.world.tiles();
    const bool square = m.grid == map::Grid::Square;
    // The queue's taken node holds the army's next turn, and a finished
    // step's node the next step: a slice of many turns allocates for few.
    auto requeue = [&mv](std::set<MoveKey>::node_type& node, MoveKey k) {
        node.value() = k;
        mv.queue.insert(std::move(node));
    };
    std::map<uint32_t, PendingStep>::node_type spare_step;
    while (!mv.queue.empty()) {
        const MoveKey key = *mv.queue.begin();
        if (!first && keep_going && !keep_going()) {
            finished = false;
            break;
        }
        first = false;
        std::set<MoveKey>::node_type taken = mv.queue.extract(mv.queue.begin());
        const int64_t t = key.time;
        const double now = static_cast<double>(t) / 100.0 + mv.start;
        while (!mv.midnights.empty() && mv.midnights.front() < now) {
            g.clock.minutes = mv.midnights.front();
            mv.midnights.erase(mv.midnights.begin());
            g.midnight();
        }
        g.clock.minutes = now;
        const bool inside = t < mv.slice_length;
        if (auto st = mv.steps.find(key.uid); st != mv.steps.end()) {
            const PendingStep step = st->second;
            spare_step = mv.steps.extract(st);
            ai_finish(g, step, inside ? during : end);
            if (inside && may_go_on(g, key.uid)) requeue(taken, {t, key.seq + 1, key.id, key.uid});
            continue;
        }
        const int64_t b = mv.budgets.count(key.uid) ? mv.budgets[key.uid] : 0;
        settle(g, key.uid);
        auto i = army_by_uid(g.world, key.uid);
        if (!i) continue;
        world::Army& a = g.world.armies[*i];
        const std::vector<uint16_t>& grid = grid_of(g, a);
        const map::Cell cur = a.tile(m);
        const bool has_path = !a.path.empty();
        const map::Cell next = has_path ? cell_of(a.path[0]) : cur;
        const uint32_t mult = std::max<uint32_t>(a.speed, 1);
        const uint32_t pace = a.mind.pace == 0 ? 100 : a.mind.pace;
        float s = 0.0f;
        if (!a.mind.free_step) {
            s = static_cast<float>(mult) * static_cast<float>(cost_at(m, grid, cur));
            if (has_path) s = s * static_cast<float>(square && both_differ(next, cur) ? 3 : 2) * 0.5f;
            if (pace != 100) s = s * 100.0f / static_cast<float>(pace);
        }
        map::Cell c2 = cur;
        if (has_path) c2 = next;
        else if (a.mind.stand_facing)
            c2 = {cur.first + (*a.mind.stand_facing)[0], cur.second + (*a.mind.stand_facing)[1]};
        int64_t w = int64_t{cost_at(m, grid, c2)} * mult * 100;
        if (pace != 100) w = w * 100 / pace;
        if (a.path.size() >= 2) {
            w = w * (square && both_differ(cell_of(a.path[1]), cell_of(a.path[0])) ? 3 : 2) / 2;
        } else if (a.path.size() == 1) {
            const size_t at = static_cast<size_t>(std::max(a.mind.walked, 0)) + 1;
            int64_t stride = at < a.mind.strides.size() ? a.mind.strides[at] : 0;
            if (stride == 0) stride = square ? 3 : 2;
            w = w * stride / 2;
        }
        const bool clear = !((during.first && *during.first == next) || (during.second && *during.second == next));
        if (a.budget < s) continue;
        a.budget -= s;
        a.mind.free_step = false;
        const int64_t left = round_away(static_cast<double>(a.budget) * 100.0);
        const int64_t rest = mv.slice_length - t;
        int64_t dur;
        if (left < w) dur = rest;
        else if (b >= 1) dur = std::min(rest, round_away(static_cast<double>(s) * 100.0) * mv.slice_length / b);
        else dur = std::min<int64_t>(rest, 0);
        PendingStep step{has_path, next, a.uid, s, clear};
        if (dur >= 1) {
            // The army has no pending step: one found was taken above.
            if (spare_step.empty()) {
                mv.steps.emplace(a.uid, step);
            } else {
                spare_step.key() = a.uid;
                spare_step.mapped() = step;
                mv.steps.insert(std::move(spare_step));
            }
            requeue(taken, {t + dur, 0, key.id, key.uid});
        } else {
            ai_finish(g, step, during);
            if (inside && s > 0 && may_go_on(g, key.uid)) requeue(taken, {t, key.seq + 1, key.id, key.uid});
        }
    }
    drain_plans(g);
    return finished;
}

void ai_finish(playthrough::Game& g, const PendingStep& step, const HeroSpots& spots) {
    auto found = army_by_uid(g.world, step.uid);
    if (!found) return;
    const size_t i = *found;
    const map::TileMap& m = g.world.tiles();
    {
        world::Army& a = g.world.armies[i];
        a.working = true;
        const std::vector<uint16_t>& grid = grid_of(g, a);
        // The day cycle draws the army along the cells it stood on.
        const auto trail = [&] {
            a.walk.points.push_back(a.pos);
            a.walk.minutes.push_back(step.cost);
        };
        auto impassable = [&](map::Cell c) { return cost_at(m, grid, c) == 0; };
        // A path emptied while the step was in flight ends as a standing step.
        const bool has_next = step.has_next && !a.path.empty();
        if (has_next && step.clear) {
            const bool blocked = a.path.size() >= 2 && impassable(cell_of(a.path[1]));
            a.mind.walked += 1;
            const map::Point p = m.center(step.next.first, step.next.second);
            a.pos = {p.first, p.second};
            a.path.erase(a.path.begin());
            trail();
            a.mind.countdown -= 1;
            a.mind.idle = 0;
            if (blocked || a.path.empty()) reset_walk(g, i);
        } else if (has_next) {
            const bool blocked = impassable(step.next);
            trail();
            a.mind.countdown -= 1;
            a.mind.idle = 0;
            if (blocked || a.path.empty()) reset_walk(g, i);
        } else {
            trail();
            if (!step.clear && !a.mind.no_path && a.mind.walked == 0) {
                a.mind.idle = 0;
            } else {
                a.mind.just_respawned = false;
                a.mind.idle = a.mind.idle == INT32_MAX ? INT32_MAX : a.mind.idle + 1;
            }
            reset_walk(g, i);
        }
    }
    auto again = army_by_uid(g.world, step.uid);
    if (!again) return;
    const Scan scan = frame_probe::time(frame_probe::Stage::ai_scan, [&] { return ai_arrival(g, *again, spots.hero); });
    bool planned = false;
    if (!g.world.armies[*again].mind.goal) {
        if (scan.in_sight)
            planned = frame_probe::time(frame_probe::Stage::ai_plan, [&] { return ai_plan(g, *again, scan, spots); });
    } else {
        goals::follow_goal(g, *again, spots);
    }
    again = army_by_uid(g.world, step.uid);
    if (!again) return;
    if (!planned) {
        world::Army& a = g.world.armies[*again];
        const map::Cell here = a.tile(m);
        a.mind.facing_none = a.path.empty();
        if (a.path.empty()) a.mind.stand_facing.reset();
        else a.mind.stand_facing = AiCell{a.path[0][0] - here.first, a.path[0][1] - here.second};
    }
    if (auto v = frame_probe::time(frame_probe::Stage::ai_rules, [&] { return ai_arrive(g, step.uid, spots); })) {
        if (auto k = army_by_uid(g.world, step.uid)) g.world.armies[*k].mind.verdict = v;
    }
}

Scan ai_arrival(playthrough::Game& g, size_t army, map::Cell hero) {
    Scan out;
    world::World& w = g.world;
    const map::TileMap& m = w.tiles();
    const map::Cell here = w.armies[army].tile(m);
    out.in_sight = w.armies[army].mind.countdown < 1;
    const int64_t range = sight_range(*g.content);
    auto bump = [](int32_t& v) { v = v == INT32_MAX ? INT32_MAX : v + 1; };
    auto see = [&](bool is_hero, size_t k, map::Cell c) {
        const int64_t d = ai_distance(m.grid, here, c);
        if (d > 0) {
            if (d <= range) out.in_sight = true;
            world::Army& a = w.armies[army];
            if (!is_hero && w.armies[k].uid != 0) bump(a.mind.talk[w.armies[k].uid]);
            else bump(a.talk);
        }
        out.sightings.push_back({is_hero, k, static_cast<int32_t>(std::min<int64_t>(d, INT32_MAX))});
    };
    see(true, 0, hero);
    for (size_t k = 0; k < w.armies.size(); ++k) {
        const world::Army& c = w.armies[k];
        if (k == army || !c.ai.enabled || c.mind.beaten_mark) continue;
        see(false, k, c.tile(m));
    }
    return out;
}

void armies_snap(playthrough::Game& g) {
    if (!g.snap_due) return;
    g.snap_due = false;
    drain_plans(g);
    for (world::Army& a : g.world.armies) {
        if (!a.ai.enabled || a.mind.facing_none || a.patrol_radius < 1 || a.mind.standing) continue;
        a.idle_offset = g.rng.random(3000);
        a.mind.idle_rolls += 1;
    }
}

void set_idle_offsets(playthrough::Game& g, const std::vector<int32_t>& values) {
    auto give = [&](world::Army& a) {
        if (a.id != 0 && size_t{a.id} - 1 < values.size()) a.idle_offset = values[a.id - 1];
    };
    for (world::Army& a : g.world.armies) give(a);
    for (world::Army& a : g.world.inactive) give(a);
    for (Respawn& r : g.world.respawns) give(r.army);
}

void insert_army(playthrough::Game& g, world::Army a) {
    auto& list = g.world.armies;
    const auto at = std::find_if(list.begin(), list.end(), [&](const world::Army& o) { return o.id > a.id; });
    const size_t pos = static_cast<size_t>(at - list.begin());
    list.insert(at, std::move(a));
    if (g.foe)
        if (auto* f = std::get_if<playthrough::ArmyFoe>(&*g.foe); f && f->army >= pos) f->army += 1;
}

void mark_dirty(std::vector<world::Army>& armies, uint32_t uid) {
    for (world::Army& a : armies) {
        if (a.uid == uid) a.mind.clean.clear();
        else a.mind.clean.erase(uid);
    }
}

Side army_side(const playthrough::Game& g, size_t army, int mode) {
    const world::Army& a = g.world.armies.at(army);
    Side s;
    s.defence = a.mind.defence;
    s.strength_bd = a.mind.strength_bd;
    for (size_t k = 0; k < a.troops.size(); ++k) {
        const world::Troop& t = a.troops[k];
        if (t.died_at || (mode == 1 && t.unpaid)) continue;
        s.units.push_back(playthrough::troop_unit_stats(*g.content, t));
        s.troops.push_back(k);
    }
    return s;
}

namespace {

std::string_view trimmed(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string army_name(std::string_view name) {
    name = trimmed(name);
    if (name.empty()) return std::string(i18n::tr_in(i18n::lang(), "An army"));
    return std::string(name);
}

std::string building_name(const world::Location& l) {
    if (std::string_view t = trimmed(l.name); !t.empty()) return std::string(t);
    const std::string label = search::unicode::lower(world::label(l.kind));
    if (i18n::lang() == i18n::Lang::Russian) return label;
    return "a " + label;
}

}  // namespace rules::ai
