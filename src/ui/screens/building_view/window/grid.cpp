#include "ui/screens/building_view/window/grid.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/draw/pan_frame/pan_frame.hpp"
#include "ui/kit/input/unit_drag/unit_drag.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/unit_sheet/card.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace ui::building_view {

using shell::Rect;

GridGeom card_grid_size(Rect win, const rules::formation::Formation& f, float design_y, bool mirrored) {
    const float k = chrome::k();
    const Rect pane = design_y < 300 ? window_layout::upper(win) : Rect{0, 0, 586 * k, 270.65f * k};
    const GridScale sc =
        grid_scale(f.with_reserve, f.columns, pane.w / std::max(k, 1e-6f), pane.h / std::max(k, 1e-6f), 1);
    GridGeom g;
    g.s = sc.s;
    g.cell_w = std::max(std::round(88 * sc.s * k), 1.0f);
    g.cell_h = std::max(std::round(128 * sc.s * k), 1.0f);
    g.pitch_x = 96 * sc.s * k;
    g.pitch_y = 133 * sc.s * k;
    const Rect top = window_layout::at({win.x, win.y}, 248, design_y, 586, 0);
    const shell::Size screen = widgets::screen_size();
    const float left = display::DP > 0 && screen.h > screen.w ? 2 : 248;
    const float x0 = std::round(win.x + k * left + (586 * k - (float(sc.columns) * g.pitch_x - 8 * sc.s * k)) / 2);
    g.cards = {f, x0, top.y, g.pitch_x, g.pitch_y, g.cell_w, g.cell_h, uint8_t(sc.rows), mirrored};
    for (const rules::formation::Row row : f.rows()) {
        const auto [from, to] = f.col_range(row);
        for (uint8_t col = from; col <= to && col < f.columns + 1; ++col) {
            if (!f.contains(row, col)) continue;
            auto [line, dc] = f.display(row, col);
            uint8_t dr = std::min<uint8_t>(line, uint8_t(sc.rows - 1));
            if (mirrored) dr = uint8_t(sc.rows - 1 - dr);
            g.cells.push_back(
                {{row, col},
                 {std::round(x0 + g.pitch_x * dc), std::round(top.y + g.pitch_y * dr), g.cell_w, g.cell_h}});
        }
    }
    return g;
}

void start_garrison_drag(const std::vector<const rules::units::Unit*>& garrison,
                         const std::vector<const rules::units::Unit*>& squad, uint8_t side, size_t index,
                         const rules::content::Content& content) {
    const auto& units = side == 1 ? garrison : squad;
    if (side > 1 || index >= units.size()) return;
    unit_drag::DragState& d = unit_drag::DRAG.slot();
    if (!unit_drag::drags(unit_drag::CONTROLS.slot())) {
        d.state = 2;
        return;
    }
    const rules::units::Unit& u = *units[index];
    const mapped::Point at = frame_input::pointer();
    d = {index, at.x, at.y, u.def, u.hp, u.max_hp(content), side, u.hp < 1, 0};
}

bool dragged(uint8_t side, size_t i) {
    const unit_drag::DragState& d = unit_drag::DRAG.slot();
    return d.state == 1 && d.tag == side && d.unit == i;
}

Rect cells_box(const GridGeom& g) {
    if (g.cells.empty()) return {};
    float x0 = g.cells[0].rect.x, y0 = g.cells[0].rect.y, x1 = x0, y1 = y0;
    for (const GridCell& c : g.cells) {
        x0 = std::min(x0, c.rect.x), y0 = std::min(y0, c.rect.y);
        x1 = std::max(x1, c.rect.x + c.rect.w), y1 = std::max(y1, c.rect.y + c.rect.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

GridHover card_grid(Pane& p, const GridGeom& g, const std::vector<const rules::units::Unit*>& units, bool squad,
                    std::optional<size_t> picked, std::vector<std::pair<size_t, Rect>>& cells_out) {
    const rules::content::Content& c = *p.game.content;
    const float k = chrome::k();
    GridHover hover;
    for (const GridCell& cell : g.cells) {
        const bool taken =
            std::any_of(units.begin(), units.end(), [&](const rules::units::Unit* u) { return u->slot == cell.slot; });
        if (taken) continue;
        game_look::empty_cell(cell.rect, uint8_t(cell.slot.row), true);
        if (display::DP > 0) widgets::note_finger_target(cell.rect);
        if (widgets::pointer_in(cell.rect.x, cell.rect.y, cell.rect.w, cell.rect.h))
            hover = {1, uint8_t(cell.slot.row), cell.slot.col, 0};
    }
    for (size_t i = 0; i < units.size(); ++i) {
        const rules::units::Unit& u = *units[i];
        const auto at =
            std::find_if(g.cells.begin(), g.cells.end(), [&](const GridCell& gc) { return gc.slot == u.slot; });
        if (at == g.cells.end()) continue;
        const Rect cell = at->rect, sq = card_square(cell);
        cells_out.push_back({i, cell});
        game_look::unit_shadow(sq, p.assets.portrait_opaque(u.def));
        p.assets.draw_portrait(u.def, false, sq);
        game_look::wounds(sq, float(u.hp), float(u.max_hp(c)));
        chrome::outline(sq, 1, {0.85f, 0.85f, 0.85f, 0.80f});
        const Rect strip{cell.x, cell.y + sq.h, cell.w, std::max(cell.h - sq.h, 0.0f)};
        const int32_t bonus = squad ? p.game.hero_building_defence() : p.game.garrison_defence_here();
        const uint8_t art = squad ? uint8_t(i == 0 ? 1 : u.named ? 2 : 0) : 0;
        unit_sheet::unit_strip(strip, u, c, {bonus, false, art});
        if (u.hp < 1) game_look::death_veil(sq);
        else if (u.unpaid)
            game_look::badge("sign-payment", {0.90f, 0.16f, 0.22f, 1}, sq.x + sq.w - 12 * k, sq.y + 12 * k, 20 * k);
        unit_sheet::card_signs(sq, u, (!squad || i != 0) && u.promotion_sign(c, squad && i == 0), p.game.now(), c);
        if (dragged(squad ? 0 : 1, i)) chrome::fill(cell, {0, 0, 0, 0.55f});
        if (picked && *picked == i) game_look::glow_frame(sq, {1.00f, 0.85f, 0.30f, 0.95f}, true);
        if (display::DP > 0) widgets::note_finger_target(cell);
        if (widgets::pointer_in(cell.x, cell.y, cell.w, cell.h)) {
            game_look::glow_frame(sq, {0.35f, 0.55f, 1.00f, 0.90f}, false);
            hover = {0, uint8_t(u.slot.row), u.slot.col, i};
        }
    }
    pan_frame::drag_grid(g.cards);
    return hover;
}

}  // namespace ui::building_view
