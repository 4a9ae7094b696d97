// Real time into game time: the tick turns a frame's seconds into slices,
// each a hero step, a wait slice or passed time, and hands the world's work
// of a slice to run_pause under the frame's budget.
#include <algorithm>
#include <cmath>

#include "core/frame_probe/frame_probe.hpp"
#include "core/diag/panic.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/hook.hpp"

namespace rules::playthrough {

namespace {

constexpr float SLICE = 0.15f;

// A shown message or a question: it holds the noon and ends a reading in a wait.
bool message_or_question(const std::vector<Event>& events) {
    for (const Event& e : events) {
        const auto* s = std::get_if<ScriptEvent>(&e);
        if (!s) continue;
        if (const auto* f = std::get_if<events::Fired>(&s->outcome); f && f->message) return true;
        if (std::holds_alternative<events::Question>(s->outcome)) return true;
    }
    return false;
}

CellPair pair_of(map::Cell c) { return {c.first, c.second}; }

}  // namespace

bool message_held(const std::vector<Event>& events) { return message_or_question(events); }

void Game::start_stretch(double minutes) {
    since_step = 0.0f;
    asks = 0;
    ++stretches;
    const float allowance = static_cast<float>(minutes);
    for (world::Army& a : world.armies) {
        a.walk.points.assign(1, a.pos);
        a.walk.minutes.clear();
        a.walk.banked = std::min(allowance + a.budget, 200.0f);
        a.working = false;
        a.mind.verdict.reset();
    }
}

double Game::step_minutes(CellPair from, CellPair to, bool noclip) const {
    const map::TileMap& m = world.tiles();
    const uint32_t base = speed_set ? *speed_set : (archetype == 3 ? 4u : 5u);
    double cost = 0.0;
    // A fresh start's first step costs what the start cell gave, aboard too.
    const std::optional<uint32_t> given = step_base ? step_base : next_step_cost;
    if (given && !noclip) {
        cost = *given;
    } else {
        const uint16_t terrain = aboard() ? world.mixed_cost(from[0], from[1]) : m.cost(from[0], from[1]).value_or(0);
        cost = static_cast<double>(base) * terrain;
    }
    const bool diagonal = m.grid == map::Grid::Square && from[0] != to[0] && from[1] != to[1];
    const double factor = diagonal ? 3.0 : 2.0;
    const uint32_t speed = cheats.speed;
    const double divisor = speed == 0 ? 1.0 : speed > 20 ? 20.0 : speed;
    return std::max(factor * cost * 0.5 / divisor, 0.0);
}

uint64_t Game::minutes_left() const {
    if (path.empty()) return 0;
    double sum = 0.0;
    const map::Cell start = tile();
    CellPair at{start.first, start.second};
    // The whole path costed by terrain: the step just begun does not count apart.
    Game& self = const_cast<Game&>(*this);
    const std::optional<uint32_t> base = std::exchange(self.step_base, std::nullopt);
    const std::optional<uint32_t> first = std::exchange(self.next_step_cost, std::nullopt);
    for (const CellPair& next : path) {
        sum += step_minutes(at, next, false);
        at = next;
    }
    self.step_base = base;
    self.next_step_cost = first;
    return static_cast<uint64_t>(std::llround(sum));
}

bool Game::zero_time_next() {
    if (path.empty()) return false;
    CellPair next = path.front();
    const Chase c = chase();
    if (c.kind == ChaseKind::NewRoute) {
        if (c.path.empty()) return false;
        next = c.path.front();
    } else if (c.kind != ChaseKind::Nothing) {
        return true;
    }
    const StepContact s = step_contact(next[0], next[1]);
    return s.kind == ContactKind::Army || s.kind == ContactKind::Garrison;
}

void Game::finish_pause() {
    if (!pause) return;
    const Budget yes = [] { return true; };
    for (Stamped& s : stamp_last(tick_within(yes, 0.0f))) finished_events.push_back(std::move(s));
}

std::vector<Event> Game::tick_within(const Budget& budget, float seconds) {
    // The game's own commands while it runs: the actions it calls (looking
    // around, entering) nest inside this scope and are not recorded.
    recording::hook::EngineScope engine;
    // An input the engine records here without a stamp of its own is placed
    // at this tick, not at the player's last command.
    recording::hook::HOOK.with_borrow_mut([&](recording::hook::Hook& h) { h.stamp = {stretches, asks}; });
    uint32_t count = asks;
    const Budget ask = [&] {
        if (stop_ask && count == *stop_ask) return false;
        if (!budget()) return false;
        ++count;
        return true;
    };

    std::vector<Event> result;
    stamp_marks.clear();
    for (Stamped& s : std::exchange(finished_events, {})) {
        result.push_back(std::move(s.second));
        stamp_marks.emplace_back(s.first, result.size());
    }
    bool finish = true;  // false: leave the walk state as it is
    if (any_halting(result)) {
        asks = count;
        return result;
    }
    met_this_tick = false;

    if (!pause) {
        since_step += seconds * walk_pace;
        if (foe) {
            step_elapsed = 0.0f;
            end_reading(result);
            wait_ticks = 0;
            endless_wait.reset();
            asks = count;
            return result;
        }
        if (path.empty() && wait_ticks == 0) {
            step_elapsed = 0.0f;
            asks = count;
            return result;
        }
        step_elapsed += seconds * walk_pace;
        frame_probe::time(frame_probe::Stage::snap, [&] { armies_snap(); });
        snapped = false;
    }

    bool stop = false;
    while (true) {
        const map::Cell noted = tile();
        std::vector<Event> ev;
        std::optional<SliceEnd> r;
        if (pause) {
            r = run_pause(ask, ev);
        } else {
            if (step_elapsed < SLICE || (path.empty() && wait_ticks == 0)) break;
            if (zero_step && *zero_step == stretches + 1 && !zero_time_next()) break;
            step_elapsed -= SLICE;
            if (path.empty()) {
                if (endless_wait) ++*endless_wait;
                else --wait_ticks;
                if (reading && reading_steps > 0) --reading_steps;
                walk_flags[1] = true;
                hero_glide.reset();
                stretch_minutes = 30.0f;
                start_stretch(30.0);
                begin_slice(STAND, ev, 30.0);
                r = run_pause(ask, ev);
            } else {
                walk_flags[0] = true;
                const Chase c = frame_probe::time(frame_probe::Stage::route, [&] { return chase(); });
                if (c.kind == ChaseKind::Gone || c.kind == ChaseKind::NoRoute) {
                    stop = true;
                    break;
                }
                if (c.kind == ChaseKind::NewRoute) path = c.path;
                if (path.empty()) {
                    stop = true;
                    break;
                }
                const CellPair b = path.front();
                const CellPair a = pair_of(tile());
                const map::TileMap& m = world.tiles();
                step_flag = false;
                if (cheats.noclip && path.size() >= 2) {
                    path.erase(path.begin());
                    const std::array<float, 2> from = pos;
                    const map::Point centre = m.center(b[0], b[1]);
                    pos = {centre.first, centre.second};
                    location.reset();
                    bridge_stood_on.reset();
                    step_base.reset();
                    next_step_cost.reset();
                    frame_probe::time(frame_probe::Stage::look, [&] { look_around(); });
                    facing = CellPair{b[0] - a[0], b[1] - a[1]};
                    hero_glide = Glide{from, pos};
                    step_from = a;
                    const double minutes = step_minutes(a, b, true);
                    stretch_minutes = static_cast<float>(minutes);
                    start_stretch(minutes);
                    begin_slice(NOCLIP_STEP, ev, minutes);
                    r = run_pause(ask, ev);
                } else {
                    const StepContact sc = step_contact(b[0], b[1]);
                    const auto stop_for_foe = [&] {
                        snapped = true;
                        path.clear();
                        goal.reset();
                        talk_to.reset();
                        back_to = a;
                    };
                    if (sc.kind == ContactKind::Army) {
                        foe = ArmyFoe{sc.index};
                        stop_for_foe();
                        point_zeroed = true;
                        meet_as(Encounter{sc.index}, ev, true);
                        r = SliceEnd{true, false};
                    } else if (sc.kind == ContactKind::Garrison) {
                        foe = GarrisonFoe{sc.index};
                        stop_for_foe();
                        ev.push_back(Arrived{sc.index});
                        r = SliceEnd{true, false};
                    } else {
                        if (sc.kind == ContactKind::Entry &&
                            !std::holds_alternative<world::PlayerOwner>(world.locations.at(sc.index).owner)) {
                            capture(sc.index);
                            ev.push_back(Captured{sc.index});
                            if (has_story()) {
                                std::vector<Event> story =
                                    story_events("building_captured", world.locations[sc.index].id);
                                ev.insert(ev.end(), story.begin(), story.end());
                            }
                        }
                        // Coming ashore cuts the route to this last step.
                        if (aboard()) {
                            const auto from_yard = world.location_covering(a[0], a[1]);
                            const auto to_yard = world.location_covering(b[0], b[1]);
                            const bool same_yard = from_yard && from_yard == to_yard &&
                                                   world.locations[*from_yard].kind == world::LocationKind::Shipyard;
                            const uint8_t code = m.inside(b[0], b[1]) ? m.surface(b[0], b[1]) : 0;
                            if (!same_yard && ((m.inside(b[0], b[1]) && code >= 3 && code <= 15) || to_yard))
                                land_ship(a[0], a[1]);
                        }
                        const double minutes = step_minutes(a, b, false);
                        next_step_cost.reset();
                        path.erase(path.begin());
                        const std::array<float, 2> from = pos;
                        const map::Point centre = m.center(b[0], b[1]);
                        pos = {centre.first, centre.second};
                        move_to_cell(a[0], a[1], b[0], b[1]);
                        point_zeroed = false;
                        frame_probe::time(frame_probe::Stage::look, [&] { look_around(); });
                        facing = CellPair{b[0] - a[0], b[1] - a[1]};
                        bridge_stood_on.reset();
                        if (auto l = world.location_covering(b[0], b[1]);
                            l && world::is_bridge(world.locations.at(*l).kind) && click_buildings[1] != uint64_t{*l})
                            bridge_stood_on = *l;
                        hero_glide = Glide{from, pos};
                        step_from = a;
                        back_to = a;
                        stretch_minutes = static_cast<float>(minutes);
                        start_stretch(minutes);
                        begin_slice(STEP, ev, minutes);
                        r = run_pause(ask, ev);
                    }
                }
            }
        }

        if (!r) {
            finish = false;
            break;
        }
        bool go_on = r->go_on;
        if (!r->stepped) {
            if (!endless_wait &&
                std::any_of(ev.begin(), ev.end(), [](const Event& e) { return std::holds_alternative<DayReport>(e); }))
                go_on = false;
            if (reading) {
                if (wait_ticks > 0 && reading_steps > 0 && !foe) {
                    if (message_or_question(ev)) end_reading(ev);
                } else {
                    end_reading(ev);
                }
            }
        } else if (has_story() && tile() != noted) {
            const map::Cell c = tile();
            std::vector<Event> story = story_events("hero_enters", (int64_t{c.second} << 32) | uint32_t(c.first));
            ev.insert(ev.end(), story.begin(), story.end());
        }
        const bool halt = go_on && any_halting(ev);
        result.insert(result.end(), std::make_move_iterator(ev.begin()), std::make_move_iterator(ev.end()));
        stamp_marks.emplace_back(stretches, result.size());
        if (go_on && !halt) continue;
        if (halt && r->stepped) {
            goal.reset();
            talk_to.reset();
            const map::Cell c = tile();
            move_to_cell(c.first, c.second, c.first, c.second);
            bridge_stood_on.reset();
            if (auto l = world.location_covering(c.first, c.second);
                l && world::is_bridge(world.locations.at(*l).kind) && click_buildings[1] != uint64_t{*l})
                bridge_stood_on = *l;
            if (location && click_buildings[0] == *location) waiting_entry = *location;
        }
        stop = true;
        break;
    }

    if (finish) {
        if (stop) {
            path.clear();
            if (!reading && (!endless_wait || foe)) wait_ticks = 0;
        }
        const std::array<bool, 2> flags = std::exchange(walk_flags, {});
        if (flags[0] && path.empty() && !snapped) snap_due = true;
        if (flags[1] && wait_ticks == 0 && !snapped) snap_due = true;
        if (path.empty() && wait_ticks == 0) {
            step_elapsed = 0.0f;
            endless_wait.reset();
        }
    }
    asks = count;
    return result;
}

void Game::pass_time(std::vector<Event>& events, double minutes) {
    hero_glide.reset();
    double remaining = std::max(minutes, 0.0);
    stretch_minutes = static_cast<float>(remaining);
    start_stretch(remaining);
    const Budget yes = [] { return true; };
    // Zero minutes still run one empty slice: the world's work of the moment.
    do {
        const double slice = std::min(remaining, 30.0);
        std::vector<Event> ev;
        begin_slice(PASS, ev, slice);
        if (!run_pause(yes, ev)) diag::panic("an unbounded run ends");
        events.insert(events.end(), std::make_move_iterator(ev.begin()), std::make_move_iterator(ev.end()));
        remaining -= slice;
    } while (remaining > 0.0);
}

std::vector<Event> Game::wait(uint32_t hours) {
    std::vector<Event> out;
    if (foe) return out;
    path.clear();
    goal.reset();
    talk_to.reset();
    endless_wait.reset();
    // A reading ends as a stop ends it: broken off, said, and the event
    // spells it held back land first.
    if (reading) {
        end_reading(out, true);
        wait_ticks = 0;
    }
    step_elapsed = 0.0f;
    const Budget yes = [] { return true; };
    for (uint64_t i = 0; i < uint64_t{hours} * 2; ++i) {
        hero_glide.reset();
        stretch_minutes = 30.0f;
        start_stretch(30.0);
        std::vector<Event> ev;
        begin_slice(STAND, ev, 30.0);
        const std::optional<SliceEnd> r = run_pause(yes, ev);
        if (!r) diag::panic("an unbounded run ends");
        out.insert(out.end(), std::make_move_iterator(ev.begin()), std::make_move_iterator(ev.end()));
        if (!r->go_on) break;
    }
    snap_due = true;
    armies_snap();
    return out;
}

void Game::begin_wait(uint32_t hours) {
    auto recorded = recording::actions::scope(*this, recording::actions::BeginWait{hours});
    finish_pause();
    if (foe) return;
    path.clear();
    goal.reset();
    talk_to.reset();
    break_reading();
    endless_wait.reset();
    wait_ticks = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{hours} * 2, UINT32_MAX));
}

void Game::begin_endless_wait() {
    auto recorded = recording::actions::scope(*this, recording::actions::BeginEndlessWait{});
    if (foe) return;
    begin_wait(0);
    wait_ticks = 1;
    endless_wait = 0;
}

void Game::end_endless_wait() {
    auto recorded = recording::actions::scope(*this, recording::actions::EndEndlessWait{});
    const std::optional<uint32_t> was = std::exchange(endless_wait, std::nullopt);
    if (was && *was >= 1) {
        step_elapsed = 0.0f;
        snap_due = true;
    }
}

void Game::cut_wait() {
    auto recorded = recording::actions::scope(*this, recording::actions::CutWait{});
    if (wait_ticks == 0 || reading) return;
    endless_wait.reset();
    wait_ticks = 1;
}

void Game::stop_walk() {
    auto recorded = recording::actions::scope(*this, recording::actions::StopWalk{});
    if (path.size() > 1) path.resize(1);
}

int32_t Game::event_chord() {
    auto recorded = recording::actions::scope(*this, recording::actions::EventChord{});
    return rng.random(3);
}

}  // namespace rules::playthrough
