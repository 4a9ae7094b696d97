#include "game/rules/ai/goals/follow.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "game/rules/ai/move.hpp"
#include "game/rules/playthrough/game.hpp"

namespace rules::ai::goals {

namespace {

using world::CellXY;

bool near(map::Cell a, map::Cell b) { return std::abs(a.first - b.first) <= 1 && std::abs(a.second - b.second) <= 1; }

std::optional<map::Cell> army_cell(const playthrough::Game& g, uint8_t id) {
    for (const world::Army& a : g.world.armies)
        if (a.id == id) return a.tile(g.world.tiles());
    return std::nullopt;
}

std::optional<map::Cell> target_cell(const playthrough::Game& g, const GoalTarget& t, const HeroSpots& spots) {
    if (std::holds_alternative<HeroTarget>(t)) return spots.hero;
    return army_cell(g, std::get<ArmyTarget>(t).id);
}

std::vector<CellXY> route(const playthrough::Game& g, const world::Army& a, map::Cell from, map::Cell to) {
    const map::TileMap& m = g.world.tiles();
    map::Path p;
    if (a.ship) {
        p = m.path_by(from, to, ROUTE_LIMIT, [&](int32_t, int32_t, int32_t x, int32_t y) -> std::optional<uint16_t> {
            if (!m.inside(x, y)) return std::nullopt;
            const uint16_t c = m.water[m.index(x, y)];
            if (c == 0) return std::nullopt;
            return c;
        });
    } else {
        p = m.path_where(from, to, ROUTE_LIMIT, [](int32_t, int32_t) { return true; });
    }
    std::vector<CellXY> out;
    out.reserve(p.size());
    for (map::Cell c : p) out.push_back({c.first, c.second});
    return out;
}

}  // namespace

void drop_goal(std::vector<world::Army>& armies, size_t army) {
    world::Army& a = armies.at(army);
    a.mind.goal.reset();
    a.mind.countdown = 0;
    a.path.clear();
}

namespace {

// The strides of the army's path from its cell on, written from `at`.
void write_strides(const map::TileMap& m, world::Army& a, size_t at) {
    if (a.mind.strides.size() < at + a.path.size() + 1) a.mind.strides.resize(at + a.path.size() + 1, 0);
    const bool square = m.grid == map::Grid::Square;
    const map::Cell here = a.tile(m);
    CellXY prev{here.first, here.second};
    for (size_t i = 0; i < a.path.size(); ++i) {
        a.mind.strides[at + i] = !square || a.path[i][0] == prev[0] || a.path[i][1] == prev[1] ? 2 : 3;
        prev = a.path[i];
    }
}

}  // namespace

void set_goal_path(playthrough::Game& g, size_t army, std::vector<CellXY> path) {
    world::Army& a = g.world.armies.at(army);
    a.mind.no_path = false;
    a.mind.walked = 0;
    a.path = std::move(path);
    write_strides(g.world.tiles(), a, 0);
}

void rebuild_strides(const map::TileMap& m, world::Army& a) {
    a.mind.strides.clear();
    // The cells walked lie before the rest of the route; a count no route
    // reaches (from an edited save) leaves the list empty, which prices the
    // same as zeros.
    const size_t walked = static_cast<size_t>(std::max(a.mind.walked, 0));
    if (a.path.empty() || walked > 65536 || a.path.size() > 65536) return;
    write_strides(m, a, walked);
}

void queue_arrival(playthrough::Game& g, size_t army, std::pair<int32_t, int32_t> cell,
                   std::optional<uint16_t> building) {
    if (!g.has_story()) return;
    playthrough::Arrival a;
    a.x = static_cast<uint32_t>(cell.first);
    a.y = static_cast<uint32_t>(cell.second);
    a.minute = g.now();
    a.building = building;
    a.army = g.world.armies.at(army).id;
    g.arrivals.push_back(a);
}

void follow_goal(playthrough::Game& g, size_t army, const HeroSpots& spots) {
    world::Army& a = g.world.armies.at(army);
    if (!a.mind.goal) return;
    ArmyGoal goal = *a.mind.goal;
    const map::TileMap& m = g.world.tiles();
    const map::Cell cell = a.tile(m);
    std::optional<map::Cell> target;
    bool arrived = false;
    if (auto* go = std::get_if<GoTo>(&goal.goal)) {
        if (m.inside(go->cell[0], go->cell[1])) target = map::Cell{go->cell[0], go->cell[1]};
    } else if (auto* b = std::get_if<GoToBuilding>(&goal.goal)) {
        for (const world::Location& l : g.world.locations)
            if (l.id == b->id) {
                target = map::Cell{l.tile[0], l.tile[1]};
                break;
            }
    } else if (auto* f = std::get_if<Follow>(&goal.goal)) {
        target = target_cell(g, f->target, spots);
    } else if (auto* at = std::get_if<Attack>(&goal.goal)) {
        target = target_cell(g, at->target, spots);
    } else if (auto* p = std::get_if<Patrol>(&goal.goal)) {
        if (goal.leg < p->points.size()) target = map::Cell{p->points[goal.leg][0], p->points[goal.leg][1]};
    }
    if (!target) {
        drop_goal(g.world.armies, army);
        return;
    }
    const bool chasing = std::holds_alternative<Follow>(goal.goal) || std::holds_alternative<Attack>(goal.goal);
    if (std::holds_alternative<GoTo>(goal.goal)) {
        arrived = cell == *target;
        if (arrived && !goal.done) queue_arrival(g, army, cell, std::nullopt);
        goal.done = arrived;
    } else if (auto* b = std::get_if<GoToBuilding>(&goal.goal)) {
        auto l = g.world.location_covering(cell.first, cell.second);
        arrived = l && *l < g.world.locations.size() && g.world.locations[*l].id == b->id;
        if (arrived && !goal.done) queue_arrival(g, army, cell, b->id);
        goal.done = arrived;
    } else if (auto* p = std::get_if<Patrol>(&goal.goal)) {
        if (cell == *target) {
            queue_arrival(g, army, cell, std::nullopt);
            const uint64_t n = std::max<uint64_t>(p->points.size(), 1);
            bool moved = false;
            for (uint64_t k = 0; k < n; ++k) {
                goal.leg = (goal.leg + 1) % n;
                const map::Cell next{p->points[goal.leg][0], p->points[goal.leg][1]};
                if (next != cell) {
                    target = next;
                    moved = true;
                    break;
                }
            }
            if (!moved) target = cell;
            goal.done = true;
        } else {
            goal.done = false;
        }
    } else {
        goal.done = false;
    }
    a.mind.goal = goal;
    if (cell == *target || arrived || (chasing && near(cell, *target))) {
        set_goal_path(g, army, {});
        return;
    }
    if (!a.path.empty() && a.path.back() == CellXY{target->first, target->second} &&
        near(cell, {a.path.front()[0], a.path.front()[1]}))
        return;
    std::vector<CellXY> r = route(g, a, cell, *target);
    if (r.empty()) drop_goal(g.world.armies, army);
    else set_goal_path(g, army, std::move(r));
}

}  // namespace rules::ai::goals

namespace rules::ai {

void ai_wander(playthrough::Game& g, size_t army) {
    world::Army& a = g.world.armies.at(army);
    const map::TileMap& m = g.world.tiles();
    int32_t lo_x = 0, lo_y = 0, nx = std::max(m.width, 0), ny = std::max(m.height, 0);
    if (a.patrols) {
        const world::CellXY c = a.box_centre ? *a.box_centre : a.post;
        const int32_t r = a.patrol_radius;
        lo_x = std::max(c[0] - r, 0);
        lo_y = std::max(c[1] - r, 0);
        nx = std::max(std::min(m.width - 1, c[0] + r) - lo_x + 1, 0);
        ny = std::max(std::min(m.height - 1, c[1] + r) - lo_y + 1, 0);
    }
    const map::Cell here = a.tile(m);
    for (auto& p : a.mind.wander) {
        const int32_t x = g.rng.random(nx);
        const int32_t y = g.rng.random(ny);
        p = {lo_x + x, lo_y + y};
        if (p[0] == here.first && p[1] == here.second) p[0] = 0;
    }
}

}  // namespace rules::ai
