#include "ui/screens/options/phone.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/options/row_widgets.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::main_menu {

bool enter_now();
bool escape_now();
shell::Rect pane_begin(shell::Rect pane, float step, float k);
void group_pane(settings::Settings& s, const RowContext& ctx, Group g, shell::Rect pane, const RowLayout& l,
                float step);

std::vector<shell::Rect> upright_tabs(shell::Rect c, size_t count) {
    std::vector<shell::Rect> out;
    const float k = 1;
    const float x = c.x + 12 * k, y = c.y + 8 * k, w = c.w - 24 * k;
    for (size_t row = 0; row * 3 < count; ++row) {
        const size_t in_row = std::min<size_t>(count - row * 3, 3);
        const float bw = std::max((w - 6 * k * float(in_row - 1)) / float(in_row), 0.0f);
        for (size_t i = 0; i < in_row; ++i)
            out.push_back({x + float(i) * (bw + 6 * k), y + float(row) * (44 + 6) * k, bw, 44 * k});
    }
    return out;
}

TabColumn sideways_tabs(shell::Rect c, size_t n, float space_bottom) {
    TabColumn col;
    const float top = c.y + 8;
    const float space = std::max(space_bottom - 8 - top, 40.0f);
    const float count = float(std::max<size_t>(n, 1));
    const auto total = [&] { return count * col.height + (count - 1) * col.gap; };
    if (total() > space && n > 1) {
        col.gap = std::max((space - count * 44) / (count - 1), 2.0f);
        if (total() > space) col.height = std::max((space - (count - 1) * col.gap) / count, 40.0f);
    }
    col.overflow = std::max(total() - space, 0.0f);
    for (size_t i = 0; i < n; ++i)
        col.tabs.push_back({c.x + 12, top + float(i) * (col.height + col.gap), 150, col.height});
    return col;
}

std::vector<float> bottom_row_widths(const std::vector<float>& widths, float available, float gap) {
    float sum = 0;
    for (float w : widths) sum += w;
    const float gaps = float(widths.empty() ? 0 : widths.size() - 1) * gap;
    if (sum + gaps <= available || !(sum > 0)) return widths;
    const float f = std::max((available - gaps) / sum, 0.0f);
    std::vector<float> out;
    for (float w : widths) out.push_back(w * f);
    return out;
}

shell::Rect phone_window_rect(float sw, float sh, float k, float bottom, display::Insets safe) {
    (void)sh;
    const bool upright = sh > sw;
    float x = 8 * k, w = sw - 16 * k;
    if (!upright) {
        const float room = sw - safe.left - safe.right;
        w = std::min(0.8f * room, 760 * k);
        x = safe.left + (room - w) / 2;
    }
    const float top = 8 * k + safe.top;
    const float h = std::max(bottom - 8 * k - top, 200 * k);
    return {x, top, std::max(w, 0.0f), h};
}

namespace {

shell::Rect scaled(shell::Rect r, float k, float ox, float oy) {
    return {ox + r.x * k, oy + r.y * k, r.w * k, r.h * k};
}

void general_phone(settings::Settings& s, shell::Rect pane, float k) {
    pane_begin(pane, 24 * k, k);
    const float scroll = ADV_SCROLL.slot();
    const RowLayout l = phone_rows(k);
    Cursor c{pane.x + 4 * k, pane.y - scroll, pane.w - 28 * k - 8 * k, 0};
    {
        widgets::Clip clip(pane);
        language_row(c, l);
        for (size_t i : {size_t(0), size_t(1)}) {
            const SliderRow row = slider_row(s, i);
            const shell::Rect box{c.x, c.y, c.w, 40 * k};
            c.y += 40 * k + l.gap;
            const bool in_view = box.y >= pane.y && box.y + box.h <= pane.y + pane.h;
            if (!in_view) continue;
            if (const auto p = option_slider_step(box, row.label, row.position, 14 * k, 0.05f); p && *p != row.position)
                store_volume(s, i == 0, row.position, *p);
        }
        const auto checks = general_checks(s);
        for (const CheckItem& item : checks) {
            const float wrap_w = c.w - 26 * k - 6 * k;
            const auto& lines = wrap_label(item.label, wrap_w, 15 * k);
            const float h = std::max(18 * float(lines.size()) + 10, 34.0f) * k;
            if (draw_check(c.x, c.y, k, item, h, wrap_w)) toggle_check(s, item.key, item.checked);
            c.y += h;
        }
    }
    ADV_VIEW.slot().reset();
    ADV_BOTTOM.slot() = c.y - (pane.y - scroll);
}

}  // namespace

