#include "ui/hotkeys/help_overlay.hpp"

#include "i18n/tr.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/input/input.hpp"
#include "ui/keymap/keymap.hpp"
#include "ui/options/slots.hpp"
#include "ui/widgets/buttons.hpp"
#include "ui/shell/keys.hpp"
#include "ui/widgets/palette.hpp"
#include "ui/widgets/state.hpp"
#include "ui/widgets/text.hpp"

namespace ui::hotkeys {

bool help_overlay(uint8_t, uint64_t, bool fresh) {
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), h = float(sc.h);
    chrome::fill({0, 0, w, h}, {0, 0, 0, 0.55f});
    const shell::Rect panel{w / 2 - 260, h / 2 - 70, 520, 190};
    chrome::fill(panel, {0.12f, 0.11f, 0.10f, 0.95f});
    chrome::outline(panel, 2, widgets::OUTLINE);
    widgets::text_centered(i18n::tr("Keys"), widgets::GOLD, w / 2, panel.y + 50, 30);
    widgets::text_centered(i18n::tr("Esc or a click closes this."), widgets::LIGHT, w / 2, panel.y + 95, 20);
    // The way to the key assignment: the App opens it when this closes.
    const shell::Rect change{w / 2 - 110, panel.y + 125, 220, 40};
    if (widgets::button(i18n::tr("Change the keys…"), true, change) && !fresh) {
        main_menu::KEYS_ASKED.slot() = true;
        return true;
    }
    if (fresh) return false;
    return input::is_key_pressed(keymap::key_for(keymap::Action::Help)) ||
           input::is_key_pressed(uint16_t(shell::Key::Escape)) ||
           (input::is_mouse_button_pressed(0) && !widgets::pointer_in(change.x, change.y, change.w, change.h));
}

}  // namespace ui::hotkeys
