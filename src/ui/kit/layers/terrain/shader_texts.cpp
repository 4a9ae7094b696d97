#include "ui/kit/layers/terrain/shader_texts.hpp"

namespace ui::terrain {

const std::string_view VERTEX_TEXT = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
uniform mat4 Model;
uniform mat4 Projection;
varying highp vec2 uv;
void main() {
    uv = texcoord;
    gl_Position = Projection * Model * vec4(position, 1.0);
}
)";

// A pixel's map position: from its place on the screen where the drawing
// has a pixel grid, so a world pixel reads the same inputs wherever the
// ground cache draws it; else from the quad.
const std::string_view MAP_AT_TEXT = R"(uniform highp vec4 Grid;
uniform highp mat4 GridMap;
highp vec2 map_at() {
    if (Grid.x < 0.5) return mix(View.xy, View.zw, uv);
    highp vec2 w = gl_FragCoord.xy * vec2(1.0, Grid.y) + Grid.zw;
    highp vec4 q = GridMap * vec4(w, 0.0, 1.0);
    return q.xy / q.w;
})";

// Crisp texels with a one-screen-pixel blend at their borders, at any zoom.
const std::string_view SHARP_UV_TEXT = R"(
highp vec2 sharp_uv(highp vec2 at, highp vec2 size, highp vec2 scale) {
    highp vec2 ts = max(size, vec2(1.0));
    highp vec2 s = max(scale, vec2(1.0));
    highp vec2 texel = at * ts;
    highp vec2 base = floor(texel - 0.5) + 0.5;
    highp vec2 f = texel - base;
    highp vec2 t = clamp((f - 0.5) * s + 0.5, 0.0, 1.0);
    return (base + t) / ts;
})";

const std::string_view HOLIDAY_TEXT = R"(const vec3 HOLIDAY_SNOW = vec3(0.93, 0.95, 1.0);
const vec3 HOLIDAY_ICE = vec3(0.75, 0.85, 0.95);
float snow_noise(highp vec2 q) {
    highp vec2 i = floor(q);
    highp vec2 f = q - i;
    highp vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash2(i), hash2(i + vec2(1.0, 0.0)), u.x),
               mix(hash2(i + vec2(0.0, 1.0)), hash2(i + vec2(1.0, 1.0)), u.x), u.y);
}
float snow_share(float code) {
    return texture2D(SnowByCode, vec2((code + 0.5) / 16.0, 0.5)).r;
}
vec3 holiday_look(vec3 colour, highp vec2 p, vec4 k, vec2 fw, float bare, float ice_on) {
    if (Holiday < 0.5) return colour;
    float sa = mix(mix(snow_share(k.x), snow_share(k.y), fw.x), mix(snow_share(k.z), snow_share(k.w), fw.x), fw.y);
    sa *= 1.0 - bare;
    if (sa > 0.0) {
        if (HolidayCheap <= 0.5) {
            float luma = dot(colour, vec3(0.299, 0.587, 0.114));
            sa *= 0.75 + 0.25 * snow_noise(0.35 * p);
            sa *= mix(0.15, 1.0, smoothstep(0.12, 0.18, luma));
        }
        colour = mix(colour, HOLIDAY_SNOW, clamp(sa, 0.0, 1.0));
    }
    if (ice_on > 0.5 && WaterOn > 0.5) {
        vec4 wet = vec4(step(k, vec4(2.5)));
        float share = mix(mix(wet.x, wet.y, fw.x), mix(wet.z, wet.w, fw.x), fw.y);
        float luma = dot(colour, vec3(0.299, 0.587, 0.114));
        vec3 ice = mix(mix(colour, vec3(luma), 0.6), HOLIDAY_ICE, 0.5);
        colour = mix(colour, ice, share);
    }
    return colour;
})";

