#include <string>

#include "ui/kit/draw/effects/material.hpp"
#include "ui/kit/layers/mist/mist.hpp"

namespace ui::mist {

namespace {

// The darkness of the fog at uv: all dark past an open edge.
const char* const HEAD = R"(#version 100
precision highp float;
uniform sampler2D Texture;
uniform float Open;
uniform vec3 MistRgb;
uniform vec3 Light;
varying highp vec2 uv;
varying lowp vec4 tint;
float darkness() {
    if (Open > 0.5 && (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0)) return 1.0;
    return texture2D(Texture, uv).a;
}
)";

}  // namespace

std::string_view vertex_text() { return effects::VERTEX_TEXT; }

std::string plain_text() {
    return std::string(HEAD) + R"(
void main() {
    float d = darkness();
    float a = d >= 0.995 ? 1.0 : d;
    gl_FragColor = vec4(MistRgb * Light, a * tint.a);
}
)";
}

std::string cloud_text() {
    return std::string(HEAD) + R"(
uniform vec2 FogSize;
uniform float Clock;
uniform sampler2D NoiseTex;
float density(vec2 p) {
    vec2 a = (p / 32.0 + vec2(0.01, 0.0) * Clock) / 64.0;
    vec2 r = p / 13.0;
    r = vec2(0.7986 * r.x - 0.6018 * r.y, 0.6018 * r.x + 0.7986 * r.y);
    vec2 b = (r + vec2(-0.02, 0.01) * Clock + vec2(0.37, 0.61)) / 64.0;
    return 0.6 * texture2D(NoiseTex, a).r + 0.4 * texture2D(NoiseTex, b).g;
}
void main() {
    float d = darkness();
    vec2 p = uv * FogSize;
    float w = (sin(0.045 * dot(p, vec2(0.8, 0.6)) + Clock * 0.00098175)
             + 0.8 * cos(0.031 * dot(p, vec2(-0.5, 0.87)) - Clock * 0.0019635)
             + 0.6 * sin(0.017 * dot(p, vec2(0.9, -0.4)) + Clock * 0.0029452)) / 2.4;
    // The two densities one a loop pass: a software rasteriser leaves a
    // loop once every pixel of a block has, and explored land (alpha 0,
    // nothing drawn) needs only the first.
    float dn = 0.0, ds = 0.0;
    for (int k = 0; k < 64; k++) {
        float m = density(k == 0 ? p : p + 2.0 * vec2(-0.5547, -0.8321)) + 0.25 * w;
        if (k == 0) dn = m;
        else ds = m;
        if (d <= 0.0 || k >= 1) break;
    }
    float top = smoothstep(0.42, 0.68, dn);
    float bump = clamp((dn - ds) * 10.0, -0.12, 0.12);
    float shade = clamp(0.84 + 0.2 * top + bump, 0.7, 1.08);
    vec3 tnt = vec3(1.0 + 0.04 * w, 1.0, 1.0 - 0.04 * w);
    float a = d >= 0.995 ? 1.0 : clamp(d + 0.5 * (top - 0.5) * d * (1.0 - d) * 4.0, 0.0, 1.0);
    vec3 q = fract(gl_FragCoord.xyx * 0.1031);
    q += dot(q, q.yzx + 33.33);
    float dither = fract((q.x + q.y) * q.z);
    gl_FragColor = vec4(MistRgb * shade * tnt * Light + (dither - 0.5) / 255.0, a * tint.a);
}
)";
}

