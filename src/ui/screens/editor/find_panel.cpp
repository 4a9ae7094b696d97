// The find panel over the canvas, stepping through its hits, and going to
// a place of the map (a hit or a finding of the map check).
#include <algorithm>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/env.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/screens/editor/editor_screen.hpp"
#include "ui/screens/editor/look.hpp"
#include "ui/shell/keys.hpp"

namespace ui::editor {

namespace {

constexpr std::string_view QUERY_FIELD = "find:query";

bool query_focused() {
    const uint64_t id = widgets::field_id(QUERY_FIELD);
    return widgets::FOCUS.with_borrow([&](const auto& fo) { return fo && fo->id == id; });
}

bool key_now(shell::Key k) { return frame_input::is_key_pressed(uint16_t(k)); }
bool shift_now() { return widgets::shift_held(); }

}  // namespace

void EditorScreen::find_refresh() {
    if (find_cache && find_cache->first == find_query && find_cache->second == doc.revision()) return;
    find_hits = ::editor::find::find(doc.scenario(), names_in_use(), find_query);
    ++searches;
    find_cache = std::pair{find_query, doc.revision()};
    find_current.reset();
}

void EditorScreen::find_next(bool backwards) {
    find_refresh();
    const size_t n = find_hits.size();
    if (n > 0) {
        size_t next = backwards ? n - 1 : 0;
        if (find_current) next = backwards ? (*find_current + n - 1) % n : (*find_current + 1) % n;
        find_go(next);
        return;
    }
    const std::string q(platform::trim(find_query));
    status = q.empty() ? std::string(i18n::tr("Ctrl+F: type what to find."))
                       : i18n::fill(i18n::tr("Nothing found for \"{q}\"."), {{"q", q}});
}

void EditorScreen::find_go(size_t index) {
    if (index >= find_hits.size()) return;
    find_current = index;
    const ::editor::find::Hit hit = find_hits[index];
    go_to(hit.place);
    status = i18n::fill(i18n::tr("Found {n} of {all}: {what}"),
                        {{"n", index + 1}, {"all", find_hits.size()}, {"what", hit.label}});
    if (find_open && (index < find_scroll || index >= find_scroll + 10)) find_scroll = index < 5 ? 0 : index - 5;
}

void EditorScreen::go_to(const ::editor::validate::Place& place) {
    using P = ::editor::validate::Place::Kind;
    using Sel = ::editor::doc::Selection;
    const auto& s = doc.scenario();
    std::optional<std::pair<uint32_t, uint32_t>> cell;
    switch (place.kind) {
        case P::Map: break;
        case P::Scenario: modal = modal::Settings{}; return;
        case P::ClassStart:
            if (place.n <= 2)
                cell = std::pair{uint32_t(s.header.hero_classes[place.n].start_x),
                                 uint32_t(s.header.hero_classes[place.n].start_y)};
            break;
        case P::Object:
            if (place.n < s.objects.size())
                cell = std::pair{uint32_t(s.objects[place.n].x), uint32_t(s.objects[place.n].y)};
            break;
        case P::Building:
            tools.selection = {Sel::Kind::Building, uint16_t(place.n)};
            if (place.n >= 1 && place.n <= s.buildings.size())
                cell = std::pair{uint32_t(s.buildings[place.n - 1].x), uint32_t(s.buildings[place.n - 1].y)};
            break;
        case P::Army:
            tools.selection = {Sel::Kind::Army, uint16_t(place.n)};
            if (place.n >= 1 && place.n <= s.armies.size())
                cell = std::pair{uint32_t(s.armies[place.n - 1].x), uint32_t(s.armies[place.n - 1].y)};
            break;
        case P::Point:
            tools.selection = {Sel::Kind::Point, uint16_t(place.n)};
            if (place.n >= 1 && place.n <= s.points.size())
                cell = std::pair{uint32_t(s.points[place.n - 1].x), uint32_t(s.points[place.n - 1].y)};
            break;
        case P::Event:
            events.selected = uint16_t(place.n);
            events.filter.search.clear();
            events.filter.group.reset();
            modal = modal::Events{};
            return;
    }
    if (cell && cam) cam->cx = float(cell->first) + 0.5f, cam->cy = float(cell->second) + 0.5f;
    modal.reset();
}

void EditorScreen::find_panel(const Frame& f) {
    const shell::Rect r = f.find();
    const float s = f.s;
    const bool blocked = widgets::BLOCKED.slot();
    bool focused = query_focused();
    if (focused && key_now(shell::Key::Escape)) {
        widgets::clear_focus();
        find_open = false;
        return;
    }
    chrome::fill(r, look::alpha(look::PANEL, 0.97f));
    chrome::outline(r, 2, look::ACCENT);
    widgets::text(i18n::tr("Find on the map"), look::ACCENT, r.x + 10, r.y + 22, 18);
    if (close_box({r.x + r.w - 8 - 26 * s, r.y + 6, 26 * s, 24 * s})) {
        widgets::clear_focus();
        find_open = false;
        widgets::CLAIMED.slot() = true;
        return;
    }
    (void)widgets::text_field_sized(QUERY_FIELD, find_query, false, {r.x + 10, r.y + 32 + 24 * (s - 1), r.w - 20, 26},
                                    17);
    find_refresh();
    const bool f3 = key_now(shell::Key::F3);
    const bool enter = widgets::enter_pressed();
    if ((enter && (!blocked || (focused && f3))) || (f3 && focused)) {
        find_next(shift_now());
        if (focused) widgets::take_focus(QUERY_FIELD);
    }
    focused = query_focused();
    const size_t n = find_hits.size();
    const std::string hint = platform::trim(find_query).empty()
                                 ? std::string(i18n::tr("Name or id of a building, army, point, event, unit or item"))
                                 : i18n::fill(n <= 499 ? i18n::tr("{n} found; Enter / F3: next, Shift: back")
                                                       : i18n::tr("{n}+ found; Enter / F3: next, Shift: back"),
                                              {{"n", n}});
    widgets::text_fit(hint, look::OUTLINE, r.x + 10, r.y + 76 + 24 * (s - 1), r.w - 20, 15);
    const shell::Rect list{r.x + 6, r.y + 84 + 24 * (s - 1), r.w - 12, 220};
    if (display::DP > 0) widgets::note_finger_target(list);
    if (widgets::pointer_in(list.x, list.y, list.w, list.h) && !frame_input::HELD.slot()) {
        const float w = frame_input::mouse_wheel().y;
        if (w > 0) find_scroll = find_scroll > 2 ? find_scroll - 2 : 0;
        else if (w < 0) find_scroll += 2;
    }
    find_scroll = std::min(find_scroll, n > 10 ? n - 10 : 0);
    std::optional<size_t> clicked;
    for (size_t i = 0; i < 10 && find_scroll + i < n; ++i) {
        const size_t k = find_scroll + i;
        const auto& hit = find_hits[k];
        const float yi = list.y + 22 * float(i);
        const shell::Rect row{list.x, yi, list.w, 21};
        const uint32_t st = widgets::button_state_in(row, row, true);
        if (st & widgets::HOVERED || find_current == k) chrome::fill(row, look::HIGHLIGHT);
        std::string text = hit.label;
        if (hit.snippet) text += "  \u2014 " + *hit.snippet;
        const std::string shown = widgets::cut_to_width(text, r.w - 22, 15);
        std::optional<std::pair<size_t, size_t>> mark;
        if (hit.range && hit.range->end <= shown.size()) mark = std::pair{hit.range->start, hit.range->end};
        widgets::text_marked(shown, mark, look::TEXT, look::ACCENT, r.x + 10, yi + 15, 15);
        if (st & widgets::CLICKED) clicked = k;
    }
    if (clicked) find_go(*clicked);
}

}  // namespace ui::editor
