// The minimap's ground picture: one texel a map cell, the ground's colour
// with the map's decorations blended in and the bridges marked; rebuilt only
// when its inputs change.
#pragma once

#include <cstdint>
#include <optional>

#include "core/local/local.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/map/minimap/window.hpp"

namespace ui::minimap {

struct MiniTex {
    std::optional<chrome::Texture> texture;
    uint64_t key = 0;
};
inline constinit local::Local<MiniTex> MINI_TEX{[] { return MiniTex(); }};

// The inputs' key of the picture.
uint64_t ground_key(const rules::playthrough::Game& game, bool art);
// The picture's bytes (RGBA) and the mean luminance of its colours.
std::vector<uint8_t> ground_bytes(const rules::playthrough::Game& game, qm_art::QmArt* art, const GroundColor& colour,
                                  float* luma);
std::optional<chrome::Texture> ground(const rules::playthrough::Game& game, qm_art::QmArt* art,
                                      const GroundColor& colour);
// The ground and the shown fog of a window of cells, stretched over the destination.
void picture(const rules::playthrough::Game& game, qm_art::QmArt* art, const GroundColor& colour, Rect dest,
             std::array<int32_t, 2> start, std::array<int32_t, 2> end);
// Builds both pictures ahead of the first frame of a game.
void prebuild(const rules::playthrough::Game& game, qm_art::QmArt* art, const GroundColor& colour);

}  // namespace ui::minimap
