// The five window surfaces (marble, red, light paper, brown box paper, brown
// paper), the textures built once per install from the window pictures, the
// marble noise standing in for a missing surface, and the paper panels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/local/local.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::chrome {

// The 128 x 128 noise texture, made on first use and kept for the thread.
inline constinit local::Local<std::optional<Texture>> NOISE{[] { return std::optional<Texture>(); }};
inline constinit local::Local<std::optional<Texture>> FADE{[] { return std::optional<Texture>(); }};

std::optional<Texture> noise_texture();
std::optional<Texture> fade_texture();
std::optional<Texture> paper_texture(bool brown);
std::optional<Texture> brown_box_texture();
std::optional<Texture> strip_texture(int variant);
std::optional<Texture> quest_border_texture();
std::optional<Texture> bottom_bar_ornament();
// "Windows/SteelLine.lit" turned for the vertical sides of outlines.
std::optional<Texture> steel_line_transposed();

// The kind's texture tiled over the rectangle, or tinted noise without it.
void surface_alpha(shell::Rect rect, uint8_t kind, float opacity);
// Whether the surface of a kind drawn wholly opaque hides what lies under it.
bool surface_opaque(uint8_t kind);
// The surface drawn wholly opaque, left out under `over` (as `around`), as
// a kept layer when it is opaque.
void surface_kept(shell::Rect rect, uint8_t kind, std::span<const shell::Rect> over);
// Light paper tiled with mirrored neighbours.
void paper_panel(shell::Rect rect);
// Whether the paper panel hides what lies under it.
bool paper_opaque();
// Paper darkened by the amounts, tiled from a phase in texels.
void paper_minus(shell::Rect rect, int r, int g, int b, float phase_x, float phase_y);

}  // namespace ui::chrome
