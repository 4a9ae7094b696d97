#include "ui/screens/saves/battle_exit.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/i18n/tr.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/widgets/label_size.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/screens/saves/book.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::saves {

namespace {

const std::string_view WARNING =
    "Attention!\n\nYou cannot go back to the map without finishing the battle!\nTo stop the game under way, leave "
    "to the main menu (the game is not saved), or start this battle again (restart).";
// The same where the window offers Retreat, which does lead back to the map.
const std::string_view WARNING_RETREAT =
    "Attention!\n\nThe only way back to the map before the battle ends is to retreat!\nTo stop the game under way, "
    "leave to the main menu (the game is not saved), or start this battle again (restart).";

struct Art {
    float w, h;
};

Art art_size(std::string_view base, Art fallback) {
    if (const auto t = chrome::win(std::string(base) + "Up")) return {float(t->w), float(t->h)};
    return fallback;
}

std::string_view third_line(std::string_view text) {
    for (int i = 0; i < 2; ++i) {
        const size_t at = text.find('\n');
        if (at == std::string_view::npos) return text;
        text.remove_prefix(at + 1);
    }
    return text.substr(0, text.find('\n'));
}

// The restart question of a battle, as every exit window asks it.
ExitResult ask_restart(bool& restart_ask) {
    const uint8_t a = question_box(i18n::tr("Restart the battle"),
                                   "^" + std::string(i18n::tr("Do you really want to start this battle again?")), 1);
    if (a == 2) return {};
    restart_ask = false;
    if (a == 1) return {ExitChoice::Restart, false};
    return {};
}

}  // namespace

std::vector<RowButton> battle_exit_row(const std::vector<float>& base, const std::vector<float>& measured, bool phone) {
    const size_t n = base.size();
    std::vector<RowButton> row(n);
    if (n == 0) return row;
    std::vector<float> w(n);
    float z = 0;
    for (size_t i = 0; i < n; ++i) z += w[i] = std::max(base[i], measured[i] + 12);
    float gap = phone ? 4 : 8;
    const float least = phone ? 2 : 4;
    const float between = float(n - 1);
    if (n > 1 && z + gap * between + 20 > 634) gap = std::min(std::max(least, (634 - z - 20) / between), gap);
    const float gaps = gap * between;
    float margin = 10;
    if (z + gaps + 2 * margin > 634) margin = std::min(std::max((634 - z - gaps) / 2, 4.0f), 10.0f);
    const float excess = z + gaps + 2 * margin - 634;
    if (excess > 0) {
        float slack = 0;
        for (size_t i = 0; i < n; ++i) slack += std::max(w[i] - measured[i], 0.0f);
        if (slack >= excess) {
            for (size_t i = 0; i < n; ++i) w[i] -= excess * std::max(w[i] - measured[i], 0.0f) / slack;
        } else {
            const float f = z > 0 ? (634 - 2 * margin - gaps) / z : 0;
            for (float& v : w) v *= f;
        }
    }
    float x = margin;
    for (size_t i = 0; i < n; ++i) {
        row[i] = {x, w[i]};
        x += w[i] + gap;
    }
    if (!phone) row[n - 1].x = 634 - margin - w[n - 1];
    return row;
}

ExitResult battle_exit_dialog(bool& restart_ask, bool retreat, std::optional<std::string_view> notice) {
    const float before = display::WINDOW_K;
    window_layout::exit_scale();
    struct Restore {
        float k;
        ~Restore() { display::WINDOW_K = k; }
    } restore{before};
    const std::string title = own("ExitBattle", "Title", "Ways out of the battle");
    const std::string text(i18n::tr(retreat ? WARNING_RETREAT : WARNING));
    const char* scene = std::getenv("MORVEK_SCENE_BATTLE_EXIT");
    // The plain window, as the source game's, tells the copied code in the warning's place.
    if (!chrome::win("S_Battle") || (scene && std::string_view(scene) == "plain"))
        return exit_dialog(title, notice ? *notice : std::string_view(text), restart_ask, true, false, retreat);
    return qm_font::with_legacy_metrics([&] { return battle_exit_window(title, text, restart_ask, retreat, notice); });
}

