#include "ui/kit/draw/crt_shader/crt_shader.hpp"

#include <string>

#include "ui/kit/draw/sharp/frame.hpp"

namespace ui::crt_shader {

namespace {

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

std::string fragment(crt::Quality q) {
    std::string s = "#version 100\n#define QUALITY " + std::to_string(int(q)) + "\n";
    s += sharp::FRAGMENT_START;
    s += CRT_SOURCE;
    return s;
}

std::vector<shell::UniformDecl> uniform_decls() {
    using T = shell::UniformType;
    return {{"Screen", T::Vec2},  {"GlowTexel", T::Vec2}, {"Period", T::Float}, {"Scan", T::Float},
            {"Relief", T::Float}, {"Vignette", T::Float}, {"Curve", T::Float},  {"CornerPx", T::Float},
            {"Boost", T::Float},  {"GlowAmt", T::Float},  {"ConvPx", T::Float}};
}

}  // namespace ui::crt_shader
