// The engine's step and the player's commands: which event opens, when a
// step stops, and what a command runs afterwards.
#include <algorithm>

#include "game/rules/events/engine.hpp"
#include "game/rules/events/pass_cap.hpp"
#include "game/rules/events/world.hpp"

namespace rules::events {

namespace {

bool same_place(const std::optional<Place>& a, const Place& b) { return a && *a == b; }

}  // namespace

std::vector<EventOutcome> EventEngine::tick(EventWorld& w) {
    const auto p = w.place();
    if (!p) {
        last_place.reset();
    } else if (!same_place(last_place, *p)) {
        last_place = *p;
        fresh_visit = std::holds_alternative<AtBuilding>(*p);
    }
    std::vector<EventOutcome> out;
    run(w, out);
    return out;
}

void EventEngine::correct_confirm(std::uint16_t n) {
    const qm::qmm::Event& e = events[n - 1];
    if (e.conditions.confirm_question != 0 && e.question.empty() && e.message.empty()) set_event_field(n, 76, 0);
}

void EventEngine::run(EventWorld& w, std::vector<EventOutcome>& out) {
    if (halted) {
        halted = false;
        return;
    }
    if (!pending && !window && !ended) {
        const std::uint32_t cap = pass_cap();
        for (std::uint32_t pass = 0;; ++pass) {
            if (pass == cap) {
                out.push_back(LoopGuard{});
                break;
            }
            const auto deferred = std::exchange(chain, std::nullopt);
            if (deferred && *deferred >= 1 && *deferred <= events.size()) {
                open(*deferred, w, out, 1);
                if (std::exchange(halted, false)) return;
                if (std::exchange(paused, false)) return;
                if (!chain) return;
            } else {
                const std::optional<std::uint16_t> chosen = next_to_open(w);
                if (!chosen) break;
                correct_confirm(*chosen);
                open(*chosen, w, out, 0);
                if (std::exchange(halted, false)) return;
                if (std::exchange(paused, false)) return;
            }
            if (pending || ended || window) break;
        }
    }
    if (pending || window || ended) return;
    const std::uint64_t now = w.now();
    for (EventState& s : state)
        if (s.last_fired && *s.last_fired > now) s.last_fired = now;
    fresh_visit = false;
    meeting.reset();
}

void EventEngine::open(std::uint16_t n, EventWorld& w, std::vector<EventOutcome>& out, std::uint32_t depth) {
    const qm::qmm::Event& e = events[n - 1];
    if (e.conditions.confirm_question != 0) {
        pending = n;
        out.push_back(Question{n});
        if (meeting && e.conditions.meet_army != 0 && e.conditions.meet_army == *meeting)
            out.push_back(MeetingArmy{n, *meeting});
        return;
    }
    if (show(n, w, out)) return;
    finish(n, w, out, depth);
}

void EventEngine::continue_after(EventWorld& w, std::vector<EventOutcome>& out) {
    const bool was_paused = std::exchange(paused, false);
    const bool was_chained = std::exchange(chained, false);
    if (was_paused || (was_chained && !chain)) return;
    run(w, out);
}

std::vector<EventOutcome> EventEngine::force(EventWorld& w, std::uint16_t n) {
    std::vector<EventOutcome> out;
    if (n == 0 || n > events.size() || pending || ended || window) return out;
    chained = false;
    correct_confirm(n);
    open(n, w, out, 0);
    continue_after(w, out);
    return out;
}

std::vector<EventOutcome> EventEngine::answer(EventWorld& w, bool yes) {
    std::vector<EventOutcome> out;
    const auto q = std::exchange(pending, std::nullopt);
    if (!q) return out;
    chained = false;
    if (yes) {
        const std::uint8_t repeat = events[*q - 1].results.repeat_after_yes;
        set_event_field(*q, 76, 0);
        set_event_field(*q, 141, repeat ^ 1);
        set_event_field(*q, 76, 1);
        if (!events[*q - 1].message.empty()) {
            if (!show(*q, w, out)) finish(*q, w, out, 0);
        } else {
            out.push_back(Fired{*q, false});
            finish(*q, w, out, 0);
        }
    } else {
        EventState& s = state[*q - 1];
        s.answer = Answer::No;
        s.odd_answer.reset();
        s.last_fired = w.now() + 1;
        ++s.times;
        out.push_back(Declined{*q});
    }
    continue_after(w, out);
    return out;
}

std::vector<EventOutcome> EventEngine::take(EventWorld& w, std::uint16_t n) {
    std::vector<EventOutcome> out;
    if (pending || ended || window) return out;
    const auto offers = hall(w);
    if (std::find(offers.begin(), offers.end(), n) == offers.end()) return out;
    chained = false;
    correct_confirm(n);
    open(n, w, out, 0);
    continue_after(w, out);
    return out;
}

std::vector<EventOutcome> EventEngine::window_closed(EventWorld& w) {
    std::vector<EventOutcome> out;
    const auto n = std::exchange(window, std::nullopt);
    if (!n) return out;
    chained = false;
    if (!ended) finish(*n, w, out, 0);
    continue_after(w, out);
    return out;
}

std::vector<std::uint16_t> EventEngine::hall(EventWorld& w) const {
    std::vector<std::uint16_t> out;
    const auto p = w.place();
    if (!p || !std::holds_alternative<AtBuilding>(*p) || all_on_visit.contains(*p)) return out;
    for (std::uint16_t n : events_at(*p)) {
        const std::uint8_t kind = events[n - 1].kind;
        if ((kind == 3 || kind == 4) && opens(n, w)) out.push_back(n);
    }
    return out;
}

}  // namespace rules::events
