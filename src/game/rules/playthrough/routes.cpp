// The hero's routes: which cells a route may pass, what a step costs, the
// chase of the army walked to, travel times, and where the walkers are drawn.
#include <algorithm>
#include <cmath>

#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/actions.hpp"

namespace rules::playthrough {

namespace {

std::optional<uint64_t> widen(std::optional<uint32_t> v) {
    if (!v) return std::nullopt;
    return uint64_t{*v};
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

bool Game::set_destination(int32_t column, int32_t row) {
    auto recorded = recording::actions::scope(*this, recording::actions::SetDestination{column, row});
    finish_pause();
    Path route = plan(column, row);
    if (route.empty()) return false;
    talk_to.reset();
    if (!world.location_at(column, row)) {
        const map::TileMap& m = world.tiles();
        for (const world::Army& a : world.armies)
            if (a.tile(m) == map::Cell{column, row}) {
                talk_to = a.uid;
                break;
            }
    }
    const map::Cell hero = tile();
    click_buildings = {widen(world.location_covering(column, row)),
                       widen(world.location_covering(hero.first, hero.second))};
    path = std::move(route);
    goal = CellPair{column, row};
    wait_ticks = 0;
    endless_wait.reset();
    break_reading();
    return true;
}

Game::Path Game::plan(int32_t column, int32_t row) const {
    if (!can_target(column, row)) return {};
    const map::TileMap& m = world.tiles();
    std::optional<uint32_t> uid;
    for (const world::Army& a : world.armies)
        if (a.tile(m) == map::Cell{column, row}) {
            uid = a.uid;
            break;
        }
    const map::Cell hero = tile();
    const std::array<std::optional<uint64_t>, 2> skip{widen(world.location_covering(column, row)),
                                                      widen(world.location_covering(hero.first, hero.second))};
    return plan_from({hero.first, hero.second}, {column, row}, skip, uid.has_value(), uid, true);
}

Game::Path Game::plan_from(CellPair from, CellPair to, std::array<std::optional<uint64_t>, 2> skip, bool army_on_target,
                           std::optional<uint32_t> target_uid, bool force) const {
    const map::TileMap& m = world.tiles();
    if (!m.inside(to[0], to[1])) return {};
    const auto route_of = [&](const map::CellFn& cost, const map::CellFn& gate) -> Path {
        const auto r = m.flood_route(cost, gate, {{to[0], to[1], 0}}, {from[0], from[1]});
        if (!r) return {};
        Path out;
        for (const map::Cell& c : r->path) out.push_back({c.first, c.second});
        return out;
    };
    const std::optional<map::Cell> parked = parked_ship();
    const bool to_ship = parked && *parked == map::Cell{to[0], to[1]};
    const bool sea_costs = aboard() || ship_bought;
    const auto cost_of = [&](int32_t x, int32_t y) -> uint16_t {
        if (to_ship && x == to[0] && y == to[1]) return 1;
        if (!m.inside(x, y)) return 0;
        if (sea_costs) return world.mixed_cost(x, y);
        return m.cost(x, y).value_or(0);
    };
    if (cheats.noclip)
        return route_of([&](int32_t x, int32_t y) -> uint16_t { return std::max<uint16_t>(1, cost_of(x, y)); },
                        [](int32_t, int32_t) -> uint16_t { return 1; });

    bool sailing = false;
    if (aboard()) {
        const auto here = world.location_covering(from[0], from[1]);
        sailing = (here && world::is_bridge(world.locations[*here].kind)) || m.surface(to[0], to[1]) <= 2;
    }

    std::vector<uint8_t> open(m.cell_count(), 1);
    const auto block = [&](int32_t x, int32_t y) {
        if (m.inside(x, y)) open[m.index(x, y)] = 0;
    };
    for (const world::Army& a : world.armies) {
        if (army_on_target && target_uid && a.uid == *target_uid) continue;
        const map::Cell at = a.tile(m);
        const bool guard = a.patrols && a.patrol_radius == 0 && !a.mind.goal;
        if (guard || (map::step_distance(m.grid, at.first, at.second, from[0], from[1]) == 1 && meeting_marked(a.id)))
            block(at.first, at.second);
    }
    using K = world::LocationKind;
    for (size_t i = 0; i < world.locations.size(); ++i) {
        if (skip[0] == i || skip[1] == i) continue;
        const world::Location& l = world.locations[i];
        bool blocks = false;
        switch (l.kind) {
            case K::Castle:
            case K::Fort: blocks = l.attitude < 1; break;
            case K::Ruins: blocks = !std::holds_alternative<world::PlayerOwner>(l.owner); break;
            case K::Camp: blocks = !l.cleared && l.attitude < 1; break;
            case K::StoneBridge:
            case K::WoodenBridge: blocks = sailing; break;
            default: break;
        }
        if (!blocks || l.size[0] < 1) continue;
        const int32_t w = l.size[0], h = l.size[1];
        const int32_t rows = h + (w > h ? 1 : 0);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = l.anchor[0] - (w - 1); c <= l.anchor[0]; ++c) block(c, l.anchor[1] - r);
    }
    const auto pass = [&](int32_t x, int32_t y) -> uint16_t {
        if (!m.inside(x, y) || !fog.inside(x, y)) return 0;
        if (fog.enabled && !fog.explored(x, y)) return 0;
        return open[m.index(x, y)];
    };
    if (force) {
        if (m.inside(from[0], from[1])) open[m.index(from[0], from[1])] = 1;
    } else if (pass(to[0], to[1]) == 0) {
        return {};
    }
    return route_of(cost_of, [&](int32_t x, int32_t y) -> uint16_t { return pass(x, y); });
}

Chase Game::chase() const {
    if (!talk_to || !pursue) return {};
    const map::TileMap& m = world.tiles();
    const world::Army* found = nullptr;
    for (const world::Army& a : world.armies)
        if (a.uid == *talk_to) found = &a;
    if (!found) return {ChaseKind::Gone, {}, {}};
    const map::Cell at = found->tile(m);
    const CellPair cell{at.first, at.second};
    if (!found->working || goal == cell) return {};
    const map::Cell hero = tile();
    Path route = plan_from({hero.first, hero.second}, cell, click_buildings, true, found->uid, false);
    if (route.empty()) return {ChaseKind::NoRoute, {}, {}};
    return {ChaseKind::NewRoute, std::move(route), cell};
}

uint64_t Game::travel_minutes(const Path& route) const {
    const map::TileMap& m = world.tiles();
    const double pace = speed_set ? static_cast<double>(*speed_set) : (archetype == 3 ? 4.0 : 5.0);
    const double s = std::clamp<uint32_t>(cheats.speed, 1, 20);
    const map::Cell start = tile();
    CellPair p{start.first, start.second};
    double sum = 0.0;
    for (const CellPair& q : route) {
        const double cost = aboard() ? world.mixed_cost(p[0], p[1]) : m.cost(p[0], p[1]).value_or(0);
        const double k = m.grid == map::Grid::Square && p[0] != q[0] && p[1] != q[1] ? 1.5 : 1.0;
        sum += cost * pace * k / s;
        p = q;
    }
    return static_cast<uint64_t>(std::llround(sum));
}

bool Game::step_under_way() const { return hero_glide && hero_glide->to == pos && since_step < 0.15f; }

std::optional<std::array<float, 2>> Game::display_heading() const {
    if (step_under_way()) return hero_glide->to;
    if (path.empty()) return std::nullopt;
    const map::Point c = world.tiles().center(path.front()[0], path.front()[1]);
    return std::array<float, 2>{c.first, c.second};
}

std::optional<std::array<float, 2>> Game::standing_heading() const {
    if (!facing) return std::nullopt;
    std::array<float, 2> at = pos;
    if (step_under_way()) {
        const float t = clamp01(since_step / 0.15f);
        at = {hero_glide->from[0] + (hero_glide->to[0] - hero_glide->from[0]) * t,
              hero_glide->from[1] + (hero_glide->to[1] - hero_glide->from[1]) * t};
    }
    const map::TileMap& m = world.tiles();
    const map::Cell c = tile();
    const map::Point here = m.center(c.first, c.second);
    const map::Point there = m.center(c.first + (*facing)[0], c.second + (*facing)[1]);
    return std::array<float, 2>{at[0] + (there.first - here.first), at[1] + (there.second - here.second)};
}

bool Game::hero_hidden() const {
    const map::Cell c = tile();
    map::Cell drawn = c;
    if (step_under_way()) drawn = world.tiles().tile_at(hero_glide->from[0], hero_glide->from[1]);
    return world.location_at(c.first, c.second) && world.location_covering(drawn.first, drawn.second);
}

bool Game::army_hidden(const world::Army& a) const {
    const map::TileMap& m = world.tiles();
    map::Cell c = a.tile(m), drawn = c;
    const auto& w = a.walk.points;
    if (w.size() >= 2 && w.back() == a.pos && since_step < 0.15f) {
        c = m.tile_at(w.back()[0], w.back()[1]);
        drawn = m.tile_at(w[w.size() - 2][0], w[w.size() - 2][1]);
    }
    return world.location_at(c.first, c.second) && world.location_covering(drawn.first, drawn.second);
}

std::array<float, 2> Game::army_display_pos(const world::Army& a) const {
    const world::Walk& w = a.walk;
    if (w.points.empty() || w.points.back() != a.pos || w.minutes.size() + 1 != w.points.size()) return a.pos;
    if (w.minutes.empty()) return a.pos;
    const float t = clamp01(since_step / 0.15f);
    float sum = 0.0f;
    for (float m : w.minutes) sum += m;
    float e = 0.0f;
    for (size_t i = 0; i < w.minutes.size(); ++i) {
        const bool last = i + 1 == w.minutes.size();
        const float f = last ? 1.0f : std::min(e + w.minutes[i] / std::max(sum, 0.001f), 1.0f);
        if (t < f || last) {
            const float u = f <= e ? 1.0f : clamp01((t - e) / (f - e));
            const auto& p0 = w.points[i];
            const auto& p1 = w.points[i + 1];
            return {p0[0] + (p1[0] - p0[0]) * u, p0[1] + (p1[1] - p0[1]) * u};
        }
        e = f;
    }
    return a.pos;
}

std::optional<uint8_t> Game::army_walk_frame(const world::Army& a) const {
    if (a.path.empty()) return std::nullopt;
    const double back = (1.0 - clamp01(since_step / 0.15f)) * stretch_minutes;
    const int64_t tens = static_cast<int64_t>(std::floor((clock.minutes - back) / 10.0));
    return static_cast<uint8_t>(((tens % 4) + 4) % 4 + 3);
}

}  // namespace rules::playthrough
