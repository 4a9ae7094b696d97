// Animations and masked pictures of the adopted install, kept in the record's
// animation cache under their callers' keys (absences remembered): battle
// effect frames recoloured by their effect, map and cursor effect frames
// (additive ones turned into coloured transparency), and a window picture
// whose alpha comes from a mask picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/qm/data/effects.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"

namespace ui::chrome {

// "Graphics/Battle/" + the trimmed picture name + ".ugs", every pixel
// shifted by the effect and its 5-bit alpha stretched to 0..255.
std::optional<std::vector<Texture>> battle_effect_frames(std::string key, const qm::data::BattleEffect& effect);
// "Graphics/" + name as given, cached under the name.
std::optional<std::vector<Texture>> effect_frames(std::string_view name);
// The window picture with each alpha the brightest channel of the mask's
// pixel; none when either is missing or their sizes differ.
std::optional<Texture> win_masked(std::string key, std::string_view picture, std::string_view mask);

// The per-pixel steps, for tests and the picture transforms.
void battle_effect_pixels(qm::gfx::Image& frame, const qm::data::BattleEffect& effect);

}  // namespace ui::chrome
