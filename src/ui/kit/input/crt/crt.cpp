#include "ui/kit/input/crt/crt.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/i18n/tr.hpp"
#include "ui/kit/draw/sharp/frame.hpp"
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

// After the sprites' common start (sharp::FRAGMENT_START).
const char* const CRT_SOURCE = R"(uniform sampler2D Glow;
uniform vec2 Screen;
uniform vec2 GlowTexel;
uniform float Period;
uniform float Scan;
uniform float Relief;
uniform float Vignette;
uniform float Curve;
uniform float CornerPx;
uniform float Boost;
uniform float GlowAmt;
uniform float ConvPx;
#if QUALITY == 0
vec3 decode(vec3 c) { return c * c; }
vec3 encode(vec3 c) { return sqrt(c); }
#else
vec3 decode(vec3 c) { return pow(c, vec3(2.4)); }
vec3 encode(vec3 c) { return pow(c, vec3(1.0 / 2.2)); }
#endif
void main() {
    vec2 cc = uv * 2.0 - 1.0;
    cc = vec2(cc.x * (1.0 + Curve * cc.y * cc.y), cc.y * (1.0 + Curve * cc.x * cc.x));
    vec2 src = cc * 0.5 + 0.5;
    vec2 r = 2.0 * CornerPx / Screen;
    vec2 d = max(abs(cc) - (1.0 - r), 0.0) * Screen * 0.5;
    float inside = clamp(CornerPx - length(d) + 1.0, 0.0, 1.0);
    if (inside <= 0.0) {
        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
#if QUALITY == 2
    float o = ConvPx / Screen.x;
    vec3 c = vec3(texture2D(Texture, src + vec2(o, 0.0)).r, texture2D(Texture, src).g,
                  texture2D(Texture, src - vec2(o, 0.0)).b);
#else
    vec3 c = texture2D(Texture, src).rgb;
#endif
    c = decode(c);
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    float phase = fract(src.y * Screen.y / Period);
    float gap = 0.5 + 0.5 * cos(6.2831853 * phase);
    c *= 1.0 - Scan * gap * (1.0 - Relief * luma);
#if QUALITY == 2
    vec3 g = 0.4 * texture2D(Glow, src).rgb +
             0.15 * (texture2D(Glow, src + GlowTexel * vec2(1.5, 1.5)).rgb +
                     texture2D(Glow, src + GlowTexel * vec2(1.5, -1.5)).rgb +
                     texture2D(Glow, src + GlowTexel * vec2(-1.5, 1.5)).rgb +
                     texture2D(Glow, src + GlowTexel * vec2(-1.5, -1.5)).rgb);
    c += GlowAmt * decode(g);
#endif
    c *= 1.0 - Vignette * 0.5 * dot(cc, cc);
    gl_FragColor = vec4(encode(clamp(c * Boost, 0.0, 1.0)) * inside, 1.0) * color;
}
)";

}  // namespace

const char* const DOWNSAMPLE_FRAGMENT = R"(#version 100
precision mediump float;
varying highp vec2 uv;
varying lowp vec4 color;
uniform sampler2D Texture;
uniform vec2 SrcTexel;
void main() {
    vec4 s = texture2D(Texture, uv + SrcTexel * vec2(1.0, 1.0)) + texture2D(Texture, uv + SrcTexel * vec2(1.0, -1.0)) +
             texture2D(Texture, uv + SrcTexel * vec2(-1.0, 1.0)) + texture2D(Texture, uv + SrcTexel * vec2(-1.0, -1.0));
    gl_FragColor = 0.25 * s * color;
}
)";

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

shell::Size glow_size(uint32_t W, uint32_t H) {
    return {std::max((W + 3) / 4, 1u), std::max((H + 3) / 4, 1u)};
}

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

std::string fragment(Quality q) {
    std::string s = "#version 100\n#define QUALITY " + std::to_string(int(q)) + "\n";
    s += sharp::FRAGMENT_START;
    s += CRT_SOURCE;
    return s;
}

std::vector<shell::UniformDecl> uniform_decls() {
    using T = shell::UniformType;
    return {{"Screen", T::Vec2},  {"GlowTexel", T::Vec2}, {"Period", T::Float},   {"Scan", T::Float},
            {"Relief", T::Float}, {"Vignette", T::Float}, {"Curve", T::Float},    {"CornerPx", T::Float},
            {"Boost", T::Float},  {"GlowAmt", T::Float},  {"ConvPx", T::Float}};
}

}  // namespace ui::crt
