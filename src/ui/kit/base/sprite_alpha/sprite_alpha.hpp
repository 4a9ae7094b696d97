// Exact picking of sprites: for the most recently made sprite textures, one
// bit per pixel of their opacity. The art holder registers a mask whenever it
// turns a picture into a sprite texture; the world view's picking tests the
// point under the pointer against the mask of the sprite's texture.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "formats/qm/gfx/image.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::sprite_alpha {

struct Mask {
    std::vector<uint8_t> bits;
    uint32_t width = 0, height = 0;
    // Bytes per row: (width + 7) / 8; pixel (x, y) is bit x % 8 of byte
    // y * stride + x / 8, least significant first.
    uint32_t stride = 0;

    bool operator==(const Mask&) const = default;
    bool bit(uint32_t x, uint32_t y) const { return (bits[size_t(y) * stride + x / 8] >> (x % 8)) & 1; }
    // The texel at (x, y) of the texture, floored and clamped into the mask.
    bool opaque_at(float x, float y) const;
};

inline constexpr size_t MAX_MASKS = 64;
// Oldest first; at most MAX_MASKS entries.
inline constinit local::Local<std::vector<std::pair<uint64_t, std::shared_ptr<const Mask>>>> MASKS{
    [] { return std::vector<std::pair<uint64_t, std::shared_ptr<const Mask>>>(); }};

// A stable key per texture for the whole run (SipHash-1-3 of its identity).
uint64_t key_of(shell::TextureId texture);
// The mask of a picture; none when its data does not match its size.
std::optional<Mask> mask_of(const qm::gfx::Image& picture);
// Makes the picture's mask and keeps it under the texture's key, replacing
// an older mask of that texture; a picture whose data does not match its
// size is refused and nothing is kept.
void register_alpha(shell::TextureId texture, const qm::gfx::Image& picture);
// Drops the mask of a deleted texture: its number may name another later.
void forget(shell::TextureId texture);
// The newest mask under the key; none leaves the decision to the quad.
std::shared_ptr<const Mask> lookup(uint64_t key);

}  // namespace ui::sprite_alpha
