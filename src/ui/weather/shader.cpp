#include "ui/weather/weather.hpp"

namespace ui::weather {

std::string_view vertex_text() {
    return R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
uniform mat4 Model;
uniform mat4 Projection;
varying highp vec2 spos;
void main() {
    spos = position.xy;
    gl_Position = Projection * Model * vec4(position, 1.0);
}
)";
}

std::string fragment_text() {
    return R"(#version 100
precision highp float;
uniform sampler2D Weather;
uniform sampler2D LowlandMask;
uniform sampler2D Fog;
uniform vec2 MapSize;
uniform vec3 HomRow0;
uniform vec3 HomRow1;
uniform vec3 HomRow2;
uniform float Snow;
uniform float SwampLevel;
uniform float LowlandLevel;
uniform float Heat;
uniform float Ash;
uniform float Phase;
uniform vec3 Tint;
uniform float Layers;
uniform float Sun;
uniform float Zoom;
uniform float RowHeight;
uniform float Menu;
varying highp vec2 spos;
const float W = 0.19634954;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
vec2 hash2(vec2 p) { return vec2(hash(p), hash(p + vec2(41.3, 17.7))); }
vec4 texel(sampler2D t, vec2 i) {
    i = clamp(i, vec2(0.0), MapSize - 1.0);
    return texture2D(t, (i + 0.5) / MapSize);
}
vec4 bilinear(sampler2D t, vec2 p) {
    vec2 q = p;
    vec2 i = floor(q - 0.5);
    vec2 f = q - 0.5 - i;
    return mix(mix(texel(t, i), texel(t, i + vec2(1.0, 0.0)), f.x),
               mix(texel(t, i + vec2(0.0, 1.0)), texel(t, i + vec2(1.0, 1.0)), f.x), f.y);
}
float flakes(vec2 x, float s, vec2 vel, float r, float density, float seed, float sway) {
    vec2 q = x - vel * Phase;
    vec2 c = floor(q / s);
    vec2 f = q / s - c;
    vec2 step2 = vec2(f.x < 0.5 ? -1.0 : 1.0, f.y < 0.5 ? -1.0 : 1.0);
    float sum = 0.0;
    for (int j = 0; j < 2; j++) {
        for (int i = 0; i < 2; i++) {
            vec2 cell = c + vec2(float(i), float(j)) * step2;
            float h = hash(cell + seed);
            if (h > density) continue;
            vec2 centre = (cell + 0.15 + 0.7 * hash2(cell + seed + 3.1)) * s;
            centre.x += sin(16.0 * W * Phase + h * 40.0) * sway * smoothstep(0.3, 0.7, Zoom);
            float rad = r * Zoom * (0.75 + 0.5 * fract(7.31 * h));
            sum += 1.0 - smoothstep(0.55 * rad, rad, length(q - centre));
        }
    }
    return min(sum, 1.0);
}
float streaks(vec2 x, float speed, float seed, float across, float down, float base, float extra, float density) {
    float u = x.x + 0.27 * x.y;
    float v = x.y - speed * Phase;
    vec2 c = floor(vec2(u / across, v / down));
    float sum = 0.0;
    for (int j = -1; j <= 1; j++) {
        for (int i = -1; i <= 1; i++) {
            vec2 cell = c + vec2(float(i), float(j));
            float h = hash(cell + seed);
            if (h > density) continue;
            float cu = (cell.x + 0.1 + 0.8 * fract(5.13 * h)) * across;
            float ve = (cell.y + 0.1 + 0.8 * fract(9.71 * h)) * down;
            float len = (base + extra * fract(3.37 * h)) * Zoom;
            float w = 0.6 * Zoom;
            float du = abs(u - cu);
            float along = ve - v;
            float body = (1.0 - smoothstep(0.5 * w, w, du)) * smoothstep(0.0, 0.2 * len, along) * (1.0 - smoothstep(0.8 * len, len, along));
            sum += body;
        }
    }
    return min(sum, 1.0);
}
float lat(vec2 c) { return hash(mod(c, 64.0)); }
float vnoise(vec2 q) {
    vec2 i = floor(q);
    vec2 f = q - i;
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(lat(i), lat(i + vec2(1.0, 0.0)), u.x), mix(lat(i + vec2(0.0, 1.0)), lat(i + vec2(1.0, 1.0)), u.x), u.y);
}
float fbm2(vec2 q) { return (0.5 * vnoise(q) + 0.25 * vnoise(2.0 * q + vec2(1.7, 9.2))) / 0.75; }
void main() {
    vec3 w3 = vec3(spos, 1.0);
    vec3 r = vec3(dot(HomRow0, w3), dot(HomRow1, w3), dot(HomRow2, w3));
    if (r.z <= 1e-9) { gl_FragColor = vec4(0.0); return; }
    vec2 p = r.xy / r.z;
    p.y /= RowHeight;
    if (p.x < -0.5 || p.y < -0.5 || p.x >= MapSize.x - 0.5 || p.y >= MapSize.y - 0.5) { gl_FragColor = vec4(0.0); return; }
    float vis = 1.0;
    vec4 mask = vec4(1.0, 0.0, 0.0, 0.0);
    float low = 0.0;
    if (Menu < 0.5) {
        vis = 1.0 - texture2D(Fog, (p + 0.5) / MapSize).a;
        if (vis < 0.01) { gl_FragColor = vec4(0.0); return; }
        mask = bilinear(Weather, p + 0.5);
        low = bilinear(LowlandMask, p + 0.5).r;
    }
    vec2 x = spos;
    vec3 col = vec3(0.0);
    float alpha = 0.0, dark = 0.0;
    if (Snow > 0.01 && mask.r > 0.01) {
        float s = flakes(x, 48.0, vec2(-30.0, 45.0), 2.6, 0.5 * Snow, 0.0, 4.0);
        if (Layers > 1.5) s += 0.9 * flakes(x, 32.0, vec2(-20.0, 30.0), 1.7, 0.6 * Snow, 11.0, 3.0);
        if (Layers > 2.5) s += 0.7 * flakes(x, 16.0, vec2(-10.0, 15.0), 1.1, 0.6 * Snow, 23.0, 1.5);
        float a = clamp(s * mask.r * vis, 0.0, 1.0);
        col += vec3(0.98, 0.99, 1.0) * a;
        alpha += a;
        float wh = 0.07 * Snow * mask.r * vis;
        col += vec3(0.95, 0.96, 1.0) * wh;
        alpha += wh;
    }
    float rain = max(SwampLevel * mask.g, LowlandLevel * low);
    if (rain > 0.01) {
        float s = streaks(x, 900.0, 0.0, 26.0, 96.0, 14.0, 12.0, 0.6);
        if (Layers > 2.5) s = max(s, 0.8 * streaks(x, 1200.0, 5.0, 20.0, 80.0, 10.0, 10.0, 0.5));
        float a = clamp(s * rain * vis * 0.45, 0.0, 1.0);
        col += vec3(0.80, 0.82, 0.85) * a;
        alpha += a;
        dark += 0.10 * rain * vis;
        float cool = 0.06 * rain * vis;
        col += vec3(0.50, 0.60, 0.75) * cool;
        alpha += cool;
    }
    if (Heat > 0.01 && mask.b > 0.01 && Sun > 0.001) {
        float hot = mask.b * Heat * Sun * vis;
        float band = 0.5 + 0.5 * sin(0.06 * x.y - 4.0 * W * Phase + 1.2 * sin(0.01 * x.x + 2.0 * W * Phase));
        band *= band;
        float l = 0.22 * band * hot;
        col += vec3(1.0, 0.94, 0.8) * l;
        alpha += l;
        dark += 0.04 * (1.0 - band) * hot;
        float bleach = 0.10 * clamp((Heat - 0.5) * 2.0, 0.0, 1.0) * mask.b * Sun * vis;
        col += vec3(1.0, 0.86, 0.56) * bleach;
        alpha += bleach;
    }
    float heavy = clamp((Heat - 0.9) * 10.0, 0.0, 1.0);
    if (heavy > 0.0 && mask.b > 0.01) {
        float gate = smoothstep(0.5, 0.8, 0.5 + 0.5 * sin(4.0 * W * Phase));
        float g = heavy * gate * mask.b * vis;
        if (g > 0.001) {
            vec2 gx = vec2(x.y, x.x);
            float sand = streaks(vec2(gx.x, gx.y), -600.0, 3.0, 14.0, 150.0, 30.0, 30.0, 0.2) * (Layers > 2.5 ? 1.0 : 0.6);
            float a = clamp(sand * g * 0.8, 0.0, 1.0);
            col += vec3(0.86, 0.74, 0.46) * a;
            alpha += a;
            float veil = smoothstep(0.45, 0.75, fbm2(vec2((x.x - 240.0 * Phase) / 120.0, x.y / 160.0))) * g * 0.26;
            col += vec3(0.82, 0.70, 0.48) * veil;
            alpha += veil;
        }
    }
    if (Ash > 0.01 && mask.a > 0.01) {
        float s = flakes(x, 32.0, vec2(4.0, -8.0), 2.4, (Layers > 2.5 ? 0.3 : 0.16) * Ash, 23.0, 2.0);
        float a = clamp(s * mask.a * vis * 0.85, 0.0, 1.0);
        col += vec3(0.78, 0.74, 0.68) * a;
        alpha += a;
        float d = 0.05 * Ash * mask.a * vis;
        dark += d;
        col += vec3(0.62, 0.55, 0.48) * d;
    }
    float A = clamp(alpha, 0.0, 1.0);
    float D = clamp(dark, 0.0, 0.6);
    float outa = 1.0 - (1.0 - A) * (1.0 - D);
    if (outa < 0.0001) { gl_FragColor = vec4(0.0); return; }
    gl_FragColor = vec4(clamp(col / outa * Tint, 0.0, 1.0), outa);
}
)";
}

}  // namespace ui::weather
