// The map drawn at three quarters or half of the screen's resolution and
// stretched over it; the interface above stays sharp.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/local/local.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::map_scale {

// 1, 0.75 or 0.5: a value within 0.001 of one of them snaps to it, any other means 1.
float snap(float value);
// MORVEK_MAP_SCALE snapped, or none when unset or not a number.
std::optional<float> switch_from(std::optional<std::string_view> text);
namespace in_use {
// Read once per process.
std::optional<float> SWITCH();
}  // namespace in_use

// The player's map render scale, as the App last applied the settings.
inline constinit local::Local<float> SETTING{[] { return 1.0f; }};

// "100%", "75%" or "50%".
std::string label(float setting);

// The target size for a screen of w x h at a scale, or none when the map is
// drawn directly (full scale, a screen beyond 8192 pixels, a pan in progress).
std::optional<shell::Size> target_size(float scale, float w, float h, bool panning);

// Draws the map, scaled or not.
void draw(shell::Gpu& gpu, shell::Color clear, const std::function<void()>& map, float setting);

}  // namespace ui::map_scale
