// The fog the minimap and the world map show: one amount a cell (0 clear,
// 255 fully fogged) kept in step with the fog of war, and the two fog
// pictures made from it, a box texture and an overlay with an extra layer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "local/local.hpp"
#include "rules/fog/fog.hpp"
#include "rules/map/tile_map.hpp"
#include "ui/chrome/chrome.hpp"

namespace ui::minimap {

// The cells that qualify: smallest column and row, largest + 1.
struct FogBox {
    bool found = false;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const FogBox&) const = default;
};

struct FogShown {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> amount;  // one a cell, row-major
    std::vector<uint8_t> rgba;    // black with the amount as alpha
    std::optional<chrome::Texture> box_texture;
    FogBox some, not_full;
    std::vector<uint32_t> scratch;
    std::optional<chrome::Texture> overlay;
    FogBox overlay_box;
    bool changed = false;
    // What the amounts were made from.
    std::optional<rules::fog::FogGeneration> made_from;
    bool made_enabled = false;

    // Brings the amounts in step with the fog; true when any changed.
    bool track(const rules::map::TileMap& map, const rules::fog::Fog& fog);
};
inline constinit local::Local<FogShown> SHOWN_FOG{[] { return FogShown(); }};

// The shown amount of a cell, 0 to 1; clear outside the record or for another map size.
float fog_amount_at(int32_t x, int32_t y, const rules::map::TileMap& map);
// The overlay of the fog darkened by an extra layer (one value a cell, may be
// shorter): each cell's alpha is 1 - (1 - fog) x (1 - extra).
std::optional<std::pair<chrome::Texture, FogBox>> fog_layer_over(const rules::map::TileMap& map,
                                                                 const rules::fog::Fog& fog,
                                                                 std::span<const float> extra);
// The box texture and its two boxes (some fog; not fully fogged).
struct BoxLayer {
    chrome::Texture texture;
    FogBox some, not_full;
};
std::optional<BoxLayer> fog_layer_box(const rules::map::TileMap& map, const rules::fog::Fog& fog);
// The alpha of a cell of the overlay.
uint8_t overlay_alpha(uint8_t fog, float extra);

}  // namespace ui::minimap
