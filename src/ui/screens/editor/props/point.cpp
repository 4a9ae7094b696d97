// The point's panel: lantern or event point, its light and its events.
#include <algorithm>

#include "authoring/editor/records.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "game/rules/world/map_bytes.hpp"
#include "ui/screens/editor/form/options.hpp"
#include "ui/screens/editor/look.hpp"
#include "ui/screens/editor/props/panel_kit.hpp"

namespace ui::editor::props {

namespace {

constexpr uint8_t POINT_LANTERN = 8, POINT_EVENT = 9;
// The original editor attaches at most five events to a point; a file may hold ten.
constexpr size_t POINT_ADDS = 5, POINT_SLOTS = 10;

}  // namespace

PanelResult point_panel(PanelState& state, const qm::qmm::Scenario& s, uint8_t n, shell::Rect panel) {
    if (n == 0 || n > s.points.size()) return std::nullopt;
    const qm::qmm::Point& record = s.points[n - 1];
    qm::qmm::Point p = record;
    const std::string title = std::string(i18n::tr(record.model == POINT_LANTERN ? "Lantern" : "Event point")) + " #" +
                              std::to_string(n);
    kit::Body body = kit::begin(state, "p" + std::to_string(n), panel, title, {});
    form::Form& f = body.form;
    bool lantern = p.model == POINT_LANTERN;
    f.flag("lantern", "Lantern (reveals the area around it)", lantern);
    if (lantern != (record.model == POINT_LANTERN)) p.model = lantern ? POINT_LANTERN : POINT_EVENT;
    namespace mb = rules::world::map_bytes;
    uint8_t active = uint8_t(mb::get(p, mb::point::ACTIVE));
    const uint8_t was = active;
    f.flag("active", "Active at the start", active);
    if (active != was) mb::set(p, mb::point::ACTIVE, active);
    f.num("radius", "Radius at the start", p.radius, 0, 24);
    f.num("x", "X", p.x, 0, int64_t(s.header.width) - 1);
    f.num("y", "Y", p.y, 0, int64_t(s.header.height) - 1);
    f.section("Attached events");
    f.note(i18n::tr("Up to 5, as in the original editor."), look::DIM);
    const std::span<uint16_t> slots(p.events.data(), POINT_SLOTS);
    const auto used = ::editor::records::used_events(slots, p.event_count);
    const form::ListAction act = f.event_list("events", used, form::event_options(s));
    if (const auto* add = std::get_if<form::list_action::Add>(&act)) {
        uint8_t count = uint8_t(std::min<size_t>(p.event_count, POINT_ADDS));
        if (::editor::records::add_event(slots.first(POINT_ADDS), count, add->event)) {
            p.event_count = count;
            f.mark("events");
        }
    } else if (const auto* rm = std::get_if<form::list_action::Remove>(&act)) {
        if (::editor::records::remove_event(slots, p.event_count, rm->position)) f.mark("events");
    }
    return kit::answer(
        state, body, panel, "Delete point", std::move(p), record,
        [n](qm::qmm::Point r) {
            return ::editor::command::EditPoint{std::move(r), n};
        },
        ::editor::command::DeletePoint{n});
}

}  // namespace ui::editor::props