const std::string_view NEIGHBOURS_SOURCE = R"(#version 100
precision highp float;
uniform highp vec4 View;
uniform highp vec2 MapSize;
uniform highp vec2 CellPx;
uniform highp vec2 Tile;
uniform highp vec2 Slot;
uniform highp vec2 AtlasSize;
uniform float WaterOn;
uniform highp vec2 AtlasScale;
uniform highp vec2 WaterSize;
uniform highp vec2 WaterScale;
uniform vec4 Edge;
uniform vec2 Ramp;
uniform highp float Clock;
uniform float Overlay;
uniform float LiveWater;
uniform vec3 Sky;
uniform float Detail;
uniform vec4 Glint;
uniform float NatS;
uniform float NatShore;
uniform float NatFreq;
uniform float NatH;
uniform float NatTone;
uniform float NatTonePeriod;
uniform float NatPathW;
uniform float NatPathSoft;
uniform float PathPx;
uniform float NatWarp;
uniform float NatWarpFreq;
uniform float DetAmp;
uniform float DetScale;
uniform float Holiday;
uniform float HolidayCheap;
uniform sampler2D Neighbours;
uniform sampler2D Atlas;
uniform sampler2D Water;
uniform sampler2D Flow;
uniform sampler2D Noise;
uniform sampler2D Bank;
uniform sampler2D Paths;
uniform sampler2D SnowByCode;
varying highp vec2 uv;
// @MAP_AT@
// @SHARP_UV@
float hash2(highp vec2 q) { return fract(sin(dot(q, vec2(127.1, 311.7))) * 43758.5453); }
// One fetch of the 64 x 64 lattice; the bilinear filter interpolates.
float wnoise(highp vec2 q) {
    highp vec2 i = floor(q);
    highp vec2 f = q - i;
    highp vec2 u = f * f * (3.0 - 2.0 * f);
    return texture2D(Noise, (mod(i, 64.0) + u + 0.5) / 64.0).r;
}
// The natural look's copy: world position only, so the ground cache stays exact.
float nat_noise(highp vec2 q) {
    highp vec2 i = floor(q);
    highp vec2 f = q - i;
    highp vec2 u = f * f * (3.0 - 2.0 * f);
    return texture2D(Noise, (mod(i, 64.0) + u + 0.5) / 64.0).r;
}
float vnoise(highp vec2 q) {
    highp vec2 i = floor(q);
    highp vec2 f = q - i;
    highp vec2 u = f * f * (3.0 - 2.0 * f);
    highp vec2 a = mod(i, 64.0);
    highp vec2 b = mod(i + 1.0, 64.0);
    return mix(mix(hash2(a), hash2(vec2(b.x, a.y)), u.x), mix(hash2(vec2(a.x, b.y)), hash2(b), u.x), u.y);
}
// @HOLIDAY@
float bil(vec4 v, vec2 f) { return mix(mix(v.x, v.y, f.x), mix(v.z, v.w, f.x), f.y); }
vec4 is_code(vec4 k, float c) { return vec4(1.0) - step(vec4(0.5), abs(k - c)); }
vec4 blocked4(vec4 k) {
    return max(max(vec4(1.0) - step(vec4(3.5), k), is_code(k, 9.0)), is_code(k, 15.0));
}
float cell_noise(highp vec2 c) { return texture2D(Noise, (mod(c, 64.0) + 0.5) / 64.0).r * 255.0; }
@CP@ vec3 ground(float code, highp vec2 px, highp vec2 det, @CP@ vec3 w, @CP@ float sea) {
    highp vec2 slot = vec2(mod(code, 4.0), floor(code / 4.0));
    highp vec2 q = px;
#if NAT_DETAIL
    if ((code > 4.5 && code < 8.5) || (code > 9.5 && code < 14.5)) q += det;
#endif
    highp vec2 t = mod(q, Tile);
    highp vec2 at = (slot * Slot + (Slot - Tile) * 0.5 + t) / AtlasSize;
    @CP@ vec3 c = texture2D(Atlas, sharp_uv(at, AtlasSize, AtlasScale)).rgb;
#if WATER_CODE
    if (code < 2.5 && WaterOn > 0.5) {
        c = min(c * w * 2.0, vec3(1.0));
#if LIVE_WATER
        c = mix(c, Sky, 0.18 * sea);
#endif
    }
#endif
    return c;
}
#if LIVE_WATER
vec2 ripple(highp vec2 q) {
    return vec2(sin(2.1 * q.y + 1.29983 * Clock) + 0.5 * wnoise(0.7 * q + 0.2 * Clock), cos(1.7 * q.x + 1.09956 * Clock));
}
@CP@ vec3 detiled(highp vec2 at, highp vec2 i, highp vec2 g, float still) {
    highp vec2 s = g * g * (3.0 - 2.0 * g);
    @CP@ vec3 sum = vec3(0.0);
    for (int j = 0; j < 4; ++j) {
        highp vec2 o = vec2(mod(float(j), 2.0), floor(float(j) / 2.0));
        float n = cell_noise(i + o);
        highp vec2 q = at + fract(n * vec2(0.618034, 0.754878));
        if (fract(0.381966 * n) >= 0.5 && still >= 0.5) q = -q;
        float wgt = mix(1.0 - s.x, s.x, o.x) * mix(1.0 - s.y, s.y, o.y);
        sum += wgt * texture2D(Water, sharp_uv(q, WaterSize, WaterScale)).rgb;
    }
    return sum;
}
#endif
void main() {
    highp vec2 p = map_at();
    highp vec2 i = floor(p);
    highp vec2 f = p - i;
    highp vec2 px = p * CellPx;
    highp vec2 det = vec2(0.0);
#if NAT_DETAIL
    if (NatWarp != 0.0) {
        highp vec2 q = p * NatWarpFreq;
        det = (vec2(nat_noise(q), nat_noise(q + vec2(31.7, 11.3))) - 0.5) * NatWarp * Tile;
    }
#endif
    bool mist = false;
    float d = 0.0;
#if EDGE_MIST
    highp vec2 gap = max(max(-0.5 - p, p - (MapSize - 0.5)), 0.0);
    d = length(gap);
    mist = Edge.x > 0.5 && d > 0.0;
#endif
    vec4 k = floor(texture2D(Neighbours, (clamp(i, vec2(-1.0), MapSize) + 1.5) / (MapSize + 2.0)) * 15.0 + 0.5);
    bool same = k.x == k.y && k.x == k.z && k.x == k.w;
    bool wet = false;
#if WATER_CODE
    wet = WaterOn > 0.5 && min(min(k.x, k.y), min(k.z, k.w)) < 2.5;
#endif
#if OVERLAY_PASS
    if (!wet && !mist) discard;
#endif
    vec2 fw = f;
#if NAT_EDGES
    if (!same) {
        float c = bil(blocked4(k), f);
        float s = mix(NatS, NatShore, smoothstep(0.0, 0.15, min(c, 1.0 - c)));
        highp vec2 q = p * NatFreq;
        vec2 n = 2.0 * vec2(nat_noise(q), nat_noise(q + vec2(31.7, 11.3))) - 1.0;
        vec2 t = clamp(0.5 + s * n, 0.01, 0.99);
        vec2 bent = f / ((1.0 / t - 2.0) * (1.0 - f) + 1.0);
        fw = smoothstep(vec2(0.5 - NatH), vec2(0.5 + NatH), bent);
    }
#endif
    @CP@ vec3 w = vec3(1.0);
    @CP@ float sea = 0.0;
    highp vec2 q0 = p;
    highp vec2 q1 = p;
    float still = 1.0;
    vec2 fl = vec2(0.0);
#if WATER_CODE
    if (wet) {
#if LIVE_WATER
        vec4 fs = texture2D(Flow, (p + 0.5) / MapSize);
        sea = fs.a;
        fl = (fs.rg * 255.0 - 128.0) / 127.0;
        vec2 dr = fl * fs.b;
        still = 1.0 - smoothstep(0.2, 0.8, length(fl));
        float t0 = fract(0.05 * Clock);
        float t1 = fract(0.05 * Clock + 0.5);
        q0 = p - dr * t0 * 6.0;
        q1 = p - dr * t1 * 6.0;
        highp vec2 a0 = (q0 + 1.5) / 3.0 + 0.015 * Detail * ripple(p - dr * t0 * 7.0);
        highp vec2 a1 = (q1 + 1.5) / 3.0 + 0.015 * Detail * ripple(p - dr * t1 * 7.0);
        w = mix(detiled(a0, i, f, still), detiled(a1, i, f, still), abs(2.0 * t0 - 1.0));
        float lf = wnoise(0.04 * p + Clock * vec2(0.01, 0.02));
        float lh = wnoise(0.03 * p + vec2(31.0, 7.0) + Clock * vec2(-0.01, 0.01));
        w *= vec3(1.0 + 0.10 * (lh - 0.5), 1.0 + 0.16 * (lf - 0.5), 1.0 - 0.10 * (lh - 0.5));
#else
        w = texture2D(Water, sharp_uv((p + 1.5) / 3.0, WaterSize, WaterScale)).rgb;
#endif
    }
#endif
#if CHEAP_GROUND
    @CP@ vec3 colour = ground(mix(mix(k.x, k.y, step(0.5, f.x)), mix(k.z, k.w, step(0.5, f.x)), step(0.5, f.y)), px, det, w, sea);
#else
    @CP@ vec3 colour;
    if (same) {
        colour = ground(k.x, px, det, w, sea);
    } else {
        @CP@ vec3 g0 = ground(k.x, px, det, w, sea);
        @CP@ vec3 g1 = ground(k.y, px, det, w, sea);
        @CP@ vec3 g2 = ground(k.z, px, det, w, sea);
        @CP@ vec3 g3 = ground(k.w, px, det, w, sea);
        colour = mix(mix(g0, g1, fw.x), mix(g2, g3, fw.x), fw.y);
    }
#endif
    float bare = 0.0;
#if NAT_PATHS
    vec4 road = is_code(k, 4.0);
    float roads = dot(road, vec4(1.0));
    if (roads > 0.5 && roads < 3.5) {
        float pg = smoothstep(8.0, 12.0, PathPx);
        if (pg > 0.0) {
            vec4 banks = vec4(texture2D(Bank, (i + vec2(0.5, 0.5)) / MapSize).b,
                              texture2D(Bank, (i + vec2(1.5, 0.5)) / MapSize).b,
                              texture2D(Bank, (i + vec2(0.5, 1.5)) / MapSize).b,
                              texture2D(Bank, (i + vec2(1.5, 1.5)) / MapSize).b);
            float safe = smoothstep(0.0, 1.0, bil(banks, f));
            float pw = mix(NatPathW + 0.15, NatPathW, safe) + 0.04 * (2.0 * nat_noise(0.2 * p) - 1.0);
            float pd = texture2D(Paths, (p + 0.5) / MapSize).r + 0.04 * (2.0 * nat_noise(0.2 * p + vec2(17.3, 5.1)) - 1.0) +
                       0.02 * (2.0 * nat_noise(0.9 * p + vec2(3.1, 9.7)) - 1.0);
            float pm = 1.0 - smoothstep(pw - NatPathSoft, pw + NatPathSoft, pd);
            vec4 wl = vec4((1.0 - f.x) * (1.0 - f.y), f.x * (1.0 - f.y), (1.0 - f.x) * f.y, f.x * f.y) * (1.0 - road);
            float sum = dot(wl, vec4(1.0));
            wl = sum > 0.0 ? wl / sum : (1.0 - road) / (4.0 - roads);
            @CP@ vec3 land = vec3(0.0);
            if (wl.x > 0.0) land += wl.x * ground(k.x, px, det, w, sea);
            if (wl.y > 0.0) land += wl.y * ground(k.y, px, det, w, sea);
            if (wl.z > 0.0) land += wl.z * ground(k.z, px, det, w, sea);
            if (wl.w > 0.0) land += wl.w * ground(k.w, px, det, w, sea);
            @CP@ vec3 path = ground(4.0, px, det, w, sea);
            colour = mix(colour, mix(land, path, pm), pg);
            bare = pg * pm;
        }
    }
#endif
#if NAT_TONE
    {
        vec4 meadow = max(step(vec4(4.5), k) * (vec4(1.0) - step(vec4(7.5), k)),
                          step(vec4(9.5), k) * (vec4(1.0) - step(vec4(12.5), k)));
        float share = bil(meadow, fw);
        if (share > 0.0) {
            float tn = 2.0 * nat_noise(p / NatTonePeriod) - 1.0;
            colour = mix(colour, colour * vec3(1.0 + 1.2 * NatTone * tn, 1.0 + NatTone * tn, 1.0 - 0.8 * NatTone * tn), share);
        }
    }
#endif
#if NAT_DETAIL
    if (DetAmp > 0.0) {
        vec4 grain = max(step(vec4(4.5), k) * (vec4(1.0) - step(vec4(8.5), k)),
                         step(vec4(9.5), k) * (vec4(1.0) - step(vec4(14.5), k)));
        float share = bil(grain, fw);
        if (share > 0.0) {
            highp vec2 g = p * DetScale;
            float bn = 2.0 * nat_noise(g) - 1.0;
            float hn = 2.0 * nat_noise(g + vec2(13.1, 47.3)) - 1.0;
            colour = mix(colour, colour * vec3(1.0 + DetAmp * (bn + 0.5 * hn), 1.0 + DetAmp * bn, 1.0 + DetAmp * (bn - 0.5 * hn)), share);
        }
    }
#endif
    colour = holiday_look(colour, p, k, fw, bare, float(WATER_CODE));
#if LIVE_WATER
    if (wet) {
        vec4 water4 = vec4(step(k, vec4(2.5)));
        float cov = bil(water4, fw);
        float s = cov - 0.5;
        if (s > 0.0) {
            float lap = mix(0.5, 0.5 + 0.5 * sin(0.98174770 * Clock + 6.0 * wnoise(0.8 * q0)), Detail);
            float lap2 = mix(0.5, 0.5 + 0.5 * sin(0.98174770 * Clock + 2.5 + 6.0 * wnoise(0.6 * q1)), Detail);
            highp vec2 sm = f * f * (3.0 - 2.0 * f);
            float raw = 0.0;
            for (int j = 0; j < 4; ++j) {
                highp vec2 o = vec2(mod(float(j), 2.0), floor(float(j) / 2.0));
                highp vec2 off = fract(cell_noise(i + o) * vec2(0.618034, 0.754878)) * 64.0;
                float wgt = mix(1.0 - sm.x, sm.x, o.x) * mix(1.0 - sm.y, sm.y, o.y);
                raw += wgt * (0.6 * wnoise(2.4 * q0 + Clock * vec2(0.01, 0.0) + off) +
                              0.4 * wnoise(5.1 * q1 + Clock * vec2(0.0, -0.02) + off.yx));
            }
            float patchy = smoothstep(0.38, 0.62, raw);
            float inner = 0.1 * lap;
            float shore_line = smoothstep(inner - 0.015, inner + 0.015, s) * (1.0 - smoothstep(inner + 0.08, inner + 0.33, s));
            float inner2 = 0.36 + 0.05 * lap2;
            float far_line = smoothstep(inner2 - 0.01, inner2 + 0.01, s) * (1.0 - smoothstep(inner2 + 0.03, inner2 + 0.07, s));
            float stillness = 0.55 + 0.45 * (1.0 - smoothstep(0.2, 0.8, length(fl)));
            float a1 = 0.85 * shore_line * (0.3 + 0.7 * patchy) * stillness;
            float a2 = 0.3 * far_line * (0.2 + 0.8 * patchy) * stillness;
            colour = mix(colour, vec3(0.97, 0.98, 1.0), a1 + a2 - a1 * a2);
        }
        vec4 bk = texture2D(Bank, (p + 0.5) / MapSize);
        float wide = step(0.5, bk.g);
        float sb = 8.0 * bk.r - 0.5;
        float ph = fract(sb / 1.1 + 0.25 * Clock + 0.6 * sin(0.9 * p.x + 0.5 * p.y));
        float crest = smoothstep(0.0, 0.15, ph) * (1.0 - smoothstep(0.15, 0.4, ph));
        float near_bank = smoothstep(0.1, 0.3, sb) * (1.0 - smoothstep(0.9, 1.4, sb));
        colour = mix(colour, vec3(0.92, 0.96, 1.0), 0.3 * crest * near_bank * wide * still * Detail);
        float g = wnoise(6.0 * p + Clock * vec2(0.9, 0.35));
        float twinkle = 0.5 + 0.5 * sin(1.9634954 * Clock + 40.0 * g);
        float glint = smoothstep(0.87, 0.95, g) * twinkle * (0.4 + 0.6 * wide) * still * Detail;
        colour = min(colour + Glint.rgb * glint * Glint.a * 0.7, vec3(1.0));
    }
#endif
#if EDGE_MIST
    if (mist) {
        float n = 0.6 * vnoise(0.11 * p + Clock * vec2(0.05, 0.02)) + 0.4 * vnoise(0.27 * p + Clock * vec2(-0.08, 0.05));
        float o = smoothstep(0.0, Ramp.y, d) * (0.35 + 0.65 * n);
        o = mix(o, 1.0, smoothstep(Ramp.x, Ramp.y, d));
        colour = mix(colour, Edge.yzw, clamp(o, 0.0, 1.0));
    }
#endif
    gl_FragColor = vec4(colour, 1.0);
}
)";

