// The marks on the ground of the world map: red rings under the armies, the
// pick ring, the hero's yellow ring and the route as arrows (dots without the
// install's arrow picture) ending in a green ring.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/map/world_view/camera.hpp"

namespace ui::world_view {

inline constexpr shell::Color ARMY_RING{0.95f, 0.15f, 0.1f, 0.55f};
inline constexpr shell::Color HERO_RING{1.0f, 0.92f, 0.1f, 1.0f};
inline constexpr shell::Color END_RING{0.2f, 0.95f, 0.2f, 0.55f};

// The pick highlight: kind 0 the mark, 1 the mark and the outlined building, 2 nothing.
struct PickHighlight {
    uint8_t kind = 2;
    size_t location = 0;
    CellXY cell{};
    std::string picture;
    shell::Color colour{};
};

void draw_mark(const Camera& camera, std::string_view picture, shell::Color colour, float x, float y);
void draw_route(const rules::playthrough::Game& game, const std::vector<CellXY>& cells, const Camera& camera);
// The arrow frame of the step prev -> cur (0 up-left .. 7 left).
uint8_t arrow_direction(CellXY prev, CellXY cur);
// The route's travelling brightness of the cell i of n at time base t.
float route_brightness(int64_t t, size_t n, size_t i);
// The layer of the world drawing.
void draw_marks(const rules::playthrough::Game& game, const std::optional<PickHighlight>& pick, const Camera& camera,
                const std::vector<CellXY>* route_preview);

}  // namespace ui::world_view
