// The battle screen's geometry: the window, the side panel, the buttons and
// the strip between the armies, the card size and the card positions, on a
// desktop (836 x 600 design units) or on an upright phone.
#include <algorithm>
#include <cmath>

#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace ui::battle_view {

namespace {

float round_half_away(float v) { return std::round(v); }

}  // namespace

std::array<float, 3> Layout::shape(bool three_rows, uint8_t columns) {
    float rows, cols;
    if (columns == 4 || columns == 6) {
        rows = 2;
        cols = three_rows ? 6 : float(columns);
    } else {
        rows = three_rows ? 3 : 2;
        cols = float(std::max<uint8_t>(columns, 1));
    }
    const float r = std::min({1.0f, 2.0f / rows, 6.0f / cols});
    return {rows, cols, r};
}

float Layout::design_height(bool three_rows, uint8_t columns, bool custom, float text_size) {
    const auto [rows, cols, r] = shape(three_rows, columns);
    (void)cols;
    const float s = r * 128 + r * 133 * (rows - 1);
    const float b = custom ? 68.0f : 30.0f;
    return 2 * s + b * std::max(text_size, 1.0f) + 555;
}

Layout::Inputs Layout::now_inputs(bool three_rows, uint8_t columns, bool custom) {
    Inputs in;
    const shell::Size s = widgets::screen_size();
    in.screen_w = float(s.w);
    in.screen_h = float(s.h);
    in.text_size = std::max(display::TEXT_SIZE, 1.0f);
    in.dp = display::DP;
    in.bar = chrome::fit_bar_height();
    in.top_inset = display::SAFE.top;
    in.k = chrome::k();
    const window_layout::Placement p =
        window_layout::portrait_game_now(590, design_height(three_rows, columns, custom, in.text_size));
    if (p.placed) {
        in.upright_place = shell::Rect{p.x, p.y, p.w, p.h};
        in.k = p.k;
    }
    return in;
}

Layout Layout::create(bool three_rows, uint8_t columns, bool custom, const Inputs& in) {
    Layout l;
    const auto [rows, cols, r] = shape(three_rows, columns);
    const float k = in.k, t = std::max(in.text_size, 1.0f);
    const float s = r * 128 + r * 133 * (rows - 1);
    const float b = custom ? 68.0f : 30.0f;
    l.k = k;
    l.r = r;
    l.display_rows = uint8_t(rows);
    l.display_cols = uint8_t(cols);
    l.three_rows = three_rows;
    l.columns = columns;
    l.card_w = round_half_away(88 * r * k);
    l.card_h = round_half_away(128 * r * k);
    l.col_step = 96 * r * k;
    l.row_step = 133 * r * k;
    if (in.upright_place && in.dp > 0) {
        const shell::Rect p = *in.upright_place;
        l.window = p;
        l.panel = {p.x + 2 * k, p.y + 76 * k, 586 * k, 420 * k};
        l.buttons = {p.x + 12 * k, p.y + 499 * k, 566 * k, k * b * t};
        l.strip = {p.x + 2 * k, p.y + k * (s + b * t + 517), 586 * k, 20 * k};
        l.upright = true;
    } else {
        const float w = round_half_away(836 * k), h = round_half_away(600 * k);
        const float x = round_half_away((in.screen_w - w) / 2);
        const float extra = in.dp > 0 ? round_half_away(1.5f * round_half_away(26 * k)) - round_half_away(26 * k)
                                      : 0.0f;
        const float y = round_half_away(std::max((in.screen_h - in.bar - h) / 2, extra + std::max(in.top_inset, 2.0f)));
        l.window = {x, y, w, h};
        l.panel = {x + 2 * k, y + 27 * k, 244 * k, 534 * k - 30 * k * (t - 1)};
        l.buttons = {x + 12 * k, y + 564 * k - 30 * k * (t - 1), 224 * k, 30 * k * t};
        l.strip = {x + 248 * k, y + 302 * k, 586 * k, 20 * k};
    }
    l.grid_x = round_half_away(l.strip.x + (586 * k - (cols * l.col_step - 8 * r * k)) / 2);
    return l;
}

shell::Vec2 Layout::card_pos(uint8_t side, DisplayCell d) const {
    const float x = std::round(grid_x + float(d.col) * col_step);
    if (side == 0) return {x, std::round(strip.y + strip.h + 10 * k + float(d.row) * row_step)};
    return {x, std::round(strip.y - 9 * k - card_h - float(d.row) * row_step)};
}

}  // namespace ui::battle_view
