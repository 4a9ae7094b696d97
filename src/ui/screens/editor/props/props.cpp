#include "ui/screens/editor/props/props.hpp"

#include <algorithm>

#include "core/i18n/tr.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/screens/editor/form/options.hpp"
#include "ui/screens/editor/look.hpp"
#include "ui/screens/editor/props/panel_kit.hpp"

namespace ui::editor::props {

using shell::Rect;

void PanelState::show(std::string_view k) {
    if (key && *key == k) return;
    key = std::string(k);
    scroll = 0;
}

namespace {

// The room the screen's close button takes at the panel's top right.
float close_room(float s) { return 26 * s + 8; }

}  // namespace

Rect frame(Rect r, std::string_view title, std::span<const std::string_view> tabs, PanelState& state) {
    const float s = form::scale();
    chrome::fill(r, look::alpha(look::PANEL, 0.96f));
    chrome::outline(r, 1, look::OUTLINE);
    widgets::text_fit(title, look::ACCENT, r.x + 10, r.y + 24, r.w - 20 - close_room(s), 20);
    if (tabs.empty()) return {r.x + 10, r.y + 14 + 24 * s, r.w - 20, r.y + r.h - 16 - 30 * s - (r.y + 14 + 24 * s)};
    const float row = r.y + 10 + 24 * s;
    const float step = (r.w - 12) / float(tabs.size());
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (widgets::toggle_button(i18n::tr(tabs[i]), state.tab == i,
                                   {r.x + 6 + float(i) * step, row, step - 2, 26 * s}) &&
            state.tab != i) {
            state.tab = uint32_t(i);
            state.scroll = 0;
        }
    }
    const float top = row + 26 * s + 8;
    return {r.x + 10, top, r.w - 20, r.y + r.h - 16 - 30 * s - top};
}

namespace kit {

form::Options faction_options() {
    return form::fixed(1, {"Player (green)", "Ally (blue)", "Neighbour (yellow)", "Enemy (red)"});
}

void faction_rows(form::Form& f, uint8_t& faction, std::array<int8_t, 4>& attitudes, const qm::qmm::Scenario& s) {
    f.pick("faction", "Faction", faction, faction_options());
    if (f.button("Attitudes from the faction's row", true) && faction >= 1 && faction <= 4) {
        attitudes = s.header.relations[faction - 1];
        f.mark("relations");
    }
    f.section("Attitude towards");
    f.relations("rel", attitudes);
}

Body begin(PanelState& state, std::string key, Rect panel, std::string_view title,
           std::span<const std::string_view> tabs) {
    state.show(key);
    const Rect content = frame(panel, title, tabs, state);
    if (!tabs.empty() && state.tab >= tabs.size()) state.tab = 0;
    return {form::Form::over(std::move(key), content, state.scroll), content};
}

void scroll(PanelState& state, const Body& body) {
    const Rect c = body.content;
    if (display::DP > 0) widgets::note_finger_target(c);
    if (widgets::pointer_in(c.x, c.y, c.w, c.h) && !widgets::popup_open() && !widgets::BLOCKED.slot() &&
        !frame_input::HELD.slot())
        state.scroll -= 40 * frame_input::mouse_wheel().y;
    state.scroll = std::clamp(state.scroll, 0.0f, std::max(body.form.height() + 20 - c.h, 0.0f));
}

bool delete_button(Rect panel, std::string_view label) {
    const float s = form::scale();
    const Rect r{panel.x + 10, panel.y + panel.h - 10 - 30 * s, 170 * s, 30 * s};
    const uint32_t st = widgets::button_state(r, true);
    chrome::fill(r, st & widgets::HOVERED ? look::BUTTON_HOVER : look::BUTTON);
    chrome::outline(r, 1, look::OUTLINE);
    const std::string shown(i18n::tr(label));
    widgets::text_centered(widgets::ellipsize(shown, r.w - 8, 17), look::TEXT, r.x + r.w / 2, r.y + r.h / 2 + 6, 17);
    if (st & widgets::CLICKED) widgets::CLAIMED.slot() = true;
    return st & widgets::CLICKED;
}

}  // namespace kit

}  // namespace ui::editor::props