ExitResult battle_exit_window(std::string_view title, std::string_view text, bool& restart_ask, bool retreat,
                              std::optional<std::string_view> notice) {
    const bool asked_before = restart_ask;
    const bool phone = display::DP > 0;
    const float s = std::max(display::TEXT_SIZE, 1.0f);
    const shell::Size sc = widgets::screen_size();
    const float W = float(sc.w), H = float(sc.h), bar = chrome::bar_height();
    const auto& in = display::SAFE;

    const Art btn3 = art_size("Btn3", {160, 36}), btn2 = art_size("Btn2", {128, 36}), btn1 = art_size("Btn1", {96, 36});
    const float o = std::max(std::min({0.9375f * chrome::k(), (W - 12) / 634, (H - bar - 4) / 516}), 0.01f);
    const float x = std::floor(in.left + (W - in.left - in.right - 634 * o) / 2);
    const float y = std::max(std::floor(in.top + std::max((H - in.top - bar - 516 * o) / 2, 0.0f)), 2.0f);
    const shell::Rect r{x, y, 634 * o, 516 * o};

    ExitResult result;
    result.closed = game_look::battle_exit_frame(r, title, o) && !asked_before;
    if (const auto pic = chrome::win("S_Battle"))
        chrome::tex(*pic,
                    {x + 5 * o, y + 32 * o, std::min(float(pic->w), 624.0f) * o, std::min(float(pic->h), 479.0f) * o},
                    {1, 1, 1, 1});
    chrome::steel_outline(r, 1, o, o);
    chrome::steel_outline({x + 2 * o, y + 27 * o, 630 * o, 2 * o}, 2, o, o);
    chrome::steel_outline({x + 2 * o, y + 460 * o, 630 * o, 2 * o}, 2, o, o);
    chrome::steel_outline({x + 4 * o, y + 31 * o, 626 * o, 427 * o}, 1, o, o);

    const shell::Rect panel{x + 18 * o, y + 264 * o, 598 * o, 179 * o};
    chrome::subtractive([&] { chrome::fill(panel, {48.0f / 255, 48.0f / 255, 48.0f / 255, 1}); });
    chrome::silver_frame(panel, o);
    for (const auto& [name, right, bottom] :
         {std::tuple{"Corner_Frame-LU", false, false}, std::tuple{"Corner_Frame-RU", true, false},
          std::tuple{"Corner_Frame-LD", false, true}, std::tuple{"Corner_Frame-RD", true, true}})
        if (const auto c = chrome::win(name)) {
            const float cw = float(c->w) * o, ch = float(c->h) * o;
            chrome::tex(*c,
                        {right ? panel.x + panel.w - cw : panel.x, bottom ? panel.y + panel.h - ch : panel.y, cw, ch},
                        {1, 1, 1, 1});
        }

    qm_font::with_face(qm_font::Face::Label, [&] {
        const float base = o * qm_font::bitmap_native_size(qm_font::Face::Label).value_or(11) / 0.72f;
        const float size = widgets::fit_size(third_line(text), 598 * o - 40 * o, base);
        const auto lines = exit_lines(notice ? *notice : text, 598 * o - 30 * o, size);
        float ty = panel.y + std::max((179 * o - 18 * o * float(lines.size())) / 2, 4 * o) + 0.8f * size;
        for (const auto& l : lines) {
            widgets::shadow_centered(l, {1, 1, 0.61f, 1}, panel.x + panel.w / 2, ty, size);
            ty += 18 * o;
        }
    });

    struct Button {
        std::optional<ExitChoice> choice;
        std::string_view art;
        Art size;
        float phone_width;
    };
    std::vector<Button> buttons{{ExitChoice::ToMenu, "Btn3", btn3, 150}, {ExitChoice::Restart, "Btn2", btn2, 110}};
    if (retreat) buttons.push_back({ExitChoice::Retreat, "Btn2", btn2, 110});
    buttons.push_back({ExitChoice::BattleCode, "Btn1", btn1, 84});
    if (phone) buttons.push_back({ExitChoice::Keys, "Btn2", btn2, 104});
    buttons.push_back({std::nullopt, "Btn1", btn1, 84});

    std::vector<std::string> labels;
    std::vector<float> base, measured;
    for (const Button& b : buttons) {
        labels.push_back(b.choice ? exit_label(*b.choice) : own("Buttons", "Cancel", "Cancel"));
        base.push_back(phone ? b.phone_width : b.size.w);
        const float size = s * widgets::label_size(o * b.size.h / s, 1);
        measured.push_back(
            qm_font::with_face(qm_font::Face::Label, [&] { return widgets::measure(labels.back(), size).width; }) / o);
    }
    const std::vector<RowButton> row = battle_exit_row(base, measured, phone);
    const float top = y + (460 + (56 - btn1.h) / 2) * o;
    const bool live = !asked_before && !widgets::BLOCKED.slot();
    bool restart_pressed = false;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const shell::Rect b{x + row[i].x * o, top, row[i].w * o, buttons[i].size.h * o};
        const uint32_t st = live ? widgets::button_state(b, true) : 0;
        // Held down only draws the pressed look; the click acts on its release.
        widgets::defeat_button_art(b, buttons[i].art, labels[i], st & widgets::HELD_DOWN);
        if (!(st & widgets::CLICKED)) continue;
        if (!buttons[i].choice) result.closed = true;
        else if (*buttons[i].choice == ExitChoice::Restart) restart_ask = restart_pressed = true;
        else result.choice = buttons[i].choice;
    }

    if (!asked_before) {
        if (restart_pressed) return {};
        if (!widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && widgets::esc_pressed()) result.closed = true;
        return result;
    }
    chrome::fill({0, 0, W, H}, {0, 0, 0, 0.35f});
    return ask_restart(restart_ask);
}

}  // namespace ui::saves