Outcome phone_options(settings::Settings& s, const RowContext& ctx, bool in_game) {
    const float saved_k = display::WINDOW_K;
    display::WINDOW_K = display::DP;
    struct Restore {
        float k;
        ~Restore() { display::WINDOW_K = k; }
    } restore{saved_k};
    return qm_font::with_legacy_metrics([&] {
        const float k = display::DP;
        const shell::Size sc = widgets::screen_size();
        const float sw = float(sc.w), sh = float(sc.h);
        // Off a game the window is a screen of its own: no title chips stand
        // below it, so it reaches down to the safe area's bottom.
        const float bottom = in_game ? sh - std::round(80 * chrome::bar_k()) : sh - display::safe_area().bottom;
        const shell::Rect outer = phone_window_rect(sw, sh, k, bottom, display::safe_area());
        const game_look::WindowOut win =
            game_look::window_styled(outer, own("Options", "Title", "Sound, graphics and gameplay settings"), 0, true);
        const shell::Rect c = win.content;
        const float space = c.y + c.h - 12 * k - 44 * k;
        const size_t n = tabs(ctx.cloud_allowed).size();
        FrameInput in;
        shell::Rect pane;
        const shell::Rect unit{(c.x) / k, (c.y) / k, c.w / k, c.h / k};
        if (sh > sw) {
            std::vector<shell::Rect> rects;
            for (shell::Rect r : upright_tabs({0, 0, unit.w, unit.h}, n)) rects.push_back(scaled(r, k, c.x, c.y));
            in.tab_switched = tab_buttons(rects, std::nullopt, 14 * k, ctx.cloud_allowed);
            DRAWN.slot().tabs = rects;
            const float top = c.y + (8 + 88 + 6 + 10) * k;
            pane = {c.x + 12 * k, top, c.w - 24 * k, std::max(space - 8 * k - top, 40 * k)};
        } else {
            const TabColumn col = sideways_tabs({0, 0, unit.w, unit.h}, n, (space - c.y) / k);
            const shell::Rect column{c.x + 12 * k, c.y + 8 * k, 150 * k,
                                     std::max(space - 8 * k - (c.y + 8 * k), 40 * k)};
            float& scroll = TAB_SCROLL.slot();
            if (col.overflow > 0) {
                widgets::swipe_rows(column, 24 * k);
                const mapped::Point p = frame_input::pointer();
                if (p.x >= column.x && p.x <= column.x + column.w && p.y >= column.y && p.y <= column.y + column.h)
                    scroll -= widgets::wheel() * 24 * k;
                scroll = std::clamp(scroll, 0.0f, col.overflow * k);
            } else {
                scroll = 0;
            }
            std::vector<shell::Rect> rects;
            for (shell::Rect r : col.tabs) {
                shell::Rect at = scaled(r, k, c.x, c.y);
                at.y -= scroll;
                rects.push_back(at);
            }
            in.tab_switched = tab_buttons(rects, column, 14 * k, ctx.cloud_allowed);
            DRAWN.slot().tabs = rects;
            const float x = column.x + 150 * k + 10 * k;
            pane = {x, c.y + 8 * k, std::max(c.x + c.w - 12 * k - x, 40 * k), column.h};
        }
        if (!GROUP.slot()) general_phone(s, pane, k);
        else group_pane(s, ctx, *GROUP.slot(), pane, phone_rows(k), 24 * k);

        const auto widths = bottom_row_widths({110 * k, 110 * k}, c.w - 24 * k, 8 * k);
        const float by = c.y + c.h - 12 * k - 44 * k;
        const shell::Rect cancel{c.x + c.w - 12 * k - widths[1], by, widths[1], 44 * k};
        const shell::Rect apply{cancel.x - 8 * k - widths[0], by, widths[0], 44 * k};
        in.apply = settings_button(apply, own("Buttons", "Apply", "Apply"));
        in.cancel = settings_button(cancel, own("Buttons", "Cancel", "Cancel"));
        DRAWN.slot().apply = apply, DRAWN.slot().cancel = cancel, DRAWN.slot().pane = pane;
        draw_help_pop(true, k);
        in.closed = win.closed;
        in.enter = enter_now();
        in.escape = escape_now();
        return outcome_of(in);
    });
}

}  // namespace ui::main_menu
