// The chosen event's pane: its name, the six tabs over a working copy of the
// record, the pane's scrolling and the one "Edit event" command a frame that
// any change becomes; and the "Places" tab, where the event is attached to
// buildings and points.
#include <algorithm>

#include "authoring/editor/events.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/screens/editor/events/tabs.hpp"
#include "ui/screens/editor/form/options.hpp"
#include "ui/screens/editor/look.hpp"

namespace ui::editor::events {

namespace {

using shell::Rect;
namespace cmd = ::editor::command;
using Kind = ::editor::doc::Selection::Kind;

constexpr std::string_view TABS[] = {"Event and player", "Event and heroes", "Result 1",
                                     "Result 2",         "Places",           "Hearthmend"};

// The point's place in the list from its own number byte.
std::optional<uint16_t> point_position(const qm::qmm::Scenario& s, uint8_t id) {
    for (size_t i = 0; i < s.points.size(); ++i)
        if (s.points[i].id == id) return uint16_t(i + 1);
    return std::nullopt;
}

EventsAction attach(const tabs::Ctx& c, ::editor::doc::Selection holder, bool on) {
    if (on) return action::Apply{"", cmd::AttachEvent{holder, c.event}};
    return action::Apply{"", cmd::DetachEvent{holder, c.event}};
}

}  // namespace

namespace tabs {

std::optional<EventsAction> places(form::Form& f, const Ctx& c) {
    const ::editor::events::Places held = ::editor::events::places_of(c.s, c.event);
    std::optional<EventsAction> out;
    // The holders, each with its Detach button, then a picker of the others.
    const auto holders = [&](std::string_view heading, const form::Options& options, const auto& list, Kind kind,
                             std::string_view key, std::string_view prompt) {
        f.section(heading);
        for (size_t i = 0; i < list.size(); ++i) {
            const int64_t v = list[i];
            const std::string* label = form::label_of(options, v);
            f.note(label ? *label : "#" + std::to_string(v), look::TEXT);
            const std::optional<uint16_t> at = kind == Kind::Point ? point_position(c.s, uint8_t(v)) : uint16_t(v);
            if (f.button("Detach", at.has_value()) && at && !out) out = attach(c, {kind, *at}, false);
        }
        form::Options offer{{0, std::string(i18n::tr(prompt))}};
        for (size_t i = 1; i < options.size(); ++i)
            if (std::find(list.begin(), list.end(), options[i].first) == list.end()) offer.push_back(options[i]);
        int64_t picked = 0;
        const form::Column col{&picked, &offer, 1};
        f.pick_row(key, std::span(&col, 1));
        if (picked > 0 && !out) {
            const std::optional<uint16_t> at = kind == Kind::Point ? point_position(c.s, uint8_t(picked))
                                                                   : uint16_t(picked);
            if (at) out = attach(c, {kind, *at}, true);
        }
    };
    holders("Checked in these buildings", c.buildings(), held.buildings, Kind::Building, "attach_b",
            "Attach to a building...");
    holders("Checked on these points", form::point_options(c.s), held.points, Kind::Point, "attach_p",
            "Attach to a point...");
    f.note(i18n::tr("A point holds at most 5 events. Global events need no place."), look::DIM);
    f.section("Referred to by");
    const auto refs = ::editor::events::references_to(c.s, c.event);
    if (refs.empty()) f.note(i18n::tr("Nothing."), look::TEXT);
    for (const auto& r : refs) f.note(r.text(), look::TEXT);
    return out;
}

}  // namespace tabs

EventsAction properties(EventsState& state, const qm::qmm::Scenario& s, const ::editor::palette::Names& names,
                        uint16_t n, Rect pane) {
    if (n == 0 || n > s.events.size()) return action::Nothing{};
    const qm::qmm::Event& stored = s.events[n - 1];
    qm::qmm::Event e = stored;
    if (state.shown != n) {
        state.shown = n;
        state.pane_scroll = 0;
    }
    const float sc = form::scale();
    const std::string prefix = "e" + std::to_string(n);
    widgets::text_fit(i18n::fill(i18n::tr("Event {id}"), {{"id", n}}), look::ACCENT, pane.x, pane.y + 18, 86, 18);
    std::string name = ::editor::events::split_title(e.title).text;
    if (widgets::text_field_sized(prefix + ":name", name, false, {pane.x + 90, pane.y, pane.w - 90, 24}, 17))
        e.title = ::editor::events::with_name(e.title, name);
    const float tw = pane.w / 6;
    for (size_t i = 0; i < 6; ++i)
        if (widgets::toggle_button(i18n::tr(TABS[i]), state.tab == i,
                                   {pane.x + float(i) * tw, pane.y + 30, tw - 2, 26 * sc}) &&
            state.tab != i) {
            state.tab = uint32_t(i);
            state.pane_scroll = 0;
        }
    if (state.tab >= 6) state.tab = 0;
    const float band = pane.y + 66 + 26 * (sc - 1);
    form::Form f = form::Form::over(prefix, {pane.x, band, pane.w, pane.y + pane.h - band}, state.pane_scroll);
    f.label_width = std::min(0.36f * pane.w, 230.0f);
    const tabs::Ctx c(state, s, names, n);
    std::optional<EventsAction> early;
    switch (state.tab) {
        case 0: tabs::event_and_player(f, e, c); break;
        case 1: tabs::event_and_heroes(f, e, c); break;
        case 2: tabs::result1(f, e, c); break;
        case 3: early = tabs::result2(f, e, c); break;
        case 4: early = tabs::places(f, c); break;
        default: tabs::hearthmend(f, e, c); break;
    }
    if (display::DP > 0) widgets::note_finger_target(pane);
    if (widgets::pointer_in(pane.x, pane.y, pane.w, pane.h) && !widgets::popup_open() && !widgets::BLOCKED.slot() &&
        !frame_input::HELD.slot())
        state.pane_scroll -= 40 * frame_input::mouse_wheel().y;
    state.pane_scroll = std::clamp(state.pane_scroll, 0.0f, std::max(f.height() - (f.bottom - f.top) + 20, 0.0f));
    if (early) return std::move(*early);
    if (e == stored) return action::Nothing{};
    return action::Apply{f.changed.value_or(prefix + ":title"), cmd::EditEvent{std::move(e), n}};
}

}  // namespace ui::editor::events
