// The old-monitor effect's pass: at the start of a frame the drawing is sent
// into an off-screen target of the window's size, at its end that target is
// shown through the effect's shader (with a quarter-size glow at High). The
// settings and the pointer's bend are ui/kit/input/crt, the shader texts
// ui/kit/draw/crt_shader.
#pragma once

#include <optional>

#include "ui/kit/input/crt/crt.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::crt {

// Decides whether the effect runs this frame and, when it does, sends the
// frame's drawing into its target, cleared to opaque black.
void begin_frame();
// Shows the frame through the effect; nothing when it did not run.
void end_frame();
// The frame drawn so far, top row first and opaque, while the effect runs;
// none otherwise (photo mode then reads the window).
std::optional<shell::Image> target_image();

// The material names the pass builds, one per quality, and the downsample's.
inline constexpr const char* MATERIAL_NAMES[3] = {"crt fast", "crt normal", "crt high"};
inline constexpr const char* DOWNSAMPLE_NAME = "crt glow downsample";

}  // namespace ui::crt
