// Stamping a tick's events with the slice they arose in, and holding them
// back until the walk on screen has reached that slice.
#include <algorithm>

#include "game/rules/playthrough/game.hpp"

namespace rules::playthrough {

namespace {

template <class T>
std::vector<T> release(std::vector<std::pair<uint64_t, T>>& held, bool playing, uint64_t now) {
    std::vector<T> out;
    std::vector<std::pair<uint64_t, T>> kept;
    for (auto& [stamp, v] : held) {
        if (playing && stamp >= now) kept.emplace_back(stamp, std::move(v));
        else out.push_back(std::move(v));
    }
    held = std::move(kept);
    return out;
}

}  // namespace

bool halting(const Event& e) {
    if (std::holds_alternative<EventSpell>(e)) return true;
    const auto* s = std::get_if<ScriptEvent>(&e);
    if (!s) return false;
    const events::EventOutcome& o = s->outcome;
    if (const auto* f = std::get_if<events::Fired>(&o)) return f->message;
    return std::holds_alternative<events::UnitsLost>(o) || std::holds_alternative<events::Question>(o) ||
           std::holds_alternative<events::Victory>(o) || std::holds_alternative<events::Defeat>(o);
}

bool any_halting(const std::vector<Event>& events) {
    return std::any_of(events.begin(), events.end(), [](const Event& e) { return halting(e); });
}

std::vector<Stamped> Game::stamp_last(std::vector<Event> events) {
    auto marks = std::exchange(stamp_marks, {});
    std::vector<Stamped> out;
    out.reserve(events.size());
    size_t m = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        while (m < marks.size() && marks[m].second <= i) ++m;
        out.emplace_back(m < marks.size() ? marks[m].first : stretches, std::move(events[i]));
    }
    return out;
}

bool Game::step_playing() const {
    if (!(since_step < 0.15f)) return false;
    if (hero_glide && hero_glide->to == pos) return true;
    for (const world::Army& a : world.armies)
        if (!a.walk.points.empty() && a.walk.points.back() == a.pos) return true;
    return false;
}

std::vector<Event> Game::tick_shown_within(const Budget& budget, float seconds) {
    const size_t shown_before = revealed.size();
    for (Stamped& s : stamp_last(tick_within(budget, seconds))) held.push_back(std::move(s));
    for (size_t i = shown_before; i < revealed.size(); ++i)
        held_revealed.emplace_back(stretches, std::move(revealed[i]));
    revealed.resize(std::min(revealed.size(), shown_before));

    const bool playing = step_playing();
    std::vector<Event> out = release(held, playing, stretches);
    for (Shown& s : release(held_revealed, playing, stretches)) revealed.push_back(std::move(s));
    return out;
}

}  // namespace rules::playthrough
