// The six tabs of the chosen event's pane, each writing into the frame's
// working copy of the event through the form's rows.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "formats/qm/qmm/event.hpp"
#include "ui/screens/editor/events/events.hpp"
#include "ui/screens/editor/form/form.hpp"

namespace ui::editor::events::tabs {

// What the tabs read besides the copy; the option lists are made once a frame
// and only when a row asks.
class Ctx {
public:
    Ctx(EventsState& state, const qm::qmm::Scenario& s, const ::editor::palette::Names& names, uint16_t event)
        : state(state), s(s), names(names), event(event) {}
    EventsState& state;
    const qm::qmm::Scenario& s;
    const ::editor::palette::Names& names;
    uint16_t event;

    const form::Options& events() const;
    const form::Options& armies() const;
    const form::Options& units() const;
    const form::Options& named() const;
    const form::Options& artefacts() const;
    const form::Options& spells() const;
    const form::Options& buildings() const;
    const form::Options& fields() const;

private:
    mutable std::optional<form::Options> events_, armies_, units_, named_, artefacts_, spells_, buildings_, fields_;
};

// A row of two or three pickers over record values of one type.
template <class T, size_t N>
void picks(form::Form& f, std::string_view key, std::array<T*, N> values, std::array<const form::Options*, N> options,
           std::array<float, N> weights) {
    std::array<int64_t, N> v{};
    std::array<form::Column, N> cols{};
    for (size_t i = 0; i < N; ++i) {
        v[i] = int64_t(*values[i]);
        cols[i] = {&v[i], options[i], weights[i]};
    }
    f.pick_row(key, cols);
    for (size_t i = 0; i < N; ++i)
        if (v[i] != int64_t(*values[i]) && v[i] >= 0 && v[i] <= int64_t(std::numeric_limits<T>::max()))
            *values[i] = T(v[i]);
}

// A checkbox row whose change sets the check field and marks "{key}c", then
// the row of the two linked events.
void event_pair(form::Form& f, const Ctx& c, std::string_view key, std::string_view label, uint8_t& check,
                std::array<uint16_t, 2>& events);
// Four byte values as two rows of two pickers: keys k and k + "b".
void four_picks(form::Form& f, std::string_view key, std::array<uint8_t, 4>& values, const form::Options& options);

void event_and_player(form::Form& f, qm::qmm::Event& e, const Ctx& c);
void event_and_heroes(form::Form& f, qm::qmm::Event& e, const Ctx& c);
void result1(form::Form& f, qm::qmm::Event& e, const Ctx& c);
std::optional<EventsAction> result2(form::Form& f, qm::qmm::Event& e, const Ctx& c);
std::optional<EventsAction> places(form::Form& f, const Ctx& c);
void hearthmend(form::Form& f, qm::qmm::Event& e, const Ctx& c);

}  // namespace ui::editor::events::tabs
