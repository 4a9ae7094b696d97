#include "ui/screens/saves/exit.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/kit/text/typography/role.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/saves/book.hpp"
#include "ui/screens/saves/question_box.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::saves {

namespace {

struct Choice {
    std::optional<ExitChoice> choice;  // none: Cancel
    float width;
};

}  // namespace

std::vector<std::string> exit_lines(std::string_view text, float width, float size) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view p = text.substr(start, end - start);
        if (p.empty()) out.emplace_back();
        else
            for (auto& l : widgets::wrap(p, width, size)) out.push_back(std::move(l));
        start = end + 1;
    }
    return out;
}

std::string exit_label(ExitChoice c) {
    switch (c) {
        case ExitChoice::Quit: return own("ExitGame", "Exit", "Quit the game");
        case ExitChoice::ToMenu: return own("ExitGame", "ExitToMenu", "To the menu");
        case ExitChoice::Restart: return own("ExitGame", "Restart", "Restart");
        case ExitChoice::Keys: return std::string(i18n::tr("Keys"));
        case ExitChoice::Photo: return std::string(i18n::tr("Photo"));
        case ExitChoice::Retreat: return std::string(i18n::tr("Retreat"));
        case ExitChoice::BattleCode: return std::string(i18n::tr("Battle code"));
    }
    return {};
}

