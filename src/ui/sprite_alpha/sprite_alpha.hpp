// Stand-in for ui::sprite_alpha: alpha_bits and register_alpha are real; nothing reads the registered masks yet (picking is a placeholder).
// Exact picking of sprites: each texture's alpha as one bit per pixel.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "local/local.hpp"
#include "qm/gfx/image.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::sprite_alpha {

struct Mask {
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> bits;  // set where alpha >= 128, rows padded to whole bytes
};
inline constinit local::Local<std::unordered_map<shell::TextureId, Mask>> MASKS{
    [] { return std::unordered_map<shell::TextureId, Mask>(); }};

Mask alpha_bits(const qm::gfx::Image& picture);
void register_alpha(shell::TextureId texture, const qm::gfx::Image& picture);

}  // namespace ui::sprite_alpha
