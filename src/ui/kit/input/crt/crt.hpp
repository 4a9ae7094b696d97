// The old-monitor screen effect's settings and numbers: the three options
// as the effect reads them, whether it runs this frame, the pointer mapped
// through the bent screen and the uniforms of each strength and quality.
// The shader texts are ui/kit/draw/crt_shader; the pass that draws the
// frame through them needs the render cache and lives above
// (ui/map/crt/pass.hpp).
#pragma once

#include <optional>
#include <string_view>

#include "core/local/local.hpp"
#include "ui/kit/base/settings/choices.hpp"
#include "ui/kit/input/mapped/mapped.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::crt {

// The translated labels of the options rows.
std::string_view label(Strength s);
std::string_view label(Quality q);
// The quality's name in log lines.
std::string_view short_name(Quality q);

// The options as the effect uses them; written by the options apply step,
// so the effect stays off until the options were applied once.
struct Setting {
    bool curve = false;
    Strength strength = Strength::Off;
    std::optional<Quality> quality;
    bool operator==(const Setting&) const = default;
};
inline constinit local::Local<Setting> SETTING{[] { return Setting(); }};
// True between the begin and the end of a frame drawn through the effect.
inline constinit local::Local<bool> ACTIVE{[] { return false; }};
// The frame's off-screen target while the effect runs (the pass keeps it
// for the run and makes it again when the size changes).
inline constinit local::Local<std::optional<shell::RenderTarget>> TARGET{
    [] { return std::optional<shell::RenderTarget>(); }};

// A quality never chosen counts as Fast.
inline Quality quality_of(const Setting& s) { return s.quality.value_or(Quality::Fast); }

// Whether the effect runs on a window of w x h physical pixels.
bool runs(Strength strength, int64_t w, int64_t h);

// The target the whole-screen cameras draw into: the effect's while it
// runs, else the window (0).
shell::RenderTargetId screen_target_id();

// The shader's own curvature: a point of a w x h window to the frame pixel
// shown under it, clamped to the window; unchanged when a side is not
// above 0.
mapped::Point bend(mapped::Point p, float w, float h);
// The pointer mapped through the bend while the effect runs with the curved
// screen on; unchanged otherwise. The input layer maps it once; every other
// reader takes its point.
mapped::Point pointer(mapped::Point p);

// The material's uniforms for a W x H target and a glow picture of glow_w x glow_h.
struct Uniforms {
    shell::Vec2 screen, glow_texel;
    float period = 3, scan = 0, relief = 0.5f, vignette = 0, curve = 0, corner_px = 0, boost = 1, glow_amt = 0,
          conv_px = 0;
    bool operator==(const Uniforms&) const = default;
};
Uniforms uniforms(Strength s, Quality q, bool curve, uint32_t W, uint32_t H, uint32_t glow_w, uint32_t glow_h);
// The scanline period: max(round(H / 360), 3), halves away from zero.
float period(uint32_t H);
// The glow target of a W x H target: a quarter on each axis, rounded up, at least 1.
shell::Size glow_size(uint32_t W, uint32_t H);

}  // namespace ui::crt
