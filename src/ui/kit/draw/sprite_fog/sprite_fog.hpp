// The texture the sprite shaders fade map sprites with: one texel per map
// cell holding a 16-bit visibility (red the high byte, green the low), kept
// in step with the world view's fog and the minimap's shown fog and uploaded
// only when a value really changed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::sprite_fog {

struct Encoded {
    std::vector<uint16_t> cells;
    int32_t width = 0, height = 0;
};

// A read-only view of the encoded visibility.
struct Table {
    std::span<const uint16_t> cells;
    int32_t width = 0, height = 0;
    // The fog cell (texture coordinate of the cell's centre) of (x, y); none
    // outside the map (unless `extend_edge` clamps to the edge) or for a cell
    // that is fully hidden.
    std::optional<shell::Vec2> at(int32_t x, int32_t y, bool extend_edge) const;
    // The visibility the sprite shader reads at a fog cell, cut to 8 bits as
    // it cuts it: 1 for no cell ((0, 0)), 0 past the table.
    float visibility(shell::Vec2 fog_cell) const;
};

struct State {
    std::vector<float> values;
    uint64_t values_key = 0;
    int32_t values_width = 0, values_height = 0;
    bool values_present = false;
    bool encoded_valid = false;
    uint64_t shown_version = 0;
    std::optional<Encoded> encoded;
    std::optional<shell::TextureId> texture;
    shell::Size texture_size;
    // The GPU the texture lives on (a new GPU starts without one).
    uint64_t gpu = 0;

    // Brings the state up to date for this frame: `fog` (x, y) -> 0 clear to
    // 1 hidden is asked only when the key, the map size or `force` changes.
    void sync(shell::Gpu& gpu, int32_t width, int32_t height, bool enabled, uint64_t key, bool force,
              const std::function<float(int32_t, int32_t)>& fog);
    std::optional<Table> table() const;
};

inline constinit local::Local<State> STATE{[] { return State(); }};
// Texture uploads so far; retained sprite segments are out of date after one.
inline constinit local::Local<uint64_t> UPLOADS{[] { return uint64_t(0); }};

// The visibility of a cell from the minimap's fog h and the view's fog l
// (both 0 clear to 1 hidden): hidden up to 0.15 visible, full from 0.85.
uint16_t encode(float h, float l);
// The texels of an encoded list: red high byte, green low, blue 0, alpha 255.
std::vector<uint8_t> texels(std::span<const uint16_t> cells);
// The current fog texture; a 1 x 1 fully visible placeholder when none exists.
shell::TextureId texture(shell::Gpu& gpu);
// An RGBA8 texture with nearest filtering, clamped.
shell::TextureId make_texture(shell::Gpu& gpu, uint32_t width, uint32_t height, std::span<const uint8_t> bytes);

}  // namespace ui::sprite_fog
