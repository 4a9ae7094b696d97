#include "ui/screens/saves/question_box.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/screens/saves/book.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/text_lines.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::saves {

namespace {

bool marble_button(shell::Rect r, std::string_view label, float k) {
    const uint32_t st = widgets::button_state(r, true);
    // Held down only draws the pressed look; the click acts on its release.
    widgets::marble_frame(r, true, st & widgets::HELD_DOWN, false);
    const float size = 14 * k;
    widgets::shadow_text(label, {1, 0.98f, 0.94f, 1}, r.x + (r.w - widgets::measure(label, size).width) / 2,
                         r.y + r.h / 2 + 0.36f * size, size);
    return st & widgets::CLICKED;
}

}  // namespace

uint8_t question_box(std::string_view title, std::string_view text, uint8_t markup) {
    const shell::Size sc = widgets::screen_size();
    const float k = chrome::k();
    const float ts = std::max(display::TEXT_SIZE, 1.0f);
    const float w = 380 * k, h = (150 + 28 * (ts - 1)) * k;
    const float left = display::SAFE.left, right = float(sc.w) - display::SAFE.right;
    const shell::Rect r{std::round(left + (right - left - w) / 2), std::round((float(sc.h) - h) / 2), w, h};
    const game_look::WindowOut out = game_look::window_styled(r, title, 0, false);
    const shell::Rect c = out.content;
    const float size = 13 * k;
    if (markup) {
        // The source game's own markup (the install's Russian questions
        // carry it whole); a plain line break is one of its breaks.
        std::string body;
        for (const char ch : text) {
            if (ch == '\n') body += "#\\";
            else body += ch;
        }
        qm_font::with_original_face(qm_font::Face::Label, [&] {
            const auto rows = widgets::markup_lines(body, c.w - 20 * k, size);
            for (size_t i = 0; i < rows.size() && i < 3; ++i)
                widgets::draw_markup_row_shadowed(rows[i], widgets::markup_colour(rows[i].style), c.x + 10 * k,
                                                  c.y + (24 + 17 * float(i)) * k, c.w - 20 * k, size);
        });
    } else {
        const auto lines = widgets::wrap(text, c.w - 20 * k, size);
        for (size_t i = 0; i < lines.size() && i < 3; ++i)
            widgets::shadow_text(lines[i], {0.96f, 0.91f, 0.76f, 1},
                                 c.x + (c.w - widgets::measure(lines[i], size).width) / 2,
                                 c.y + (24 + 17 * float(i)) * k, size);
    }
    const float bw = 90 * ts * k, bh = 28 * ts * k, by = c.y + c.h - bh - 10 * k;
    const float mid = c.x + c.w / 2;
    const bool yes = marble_button({mid - bw - 8 * k, by, bw, bh}, own("Buttons", "Yes", "Yes"), k);
    const bool no = marble_button({mid + 8 * k, by, bw, bh}, own("Buttons", "No", "No"), k);
    const std::optional<bool> key = widgets::answer_key();
    if (yes || key == true) return 1;
    if (!key && !no) return 2;
    return 0;
}

}  // namespace ui::saves
