// The events window's frame and its list pane: the type and group filters,
// the search, the scrolled rows of the events shown, their count and the
// New, Duplicate and Delete buttons.
#include <algorithm>
#include <cmath>

#include "authoring/editor/events.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/popup.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/screens/editor/events/events.hpp"
#include "ui/screens/editor/form/form.hpp"
#include "ui/screens/editor/form/options.hpp"
#include "ui/screens/editor/look.hpp"

namespace ui::editor::events {

namespace {

using shell::Color;
using shell::Rect;
namespace cmd = ::editor::command;

constexpr size_t MOST_EVENTS = 5000;
constexpr Color GROUP_COLOURS[] = {{0.55f, 0.55f, 0.55f, 1}, {0.35f, 0.7f, 0.35f, 1}, {0.35f, 0.5f, 0.9f, 1},
                                   {0.9f, 0.8f, 0.3f, 1},    {0.85f, 0.35f, 0.3f, 1}, {0.7f, 0.4f, 0.8f, 1}};

Color group_colour(uint8_t g) { return g < 6 ? GROUP_COLOURS[g] : look::DIM; }

// The first character of a text (whole, in UTF-8), "?" for an empty one.
std::string first_char(std::string_view text) {
    if (text.empty()) return "?";
    size_t i = 0;
    (void)text::next_utf8(text, i);
    return std::string(text.substr(0, i));
}

}  // namespace

std::string holder_label(const qm::qmm::Scenario& s, int16_t v) {
    if (v == 0) return std::string(i18n::tr("the player's army"));
    if (v > 0) {
        if (size_t(v) <= s.armies.size()) return form::army_label(s, uint32_t(v));
        return i18n::fill(i18n::tr("army {v} (missing)"), {{"v", v}});
    }
    const int32_t b = -int32_t(v);
    if (size_t(b) <= s.buildings.size()) return *form::label_of(form::building_options(s), b);
    return i18n::fill(i18n::tr("building {id} (missing)"), {{"id", b}});
}

EventsAction window(EventsState& state, const qm::qmm::Scenario& s, const ::editor::palette::Names& names) {
    const shell::Size size = widgets::screen_size();
    const float sw = float(size.w), sh = float(size.h), sc = form::scale();
    const bool esc = form::window_escape();
    const float W = std::clamp(sw - 40, 300.0f, 1180.0f), x = (sw - W) / 2, y = 30, H = std::max(sh - 60, 300.0f);
    form::window_frame({x, y, W, H}, i18n::tr("Events"), 58);
    const bool close =
        widgets::button(i18n::tr("Close"), true, {x + W - 14 - 116 * sc, y + H - 12 - 38 * sc, 116 * sc, 38 * sc});
    if (state.selected && (*state.selected == 0 || *state.selected > s.events.size())) state.selected.reset();

    // The filters.
    const float x0 = x + 10, P = std::min(0.34f * W, 330.0f);
    static constexpr std::string_view TYPES[] = {"All", "Global", "Local", "Quest", "Rumour"};
    const float bw = (P - 16) / 5;
    for (uint8_t i = 0; i < 5; ++i) {
        const bool on = i == 0 ? !state.filter.type : state.filter.type == i;
        if (widgets::toggle_button(i18n::tr(TYPES[i]), on, {x0 + float(i) * (bw + 4), 70, bw, 26 * sc})) {
            state.filter.type = i == 0 ? std::nullopt : std::optional<uint8_t>(i);
            state.list_scroll = 0;
        }
    }
    const float row2 = 70 + 26 * sc + 6;
    form::Options groups{{-1, std::string(i18n::tr("All groups"))}};
    for (auto& g : form::groups(0, 5)) groups.push_back(std::move(g));
    const int64_t shown_group = state.filter.group ? int64_t(*state.filter.group) : -1;
    if (const auto g = widgets::dropdown("events:group", shown_group, groups, x0, row2, 120)) {
        state.filter.group = *g < 0 ? std::nullopt : std::optional<uint8_t>(uint8_t(*g));
        state.list_scroll = 0;
    }
    widgets::text_fit(i18n::tr("Find"), look::TEXT, x0 + 128, row2 + 17, 44, 16);
    if (widgets::text_field_sized("events:search", state.filter.search, false, {x0 + 174, row2, P - 174, 24}, 17))
        state.list_scroll = 0;

    // The list.
    const std::vector<uint16_t> shown = ::editor::events::filtered(s, state.filter);
    const float list_top = row2 + 32, list_bottom = y + H - (56 + 30 * sc);
    const Rect list{x0, list_top, P, std::max(list_bottom - list_top, 0.0f)};
    const size_t visible = std::max<size_t>(size_t(std::floor(list.h / 24)), 1);
    if (display::DP > 0) widgets::note_finger_target(list);
    if (widgets::pointer_in(list.x, list.y, list.w, list.h) && !widgets::popup_open() && !frame_input::HELD.slot()) {
        const float wheel = frame_input::mouse_wheel().y;
        if (wheel > 0) state.list_scroll = state.list_scroll > 3 ? state.list_scroll - 3 : 0;
        else if (wheel < 0) state.list_scroll += 3;
    }
    state.list_scroll = std::min(state.list_scroll, shown.size() > visible ? shown.size() - visible : 0);
    std::array<std::string, 6> kinds;
    for (uint8_t k = 0; k < 6; ++k) kinds[k] = first_char(::editor::events::kind_label(k));
    for (size_t r = 0; r < visible && state.list_scroll + r < shown.size(); ++r) {
        const uint16_t n = shown[state.list_scroll + r];
        const qm::qmm::Event& e = s.events[n - 1];
        const float ry = list_top + 24 * float(r);
        const Rect row{x0, ry, P, 23};
        const uint32_t st = widgets::popup_open() ? 0 : widgets::button_state_in(row, row, true);
        if (state.selected == n) chrome::fill(row, {0.45f, 0.34f, 0.16f, 1});
        else if (st & widgets::HOVERED) chrome::fill(row, {0.25f, 0.2f, 0.13f, 1});
        chrome::fill({x0 + 3, ry + 5, 8, 13}, group_colour(e.group_colour));
        std::string number = std::to_string(n);
        number.insert(0, number.size() < 4 ? 4 - number.size() : 0, ' ');
        const std::string title = e.title_text();
        const std::string text = number + " " + kinds[std::min<uint8_t>(e.kind, 5)] + "  " +
                                 std::string(search::unicode::trim(title));
        widgets::text(widgets::cut_to_width(text, P - 20, 16), look::TEXT, x0 + 16, ry + 17, 16);
        if (st & widgets::CLICKED) {
            state.selected = n;
            widgets::CLAIMED.slot() = true;
        }
    }

    // The count and the buttons.
    widgets::text(i18n::fill(i18n::tr("{shown} of {total} events"),
                             {{"shown", shown.size()}, {"total", s.events.size()}}),
                  look::DIM, x0, list_bottom + 20, 16);
    const float fw = (P - 8) / 3, fy = y + H - 20 - 30 * sc;
    const size_t total = s.events.size();
    EventsAction out = action::Nothing{};
    if (widgets::small_button(i18n::tr("New"), total < MOST_EVENTS, {x0, fy, fw, 30 * sc}))
        out = action::Apply{"", cmd::NewEvent{state.filter.type.value_or(1)}};
    if (widgets::small_button(i18n::tr("Duplicate"), total < MOST_EVENTS && state.selected,
                              {x0 + fw + 4, fy, fw, 30 * sc}))
        out = action::Apply{"", cmd::DuplicateEvent{*state.selected}};
    if (widgets::small_button(i18n::tr("Delete"), state.selected.has_value(), {x0 + 2 * (fw + 4), fy, fw, 30 * sc}))
        out = action::Delete{*state.selected};

    // The chosen event.
    const Rect pane{x + P + 24, 70, W - P - 36, H - 62 - 38 * sc};
    if (state.selected) {
        EventsAction a = properties(state, s, names, *state.selected, pane);
        if (std::holds_alternative<action::Nothing>(out)) out = std::move(a);
    } else {
        widgets::text(i18n::tr("Pick an event from the list, or make a new one."), look::DIM, pane.x, pane.y + 18, 17);
    }
    if (close || esc) return action::Close{};
    return out;
}

}  // namespace ui::editor::events
