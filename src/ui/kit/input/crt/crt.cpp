#include "ui/kit/input/crt/crt.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/i18n/tr.hpp"
#include "ui/shell/shell.hpp"

namespace ui::crt {

namespace {

// The settings' spellings, but for Normal, which the quality row names apart
// from the strength's Normal.
constexpr std::array<std::string_view, 3> QUALITY_LABELS = {"Fast", "Normal quality", "High"};

// Per strength, Off first.
constexpr std::array<float, 4> SCAN = {0, 0.25f, 0.4f, 0.55f};
constexpr std::array<float, 4> VIGNETTE = {0, 0.1f, 0.18f, 0.28f};
constexpr std::array<float, 4> BOOST = {1, 1.08f, 1.15f, 1.22f};
constexpr std::array<float, 4> GLOW_AMT = {0, 0.1f, 0.15f, 0.22f};
constexpr std::array<float, 4> CONV_PX = {0, 0, 0.75f, 1.0f};
constexpr float CURVE = 0.04f;

}  // namespace

std::string_view label(Strength s) { return i18n::tr(settings::spelling(Strength(size_t(s) % 4))); }
std::string_view label(Quality q) { return i18n::tr(QUALITY_LABELS[size_t(q) % 3]); }
std::string_view short_name(Quality q) { return settings::spelling(Quality(size_t(q) % 3)); }

bool runs(Strength strength, int64_t w, int64_t h) {
    return strength != Strength::Off && w >= 1 && w <= 8192 && h >= 1 && h <= 8192;
}

shell::RenderTargetId screen_target_id() {
    if (!ACTIVE.slot()) return 0;
    const auto& t = TARGET.slot();
    return t ? t->id : 0;
}

mapped::Point bend(mapped::Point p, float w, float h) {
    if (!(w > 0) || !(h > 0)) return p;
    const float nx = 2 * p.x / w - 1, ny = 2 * p.y / h - 1;
    const float x = w * (nx * (1 + CURVE * ny * ny) * 0.5f + 0.5f);
    const float y = h * (ny * (1 + CURVE * nx * nx) * 0.5f + 0.5f);
    return {std::clamp(x, 0.0f, w), std::clamp(y, 0.0f, h)};
}

mapped::Point pointer(mapped::Point p) {
    if (!ACTIVE.slot() || !SETTING.slot().curve) return p;
    const shell::Shell* sh = shell::active();
    if (!sh) return p;
    const shell::Size s = sh->screen_size();
    return bend(p, float(s.w), float(s.h));
}

float period(uint32_t H) { return std::max(std::round(float(H) / 360.0f), 3.0f); }

shell::Size glow_size(uint32_t W, uint32_t H) { return {std::max((W + 3) / 4, 1u), std::max((H + 3) / 4, 1u)}; }

Uniforms uniforms(Strength s, Quality q, bool curve, uint32_t W, uint32_t H, uint32_t glow_w, uint32_t glow_h) {
    const size_t i = size_t(s) % 4;
    const bool high = q == Quality::High;
    Uniforms u;
    u.screen = {float(W), float(H)};
    u.glow_texel = {glow_w ? 1.0f / float(glow_w) : 1.0f, glow_h ? 1.0f / float(glow_h) : 1.0f};
    u.period = period(H);
    u.scan = SCAN[i];
    u.relief = 0.5f;
    u.vignette = VIGNETTE[i];
    u.curve = curve ? CURVE : 0;
    u.corner_px = curve ? 0.03f * float(H) : 0;
    u.boost = BOOST[i];
    u.glow_amt = high ? GLOW_AMT[i] : 0;
    u.conv_px = high ? CONV_PX[i] : 0;
    return u;
}

}  // namespace ui::crt