ExitResult exit_dialog(std::string_view title, std::string_view text, bool& restart_ask, bool in_battle,
                       bool source_look, bool retreat) {
    const shell::Size sc = widgets::screen_size();
    const float k = chrome::k(), opx = chrome::opx();
    const float s = std::max(display::TEXT_SIZE, 1.0f);
    const bool phone = display::DP > 0;
    const bool asked_before = restart_ask;
    const float w = source_look ? 634 * opx : 560 * k, h = source_look ? 516 * opx : 250 * k;
    const auto& in = display::SAFE;
    const float bar = chrome::bar_height();
    shell::Rect r{std::round(in.left + (float(sc.w) - in.left - in.right - w) / 2),
                  std::round(in.top + std::max((float(sc.h) - in.top - bar - h) / 2, 0.0f)), w, h};
    // An upright phone places the source game's window as its game windows.
    if (source_look && phone)
        if (const window_layout::Placement pl = window_layout::portrait_game_now(594.375f, 483.75f); pl.placed)
            r = {pl.x, pl.y, pl.w, pl.h};
    const game_look::WindowOut out = game_look::window_styled(r, title, 0, true);
    const shell::Rect c = out.content;
    ExitResult result;
    result.closed = out.closed && !asked_before;

    if (source_look) {
        // The source game's leaving picture, cut at the content's foot.
        if (const auto pic = chrome::win("S_Exit_RUS"); pic && pic->w > 0) {
            const float pw = std::min(c.w - 4 * k, 585 * k), ph = pw * float(pic->h) / float(pic->w);
            const float shown = std::min(ph, std::max(c.h - 4 * k, 0.0f));
            const shell::Rect src{0, 0, float(pic->w), float(pic->h) * shown / ph};
            sharp::draw(pic->id, c.x + (c.w - pw) / 2, c.y + 2 * k, {1, 1, 1, 1},
                        sharp::DrawParams::sized(pw, shown, src));
        }
        qm_font::with_face(qm_font::Face::Label, [&] {
            if (const auto ver = game_texts::ui_text("SpecialTexts", "VerInfo"); ver && !ver->empty())
                widgets::shadow_centered(*ver, {0.22f, 0.70f, 1.0f, 1}, c.x + c.w / 2, c.y + 95 * k, 15 * k);
            const shell::Rect panel{r.x + 18 * opx, r.y + 264 * opx, r.w - 36 * opx, 179 * opx};
            chrome::subtractive([&] { chrome::fill(panel, {48.0f / 255, 48.0f / 255, 48.0f / 255, 1}); });
            chrome::text_box_frame(panel);
            const float size = 16 * k;
            const auto lines = exit_lines(text, panel.w - 30 * k, size);
            float y = panel.y + std::max((179 * opx - 18 * k * float(lines.size())) / 2, 4 * k) + 0.8f * size;
            for (const auto& l : lines) {
                widgets::shadow_centered(l, {1, 1, 0.61f, 1}, panel.x + panel.w / 2, y, size);
                y += 18 * k;
            }
        });
    } else {
        const float size = 13 * k;
        float y = c.y + 22 * k + size;
        for (const auto& l : exit_lines(text, c.w - 30 * k, size)) {
            widgets::shadow_text(l, {0.96f, 0.91f, 0.76f, 1}, c.x + (c.w - widgets::measure(l, size).width) / 2, y,
                                 size);
            y += 16 * k;
        }
    }

    // The row: its constants by case.
    float gap = 7.5f, R = 120 * k, C = 90 * k;
    if (phone && (in_battle || source_look)) gap = 4, R = 110 * k, C = 84 * k;
    else if (source_look) gap = 5, R = 86 * k, C = 84 * k;
    std::vector<Choice> buttons;
    if (!in_battle) buttons.push_back({ExitChoice::Quit, 150 * k});
    buttons.push_back({ExitChoice::ToMenu, 150 * k});
    buttons.push_back({ExitChoice::Restart, R});
    if (in_battle && retreat) buttons.push_back({ExitChoice::Retreat, R});
    // A demo or package battle's code is copied here too, with no window art.
    if (in_battle) buttons.push_back({ExitChoice::BattleCode, C});
    if (phone && (in_battle || source_look)) buttons.push_back({ExitChoice::Keys, 104 * k});
    if (source_look) buttons.push_back({ExitChoice::Photo, phone ? 104 * k : 84 * k});
    buttons.push_back({std::nullopt, C});
    const size_t n = buttons.size();
    std::vector<shell::Rect> rects;
    if (source_look || phone) {
        float sum = 0;
        for (const auto& b : buttons) sum += b.width;
        const float f = std::min((r.w - 18.75f * k - gap * k * float(n - 1)) / sum, 1.0f);
        const float bh = 33.75f * k * s;
        const float y = source_look ? r.y + r.h - (56 * opx + 33.75f * k) / 2 - 33.75f * k * (s - 1)
                                    : c.y + c.h - 12 * k - 30 * k * s;
        float x = r.x + 9.375f * k;
        for (size_t i = 0; i < n; ++i) {
            const float bw = buttons[i].width * f;
            if (i + 1 == n) x = r.x + r.w - 9.375f * k - bw;
            rects.push_back({x, y, bw, bh});
            x += bw + gap * k;
        }
    } else {
        const float bw = (c.w - 20 * k - 10 * k * float(n - 1)) / float(n), bh = 30 * k * s;
        for (size_t i = 0; i < n; ++i)
            rects.push_back({c.x + 10 * k + float(i) * (bw + 10 * k), c.y + c.h - 12 * k - 30 * k * s, bw, bh});
    }
    bool restart_pressed = false;
    for (size_t i = 0; i < n; ++i) {
        const bool enabled = !asked_before;
        const uint32_t st = enabled && !widgets::BLOCKED.slot() ? widgets::button_state(rects[i], true) : 0;
        const std::string label = buttons[i].choice ? exit_label(*buttons[i].choice)
                                                    : own("Buttons", "Cancel", "Cancel");
        // Held down only draws the pressed look; the click acts on its release.
        if (phone) {
            widgets::marble_button_wrapped(rects[i], label, enabled, st & widgets::HELD_DOWN);
        } else {
            widgets::marble_frame(rects[i], enabled, st & widgets::HELD_DOWN, false);
            const float size = std::min(14 * k * s, widgets::fit_size(label, rects[i].w - 6 * k, 14 * k * s));
            typography::with(typography::Role::Button, [&] {
                widgets::shadow_text(label,
                                     enabled ? shell::Color{1, 0.98f, 0.94f, 1} : shell::Color{0.6f, 0.6f, 0.58f, 1},
                                     rects[i].x + (rects[i].w - widgets::measure(label, size).width) / 2,
                                     rects[i].y + rects[i].h / 2 + 0.36f * size, size);
            });
        }
        if (!(st & widgets::CLICKED)) continue;
        if (!buttons[i].choice) result.closed = true;
        else if (*buttons[i].choice == ExitChoice::Restart) restart_ask = restart_pressed = true;
        else result.choice = buttons[i].choice;
    }
    if (source_look) {
        // The source game's steel: a rule over the button band, a frame round the rest.
        chrome::steel_outline({r.x + 2 * opx, r.y + r.h - 56 * opx, r.w - 4 * opx, 2 * opx}, 2, opx, opx);
        chrome::steel_outline({r.x + 4 * opx, r.y + 31 * opx, r.w - 8 * opx, r.h - 89 * opx}, 1, opx, opx);
    }

    if (!asked_before) {
        if (restart_pressed) return {};
        if (!widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && widgets::esc_pressed()) result.closed = true;
        return result;
    }
    chrome::fill({0, 0, float(sc.w), float(sc.h)}, {0, 0, 0, 0.35f});
    const std::string question =
        in_battle ? "^" + std::string(i18n::tr("Do you really want to start this battle again?"))
        : i18n::lang() == i18n::Lang::Russian && game_texts::ui_text("MessageBox", "Restart_Text")
            ? *game_texts::ui_text("MessageBox", "Restart_Text")
            : "^" +
                  std::string(i18n::tr("Do you really want to start the scenario under way again from the beginning?"));
    const std::string qtitle = in_battle ? std::string(i18n::tr("Restart the battle"))
                                         : own("MessageBox", "Restart_Title", "Restart the game");
    const uint8_t a = question_box(qtitle, question, 1);
    if (a == 2) return {};
    restart_ask = false;
    if (a == 1) return {ExitChoice::Restart, false};
    return {};
}

ExitResult exit_window(bool& restart_ask) {
    const float before = display::WINDOW_K;
    struct Restore {
        float k;
        ~Restore() { display::WINDOW_K = k; }
    } restore{before};
    window_layout::exit_scale();
    return exit_dialog(own("ExitGame", "Title", "Leave the game"),
                       own("ExitGame", "Warning",
                           "Attention!\n\nThe game under way will end.\nTo go on with it another time, save it from "
                           "the map's bar first."),
                       restart_ask, false, true, false);
}

}  // namespace ui::saves
