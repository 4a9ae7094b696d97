// The animated pictures of a spell cast on the map: each layer of the
// spell's effect runs through at most fifty frames over its duration after
// its delay, centred on the target; slot 1 lies on the ground, slots 2 and
// 3 stand behind and in front of the target in the draw list.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/draw_list.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace ui::world_view {

// The playing spell effect of one frame: its layers, the target's place and
// the milliseconds since it started.
struct SpellDraw {
    const std::vector<FxLayer>* layers = nullptr;
    MapPoint at{};
    CellXY cell{};
    double elapsed_ms = 0;
};

// The first spell effect when it is started pictures, with its target
// (the hero, or the army of its uid); none when that army is gone.
std::optional<SpellDraw> spell_draw(const rules::playthrough::Game& game, const MapView& view, double now);

// The frame a layer shows after `elapsed` milliseconds of the effect: none
// outside delay .. delay + duration, else (elapsed - delay) x 49 / duration,
// at most the last of its `frames` and at most 49.
std::optional<size_t> layer_frame(const FxLayer& layer, int64_t elapsed, size_t frames);

// The layers of one slot (1 ground, 2 back, 3 front) at the target.
void draw_spell_layer(const SpellDraw& spell, uint8_t slot, const Camera& camera, float visibility = 1);
// The screen box the layers of a slot may cover, for culling.
Rect spell_box(const SpellDraw& spell, uint8_t slot, const Camera& camera);
// The back and front layers' entries of the draw list.
void push_spell_layers(const Camera& camera, const SpellDraw& spell, DrawList& list);

}  // namespace ui::world_view
