#include "ui/saves/battle_exit.hpp"

#include <algorithm>
#include <cmath>

#include "i18n/tr.hpp"
#include "rules/game/game.hpp"
#include "rules/save/folders.hpp"
#include "rules/save/listing.hpp"
#include "ui/battle_view/battle_view.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/chrome/scale.hpp"
#include "ui/chrome/text_effects.hpp"
#include "ui/chrome/windows.hpp"
#include "ui/widgets/buttons.hpp"
#include "ui/widgets/state.hpp"
#include "ui/widgets/text.hpp"


namespace ui::saves {

namespace {

constexpr shell::Color CREAM{0.96f, 0.91f, 0.76f, 1};

shell::Rect centred(float w, float h) {
    const shell::Size s = widgets::screen_size();
    return {std::round((float(s.w) - w) / 2), std::round((float(s.h) - h) / 2), w, h};
}

}  // namespace

uint8_t question_box(std::string_view title, std::string_view question) {
    const float k = chrome::k();
    const shell::Rect r = centred(420 * k, 170 * k);
    const chrome::WindowOut w = chrome::window_styled(r, title, 1, false);
    float y = w.content.y + 30 * k;
    for (const std::string& line : widgets::wrap(question, w.content.w - 24 * k, std::round(14 * k))) {
        chrome::shadow_centered(line, CREAM, w.content.x + w.content.w / 2, y, std::round(14 * k));
        y += 18 * k;
    }
    const float bw = 120 * k, bh = 30 * k, by = w.content.y + w.content.h - bh - 10 * k;
    const float cx = w.content.x + w.content.w / 2;
    if (widgets::button(i18n::tr("Yes"), true, {cx - bw - 8 * k, by, bw, bh})) return 1;
    if (widgets::button(i18n::tr("No"), true, {cx + 8 * k, by, bw, bh})) return 0;
    if (const auto key = widgets::answer_key()) return *key ? 1 : 0;
    return 2;
}

std::pair<uint8_t, bool> battle_exit_dialog(bool& confirm, bool can_retreat, std::optional<std::string_view> notice) {
    if (confirm) {
        const uint8_t a = question_box(i18n::tr("Restart the battle"),
                                       i18n::tr("Do you really want to start this battle again?"));
        if (a == 2) return {NO_CHOICE, false};
        confirm = false;
        return {(a & 1) ? RESTART : NO_CHOICE, false};
    }
    const float k = chrome::k();
    const shell::Rect r = centred(560 * k, 330 * k);
    const chrome::WindowOut w = chrome::window_styled(r, i18n::tr("Ways out of the battle"), 1, true);
    const std::string text =
        notice ? std::string(*notice)
               : std::string(i18n::tr("Attention!\n\nYou cannot go back to the map without finishing the battle!\nTo "
                                      "stop the game under way, leave to the main menu (the game is not saved), or "
                                      "start this battle again (restart)."));
    const float size = std::round(14 * k);
    float y = w.content.y + 34 * k;
    for (const std::string& line : widgets::paragraph_lines(text, w.content.w - 30 * k, 0, size)) {
        chrome::shadow_centered(line, {1, 1, 0.61f, 1}, w.content.x + w.content.w / 2, y, size);
        y += 18 * k;
    }
    struct Choice {
        std::string_view label;
        uint8_t code;
    };
    std::vector<Choice> choices{{i18n::tr("To the menu"), TO_MENU}, {i18n::tr("Restart"), RESTART}};
    if (can_retreat) choices.push_back({i18n::tr("Retreat"), RETREAT});
    choices.push_back({i18n::tr("Battle code"), BATTLE_CODE});
    choices.push_back({i18n::tr("Cancel"), NO_CHOICE});
    const float gap = 6 * k, bh = 30 * k;
    const float bw = (w.content.w - 20 * k - gap * float(choices.size() - 1)) / float(choices.size());
    float x = w.content.x + 10 * k;
    const float by = w.content.y + w.content.h - bh - 12 * k;
    for (const Choice& c : choices) {
        if (widgets::button(c.label, true, {x, by, bw, bh})) {
            if (c.code == RESTART) {
                confirm = true;
                return {NO_CHOICE, false};
            }
            return {c.code, c.code == NO_CHOICE};
        }
        x += bw + gap;
    }
    if (w.closed || widgets::esc_pressed()) return {NO_CHOICE, true};
    return {NO_CHOICE, false};
}

}  // namespace ui::saves