const std::string_view OLD_SOURCE = R"(#version 100
precision highp float;
uniform vec4 View;
uniform vec2 MapSize;
uniform vec2 CellPx;
uniform vec2 Tile;
uniform vec2 Slot;
uniform vec2 AtlasSize;
uniform float WaterOn;
uniform vec2 AtlasScale;
uniform vec2 WaterSize;
uniform vec2 WaterScale;
uniform vec4 Edge;
uniform vec2 Ramp;
uniform float Clock;
uniform float Holiday;
uniform float HolidayCheap;
uniform sampler2D Cells;
uniform sampler2D Atlas;
uniform sampler2D Water;
uniform sampler2D SnowByCode;
varying vec2 uv;
// @MAP_AT@
// @SHARP_UV@
float hash2(vec2 q) { return fract(sin(dot(q, vec2(127.1, 311.7))) * 43758.5453); }
float vnoise(vec2 q) {
    vec2 i = floor(q);
    vec2 f = q - i;
    vec2 u = f * f * (3.0 - 2.0 * f);
    vec2 a = mod(i, 64.0);
    vec2 b = mod(i + 1.0, 64.0);
    return mix(mix(hash2(a), hash2(vec2(b.x, a.y)), u.x), mix(hash2(vec2(a.x, b.y)), hash2(b), u.x), u.y);
}
// @HOLIDAY@
float code_at(vec2 c) {
    return floor(texture2D(Cells, (clamp(c, vec2(0.0), MapSize - 1.0) + 0.5) / MapSize).r * 15.0 + 0.5);
}
vec3 ground(float code, vec2 px, vec3 w) {
    vec2 slot = vec2(mod(code, 4.0), floor(code / 4.0));
    vec2 at = (slot * Slot + (Slot - Tile) * 0.5 + mod(px, Tile)) / AtlasSize;
    vec3 c = texture2D(Atlas, sharp_uv(at, AtlasSize, AtlasScale)).rgb;
    if (code < 2.5 && WaterOn > 0.5) c = min(c * w * 2.0, vec3(1.0));
    return c;
}
void main() {
    vec2 p = map_at();
    vec2 i = floor(p);
    vec2 f = p - i;
    vec2 px = p * CellPx;
    vec4 k = vec4(code_at(i), code_at(i + vec2(1.0, 0.0)), code_at(i + vec2(0.0, 1.0)), code_at(i + vec2(1.0, 1.0)));
    vec3 w = texture2D(Water, sharp_uv((p + 1.5) / 3.0, WaterSize, WaterScale)).rgb;
    vec3 colour = mix(mix(ground(k.x, px, w), ground(k.y, px, w), f.x), mix(ground(k.z, px, w), ground(k.w, px, w), f.x), f.y);
    colour = holiday_look(colour, p, k, f, 0.0, 1.0);
    vec2 gap = max(max(-0.5 - p, p - (MapSize - 0.5)), 0.0);
    float d = length(gap);
    if (Edge.x > 0.5 && d > 0.0) {
        float n = 0.6 * vnoise(0.11 * p + Clock * vec2(0.05, 0.02)) + 0.4 * vnoise(0.27 * p + Clock * vec2(-0.08, 0.05));
        float o = smoothstep(0.0, Ramp.y, d) * (0.35 + 0.65 * n);
        o = mix(o, 1.0, smoothstep(Ramp.x, Ramp.y, d));
        colour = mix(colour, Edge.yzw, clamp(o, 0.0, 1.0));
    }
    gl_FragColor = vec4(colour, 1.0);
}
)";

