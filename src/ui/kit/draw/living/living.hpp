// The living map: waving cloth on building sprites. Parts of a picture that
// look like cloth (flags, banners, sails) are cut out of the still picture
// and drawn as small strip meshes that flutter in a travelling wave, fixed at
// the end nearer the sprite's middle. Also the soft dot the map's living
// particles are drawn with.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/local/local.hpp"
#include "formats/qm/gfx/image.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"

namespace ui::living {

// Living details are on (`map_living`, or MORVEK_LIVING).
inline constinit local::Local<bool> LIVING{[] { return false; }};

// Exactly "1" after trimming.
bool parse_on(std::string_view text);
// MORVEK_LIVING, read once.
bool env_on();

// A waving piece of a sprite, in the sprite's pixels (24 bytes).
struct ClothPart {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float phase = 0;    // 0 to 2 pi
    bool flip = false;  // fixed at its right end
    bool operator==(const ClothPart&) const = default;
};

bool cloth_look(uint32_t width, uint32_t height, std::span<const uint8_t> rgba, std::array<float, 4> rect);
inline bool cloth_look(const qm::gfx::Image& p, std::array<float, 4> rect) {
    return cloth_look(p.width, p.height, p.rgba, rect);
}
// The wave phase of the k-th annotation box of a sprite: 2 pi x u, u from a
// 64-bit mix of k with the seed 0x5eed.
float cloth_phase(uint64_t k);
// The cloth parts among a sprite's boxes: `flags` are the boxes of kind 4 with
// their index among all the sprite's boxes.
std::vector<ClothPart> cloth_parts(const qm::gfx::Image& picture,
                                   std::span<const std::pair<uint64_t, std::array<float, 4>>> flags);
// A copy with every pixel whose centre lies in a part transparent.
qm::gfx::Image cleared(const qm::gfx::Image& picture, std::span<const ClothPart> parts);

// The part's strips at animation time t: the picture origin (ox, oy) in a
// texture of size (tw, th), drawn with the sprite's top-left at (sx, sy) and
// `scale` screen pixels a picture pixel.
sharp::Mesh part_mesh(const ClothPart& part, std::array<float, 4> colour, double t, std::array<float, 2> origin,
                      std::array<float, 2> texture, std::array<float, 2> at, float scale);

// The particle dot: 32 x 32 white, opaque within about 5.6 px of the middle, clear at 16.
std::vector<uint8_t> particle_texels();
// The alpha of the particle dot at a distance r from its middle.
uint8_t particle_alpha(float r);

}  // namespace ui::living
