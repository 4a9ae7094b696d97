// The editing marks drawn over the studio's map, in the canvas's pixels:
// footprints, the grid, highlighted cells, the hero, unreachable cells,
// problem marks, the selection, drags, the stamp preview and the tool
// preview with its label.
#pragma once

#include <optional>

#include "authoring/studio/layers/layers.hpp"
#include "authoring/studio/map/map_view.hpp"
#include "authoring/studio/map/selection.hpp"
#include "packages/pack/map/map.hpp"
#include "ui/screens/studio/map_tab/canvas.hpp"

namespace ui::studio::map_pass {

inline constexpr float GRID_ZOOM = 0.6f;
// Unreachable areas: cells across and down, and crosses, at most.
inline constexpr int32_t SITE_SIDE = 200;
inline constexpr size_t SITE_CROSSES = 4000;

struct OverlayIn {
    const map_tab::Canvas& canvas;
    const ::studio::map::Built& built;
    // The parsed package's record of the shown map; none without one.
    const pack::map::MapFile* record = nullptr;
    const ::studio::layers::Set& layers;
    const std::optional<::studio::map::Selection>& selection;
    // Pixels per toolkit point, for the label's size and place.
    float pixels_per_point = 1;
};

// Draws through the frame's GPU; the caller clips to the canvas.
void draw_overlays(const OverlayIn& in);

}  // namespace ui::studio::map_pass