const std::string_view COPY_TEXT = R"(#version 100
precision highp float;
uniform vec2 ScreenSize;
uniform vec2 Shift;
uniform sampler2D Ground;
void main() {
    gl_FragColor = texture2D(Ground, (gl_FragCoord.xy + Shift) / ScreenSize);
}
)";

const std::string_view CROSS_FADE_TEXT = R"(#version 100
precision highp float;
uniform vec2 ScreenSize;
uniform float Mix;
uniform vec2 Shift;
uniform sampler2D Prev;
uniform sampler2D Cur;
void main() {
    vec2 at = (gl_FragCoord.xy + Shift) / ScreenSize;
    gl_FragColor = mix(texture2D(Prev, at), texture2D(Cur, at), Mix);
}
)";

namespace {

void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

void replace_first(std::string& s, std::string_view from, std::string_view to) {
    if (const size_t at = s.find(from); at != std::string::npos) s.replace(at, from.size(), to);
}

void fill_markers(std::string& s) {
    replace_first(s, "// @MAP_AT@", MAP_AT_TEXT);
    replace_first(s, "@SHARP_UV@", SHARP_UV_TEXT);
    replace_first(s, "// @HOLIDAY@", HOLIDAY_TEXT);
}

}  // namespace

std::string variant_text(const std::array<uint8_t, 10>& key) {
    static constexpr const char* FLAGS[9] = {"LIVE_WATER", "WATER_CODE", "OVERLAY_PASS", "EDGE_MIST", "CHEAP_GROUND",
                                             "NAT_EDGES",  "NAT_TONE",   "NAT_PATHS",    "NAT_DETAIL"};
    std::string lines = "#version 100\n";
    for (size_t i = 0; i < 9; ++i)
        lines += std::string("#define ") + FLAGS[i] + " " + std::to_string(key[i + 1]) + "\n";
    std::string s(NEIGHBOURS_SOURCE);
    replace_first(s, "#version 100\n", lines);
    replace_all(s, "@CP@", key[0] ? "mediump" : "highp");
    fill_markers(s);
    return s;
}

