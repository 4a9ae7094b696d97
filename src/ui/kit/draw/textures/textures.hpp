// What is kept of a texture by its number: its texel size, asked of the GPU
// once, and forgetting it (and the picking mask) when the texture goes.
#pragma once

#include <cstdint>
#include <utility>

#include "core/local/local.hpp"
#include "ui/kit/base/memo/recent.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::textures {

// Texel sizes by (GPU, texture), the last eight asked for.
using SizeKey = std::pair<uint64_t, shell::TextureId>;
inline constinit local::Local<memo::Recent<SizeKey, shell::Vec2, 8>> SIZES{
    [] { return memo::Recent<SizeKey, shell::Vec2, 8>(); }};

// The texel size of a texture (from SIZES, else asked of the shell).
shell::Vec2 texels(shell::Gpu& gpu, shell::TextureId texture);
inline shell::Vec2 texture_size(shell::Gpu& gpu, shell::TextureId texture) { return texels(gpu, texture); }
// Deletes the texture and what is kept of it by its number (its size, its
// picking mask): the GPU may hand the number out again.
void delete_texture(shell::Gpu& gpu, shell::TextureId texture);

}  // namespace ui::textures