std::string billows_text() {
    return std::string(HEAD) + R"(
uniform vec2 FogSize;
uniform float Clock;
uniform float Sheets;
uniform float Sheet;
uniform float Lift;
uniform sampler2D Lattice;
// Lattice texels hold a corner and its right-hand neighbour, repeating every
// 64 cells: two reads a value noise.
float lat(vec2 t) { return (t.x * 255.0 + t.y * 255.0 / 256.0) / 256.0; }
float vn(vec2 q) {
    vec2 i = floor(q);
    vec2 f = q - i;
    vec2 u = f * f * (3.0 - 2.0 * f);
    vec4 t0 = texture2D(Lattice, (i + 0.5) / 64.0);
    vec4 t1 = texture2D(Lattice, (i + vec2(0.0, 1.0) + 0.5) / 64.0);
    float a = lat(t0.rg), b = lat(t0.ba), c = lat(t1.rg), e = lat(t1.ba);
    return mix(mix(a, b, u.x), mix(c, e, u.x), u.y);
}
float fbm(vec2 q) {
    float s = 0.5 * vn(q);
    q = q * 2.0 + vec2(1.7, 9.2);
    s += 0.2 * vn(q);
    q = q * 2.0 + vec2(1.7, 9.2);
    s += 0.08 * vn(q);
    q = q * 2.0 + vec2(1.7, 9.2);
    s += 0.032 * vn(q);
    return s / 0.812;
}
float fbm2(vec2 q) { return (0.5 * vn(q) + 0.2 * vn(q * 2.0 + vec2(1.7, 9.2))) / 0.7; }
void params(int i, out float scale, out float weight, out vec2 drift, out vec2 w1, out vec2 w2) {
    if (i == 0) { scale = 0.18; weight = 1.0; drift = vec2(0.10, 0.04); w1 = vec2(0.07, -0.05); w2 = vec2(-0.06, 0.08); }
    else if (i == 1) { scale = 0.33; weight = 0.8; drift = vec2(-0.08, 0.12); w1 = vec2(-0.05, 0.09); w2 = vec2(0.08, 0.04); }
    else if (i == 2) { scale = 0.6; weight = 0.6; drift = vec2(0.14, -0.10); w1 = vec2(0.09, 0.06); w2 = vec2(-0.07, -0.08); }
    else { scale = 1.1; weight = 0.4; drift = vec2(-0.18, -0.12); w1 = vec2(-0.11, -0.07); w2 = vec2(0.06, -0.10); }
}
void main() {
    float d = darkness();
    vec2 p = uv * FogSize;
    vec3 l = normalize(vec3(-0.55, -0.65, 0.9));
    float sum = 0.0, wsum = 0.0, wisp = 0.5, warm = 0.0, field = 0.0;
    bool first = true;
    // The loop ends after the last sheet used: a software rasteriser runs
    // every pass of a loop some pixel is still in, skipped sheets included.
    float start = Sheet >= 0.0 ? floor(Sheet) : 0.0;
    for (int k = 0; k < 4; k++) {
        // Explored land (no darkness) draws nothing: alpha 0 leaves the
        // target as it is, and a block of it leaves after one pass.
        if (d <= 0.0) break;
        float fi = start + float(k);
        bool used = fi < 4.0 && (Sheet >= 0.0 ? fi == Sheet : fi < Sheets);
        if (used) {
            float scale, weight;
            vec2 drift, w1, w2;
            params(int(fi), scale, weight, drift, w1, w2);
            vec2 x = p * scale + Clock * drift;
            vec2 wv = 1.2 * vec2(fbm2(x + Clock * w1), fbm2(x + vec2(5.2, 1.3) + Clock * w2));
            vec2 q = x + wv;
            float h = fbm(q);
            float gx = (fbm(q + vec2(0.05, 0.0)) - h) / 0.05;
            float gy = (fbm(q + vec2(0.0, 0.05)) - h) / 0.05;
            vec3 n = normalize(vec3(-gx * 0.6, -gy * 0.6, 1.0));
            float sh = clamp(0.9 + 1.2 * (dot(n, l) - l.z) + 0.25 * (h - 0.5), 0.65, 1.15);
            if (first) {
                wisp = clamp(0.5 + 2.0 * (h - 0.5), 0.0, 1.0);
                warm = clamp(2.0 * (wv.x / 1.2 - 0.5), 0.0, 1.0);
                field = h;
                first = false;
        }
        sum += weight * sh;
        wsum += weight;
        }
        if (Sheet >= 0.0 || fi + 1.0 >= Sheets) break;
    }
    float shade = sum / max(wsum, 0.001);
    vec3 tnt = mix(vec3(0.96, 1.0, 1.06), vec3(1.05, 1.0, 0.94), warm);
    float a;
    if (Sheet < 0.0) {
        a = d >= 0.995 ? 1.0 : clamp(d + 0.5 * (wisp - 0.5) * d * (1.0 - d) * 4.0, 0.0, 1.0);
    } else {
        float edge = min(min(p.x, p.y), min(FogSize.x - p.x, FogSize.y - p.y));
        float rim = smoothstep(0.0, 2.0, edge);
        a = d * 0.42 * (1.0 - 0.5 * clamp(Lift / 1.2, 0.0, 1.0)) * smoothstep(0.44, 0.72, field) * rim;
    }
    gl_FragColor = vec4(MistRgb * shade * tnt * Light, a * tint.a);
}
)";
}

}  // namespace ui::mist
