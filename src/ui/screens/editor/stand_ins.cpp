// The property panel host and the two windows of the forms still to come.
#include "ui/screens/editor/stand_ins.hpp"

#include <algorithm>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/chrome/draw.hpp"
#include "ui/kit/widgets/buttons.hpp"
#include "ui/kit/widgets/state.hpp"
#include "ui/kit/widgets/text.hpp"
#include "ui/screens/editor/editor_screen.hpp"
#include "ui/screens/editor/look.hpp"
#include "ui/screens/editor/toolbar.hpp"

namespace ui::editor {

namespace {

using shell::Rect;

// The window over the dimmed screen, its title and lines; true while open.
bool plain_window(std::string_view heading, const std::vector<std::string>& lines) {
    const shell::Size sc = widgets::screen_size();
    const float W = float(sc.w), H = float(sc.h), s = text_scale();
    const Rect r{(W - 560) / 2, std::max((H - 240) / 2, 10.0f), 560, 240 + 40 * (s - 1)};
    chrome::fill({0, 0, W, H}, {0, 0, 0, 0.55f});
    chrome::fill(r, look::alpha(look::PANEL, 0.98f));
    chrome::outline(r, 2, look::ACCENT);
    widgets::text(i18n::tr(heading), look::ACCENT, r.x + 20, r.y + 32, 22);
    for (size_t i = 0; i < lines.size(); ++i) widgets::text_fit(lines[i], look::TEXT, r.x + 20, r.y + 70 + 22 * float(i), r.w - 40, 17);
    const bool focused = widgets::FOCUS.with_borrow([](const auto& fo) { return fo.has_value(); });
    const bool esc = widgets::esc_pressed() && !focused && !widgets::popup_open();
    return !(foot_button(r, i18n::tr("Close")) || esc);
}

}  // namespace

// Stand-in for ui::editor::props: the panel shows the selected record's title and name, Delete and Close.
void EditorScreen::property_panel(const Frame& f) {
    using Kind = ::editor::doc::Selection::Kind;
    const Rect r = f.props();
    const float s = f.s;
    const auto& sc = doc.scenario();
    const auto sel = tools.selection;
    chrome::fill(r, look::PANEL);
    chrome::outline(r, 1, look::OUTLINE);
    std::string heading, name;
    if (sel.kind == Kind::Building && sel.id <= sc.buildings.size()) {
        heading = i18n::fill(i18n::tr("Building {id}"), {{"id", sel.id}});
        name = sc.buildings[sel.id - 1].name;
    } else if (sel.kind == Kind::Army && sel.id <= sc.armies.size()) {
        heading = i18n::fill(i18n::tr("Army {id}"), {{"id", sel.id}});
        name = sc.armies[sel.id - 1].name;
    } else if (sel.kind == Kind::Point && sel.id <= sc.points.size()) {
        heading = i18n::fill(i18n::tr("Point {id}"), {{"id", sel.id}});
    } else {
        return;
    }
    widgets::text_fit(heading, look::ACCENT, r.x + 12, r.y + 26, r.w - 26 * s - 30, 20);
    if (!name.empty()) widgets::text_fit(name, look::TEXT, r.x + 12, r.y + 52, r.w - 24, 17);
    const bool remove = widgets::small_button(i18n::tr("Delete"), true, {r.x + 12, r.y + 70, 120 * s, 28 * s});
    const Rect close{390 - 26 * s, f.T + 14, 26 * s, 24 * s};
    const bool hovered = widgets::pointer_in(close.x, close.y, close.w, close.h);
    chrome::fill(close, hovered ? look::HIGHLIGHT : look::PANEL);
    chrome::outline(close, 1, look::OUTLINE);
    widgets::text_centered("x", look::TEXT, close.x + close.w / 2, close.y + close.h / 2 + 5, 15);
    if (hovered && widgets::clicked()) {
        tools.selection = {};
        widgets::CLAIMED.slot() = true;
        return;
    }
    if (remove) {
        tools.delete_selected(doc);
        check_selection();
    }
}

namespace stand_in {

// Stand-in for ui::editor::events: the title, the count, the chosen event and Close.
bool events_window(EditorScreen& e) {
    const auto& sc = e.doc.scenario();
    std::vector<std::string> lines{i18n::fill(i18n::tr("The map has {n} events."), {{"n", sc.events.size()}})};
    if (e.events.selected) {
        const uint16_t id = *e.events.selected;
        std::string line = i18n::fill(i18n::tr("Event {id} is chosen"), {{"id", id}});
        if (id >= 1 && id <= sc.events.size() && !sc.events[id - 1].title.empty()) line += ": " + sc.events[id - 1].title;
        lines.push_back(line + ".");
    }
    return plain_window("Events", lines);
}

// Stand-in for ui::editor::settings: the title, the map's title and size and Close.
bool settings_window(EditorScreen& e) {
    const auto& sc = e.doc.scenario();
    std::vector<std::string> lines;
    if (!sc.texts[0].empty()) lines.push_back(sc.texts[0]);
    lines.push_back(i18n::fill(i18n::tr("{w} x {h} cells"), {{"w", sc.header.width}, {"h", sc.header.height}}));
    return plain_window("Scenario settings", lines);
}

}  // namespace stand_in

}  // namespace ui::editor