std::string old_text() {
    std::string s(OLD_SOURCE);
    fill_markers(s);
    return s;
}

std::vector<shell::UniformDecl> ground_uniforms() {
    using shell::UniformType;
    return {
        {"View", UniformType::Vec4},       {"MapSize", UniformType::Vec2},      {"CellPx", UniformType::Vec2},
        {"Tile", UniformType::Vec2},       {"Slot", UniformType::Vec2},         {"AtlasSize", UniformType::Vec2},
        {"WaterOn", UniformType::Float},   {"AtlasScale", UniformType::Vec2},   {"WaterSize", UniformType::Vec2},
        {"WaterScale", UniformType::Vec2}, {"Edge", UniformType::Vec4},         {"Ramp", UniformType::Vec2},
        {"Clock", UniformType::Float},     {"Overlay", UniformType::Float},     {"LiveWater", UniformType::Float},
        {"Sky", UniformType::Vec3},        {"Detail", UniformType::Float},      {"Glint", UniformType::Vec4},
        {"NatS", UniformType::Float},      {"NatShore", UniformType::Float},    {"NatFreq", UniformType::Float},
        {"NatH", UniformType::Float},      {"NatTone", UniformType::Float},     {"NatTonePeriod", UniformType::Float},
        {"NatPathW", UniformType::Float},  {"NatPathSoft", UniformType::Float}, {"PathPx", UniformType::Float},
        {"NatWarp", UniformType::Float},   {"NatWarpFreq", UniformType::Float}, {"DetAmp", UniformType::Float},
        {"DetScale", UniformType::Float},  {"Holiday", UniformType::Float},     {"HolidayCheap", UniformType::Float},
        {"Grid", UniformType::Vec4},       {"GridMap", UniformType::Mat4}};
}

}  // namespace ui::terrain
