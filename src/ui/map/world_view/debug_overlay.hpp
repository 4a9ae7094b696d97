// The map maker's overlay of the flat world map (F3): passability of the
// cells in view, lanterns and event points with their events, places with
// events, and a panel with the hero's cell, the time and the pointed cell.
#pragma once

#include <string>
#include <vector>

#include "game/rules/playthrough/game.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/map/world_view/camera.hpp"

namespace ui::world_view {

// Labels kept from covering each other: a label that would touch a placed
// one is cut to its first line, and dropped when that touches too.
struct LabelPlacer {
    std::vector<Rect> placed;
    // The box drawn, none when the label was left out; `width` measures a line.
    template <class Width>
    std::optional<Rect> place(const std::vector<std::string>& lines, float x, float y, Width width) {
        auto box = [&](size_t n) {
            float w = 0;
            for (size_t i = 0; i < n && i < lines.size(); ++i) w = std::max(w, width(lines[i]));
            return Rect{x, y, w + 8, 15 * float(n) + 4};
        };
        auto touches = [&](const Rect& b) {
            for (const Rect& p : placed)
                if (b.x <= p.x + p.w && p.x <= b.x + b.w && b.y <= p.y + p.h && p.y <= b.y + b.h) return true;
            return false;
        };
        Rect b = box(lines.size());
        if (touches(b)) {
            b = box(std::min<size_t>(lines.size(), 1));
            b.h = 19;
            if (touches(b)) return std::nullopt;
        }
        placed.push_back(b);
        return b;
    }
};

// The lines of a map point's label (the first names it, then its events).
std::vector<std::string> point_lines(const rules::playthrough::Game& game, const rules::world::MapPoint& p);
std::vector<std::string> place_lines(const rules::playthrough::Game& game, const rules::world::Location& l);
// The panel's lines: title, hero and time, the pointed cell when there is one.
std::vector<std::string> panel_lines(const rules::playthrough::Game& game, std::optional<CellXY> pointed);

void draw_debug(const rules::playthrough::Game& game, const Camera& cam);

}  // namespace ui::world_view
