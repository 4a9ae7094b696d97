// The fog the minimap and the world map show: one darkness a cell (0 clear,
// 255 black), softened over a 5 x 5 window so the edge of the unknown is a
// gradient, kept in step with the fog of war and the cells the game holds
// back; and the two fog pictures made from it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/fog/fog.hpp"
#include "game/rules/map/tile_map.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"

namespace ui::minimap {

using Cell = std::array<int32_t, 2>;

// The cells that qualify: smallest column and row, largest + 1.
struct FogBox {
    bool found = false;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const FogBox&) const = default;
};

struct FogShown {
    std::vector<uint8_t> alpha;    // the darkness of each cell
    std::vector<uint8_t> scratch;  // the next darkness during a full pass
    std::vector<uint32_t> sums;    // dark cells, summed over (w + 1) x (h + 1)
    std::vector<uint64_t> held;    // held-back cells, one bit a cell
    std::vector<uint64_t> prev_shown;
    std::vector<uint64_t> shown;
    std::vector<float> values;  // the darkness 0..255, what readers use
    std::vector<uint8_t> rgba;  // (0, 0, 0, darkness)
    uint64_t key = 0;
    int32_t width = 0, height = 0;
    bool prev_valid = false;
    bool dirty = false;
    // Cells the last call recomputed: a full pass covers the whole grid.
    int64_t last_work = 0;

    // Brings the tracker up to date; true when a texel of the picture changed.
    bool track(const rules::fog::Fog& fog, std::span<const Cell> held_back);
};

// The tracker and the pictures made from it.
struct ShownFog {
    FogShown tracker;
    std::optional<chrome::Texture> texture;
    std::optional<FogBox> dark_box, seen_box;
    std::vector<uint8_t> over_rgba;
    std::optional<chrome::Texture> over_texture;
};
inline constinit local::Local<ShownFog> SHOWN_FOG{[] { return ShownFog(); }};

// 0 for no cells, else a hash of the count and every cell in order.
uint64_t held_key(std::span<const Cell> cells);
// The rule over a w x h grid, dark meaning not explored or in the set.
std::vector<uint8_t> darkness_of(int32_t w, int32_t h, const rules::fog::Fog& fog, std::span<const Cell> set);

// The fog picture of the fog and held-back cells, with the boxes of its
// texels that are not clear and not black.
struct FogPicture {
    chrome::Texture texture;
    std::optional<FogBox> dark_box, seen_box;
};
std::optional<FogPicture> fog_picture(const rules::fog::Fog& fog, std::span<const Cell> held_back = {});

// The shown darkness of a cell, 0 to 1; clear outside the tracker or for a fog of another size.
float fog_amount_at(int32_t x, int32_t y, const rules::fog::Fog& fog);
// The overlay of the fog darkened by an extra layer (one value a cell, may be
// shorter): each cell's alpha is 1 - (1 - fog) x (1 - extra).
std::optional<std::pair<chrome::Texture, FogBox>> fog_layer_over(const rules::fog::Fog& fog,
                                                                 std::span<const float> extra,
                                                                 std::span<const Cell> held_back = {});
// The fog picture and its dark box; none with the fog off or empty.
struct BoxLayer {
    chrome::Texture texture;
    FogBox some;
    // The picture's texels (RGBA), valid until the fog is tracked again;
    // empty when not known.
    std::span<const uint8_t> rgba;
};
std::optional<BoxLayer> fog_layer_box(const rules::fog::Fog& fog, std::span<const Cell> held_back = {});
// The alpha of a cell of the overlay.
uint8_t overlay_alpha(uint8_t fog, float extra);

}  // namespace ui::minimap
