#include "ui/kit/layers/weather/weather.hpp"

namespace ui::weather {

namespace {
// The flake hash: the menu's baked cells must hash as the flake pass does.
constexpr std::string_view HASH =
    "float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }\n";
// The end of the weather pass, alpha A and darkness D over colour col; the
// menu snow's veil ends the same way, so both give the same bytes.
constexpr std::string_view BLEND_OUT = R"(    float outa = 1.0 - (1.0 - A) * (1.0 - D);
    if (outa < 0.0001) { gl_FragColor = vec4(0.0); return; }
    gl_FragColor = vec4(clamp(col / outa * Tint, 0.0, 1.0), outa);
}
)";
// The flake layers and which cells can reach a pixel: the weather pass and
// the menu's flakes compute a flake with the same operations.
constexpr std::string_view FLAKE_LAYER = R"(// Flake layers: 0 to 2 snow, 3 ash. o and o2 are the centre hashes' offsets
// seed + 3.1 and seed + 3.1 + (41.3, 17.7), summed as constants the way a
// compiler folds a chain of literals, so the hashed points keep every bit.
void flake_layer(float l, out float s, out vec2 vel, out float r, out float density, out float seed, out float o, out vec2 o2, out float sway) {
    if (l < 0.5) { s = 48.0; vel = vec2(-30.0, 45.0); r = 2.6; density = 0.5 * Snow; seed = 0.0; o = 3.1; o2 = vec2(41.3, 17.7) + 3.1; sway = 4.0; }
    else if (l < 1.5) { s = 32.0; vel = vec2(-20.0, 30.0); r = 1.7; density = 0.6 * Snow; seed = 11.0; o = 11.0 + 3.1; o2 = vec2(41.3, 17.7) + (11.0 + 3.1); sway = 3.0; }
    else if (l < 2.5) { s = 16.0; vel = vec2(-10.0, 15.0); r = 1.1; density = 0.6 * Snow; seed = 23.0; o = 23.0 + 3.1; o2 = vec2(41.3, 17.7) + (23.0 + 3.1); sway = 1.5; }
    else { s = 32.0; vel = vec2(4.0, -8.0); r = 2.4; density = (Layers > 2.5 ? 0.3 : 0.16) * Ash; seed = 23.0; o = 23.0 + 3.1; o2 = vec2(41.3, 17.7) + (23.0 + 3.1); sway = 2.0; }
}
)";
constexpr std::string_view FLAKE_REACH = R"(// Which of the 2 x 2 cells flake_cell visits can reach the pixel: own and
// nearer column (x, y), own and nearer row (z, w), each 1 or 0. A centre lies
// in [0.15, 0.85] of its cell, swayed by at most sway, and covers at most
// 1.25 r Zoom; half a pixel more allows for rounding. Cells left out add 0.
vec4 flake_reach(vec2 x, float s, vec2 vel, float r, float sway) {
    vec2 q = x - vel * Phase;
    vec2 f = q / s - floor(q / s);
    float rad = 1.25 * r * Zoom + 0.5;
    vec2 reach = vec2(rad + sway * smoothstep(0.3, 0.7, Zoom), rad) / s;
    vec2 near = vec2(f.x < 0.5 ? f.x + 0.15 : 1.15 - f.x, f.y < 0.5 ? f.y + 0.15 : 1.15 - f.y);
    vec2 own = vec2(f.x > 0.15 - reach.x && f.x < 0.85 + reach.x ? 1.0 : 0.0, f.y > 0.15 - reach.y && f.y < 0.85 + reach.y ? 1.0 : 0.0);
    return vec4(own.x, near.x < reach.x ? 1.0 : 0.0, own.y, near.y < reach.y ? 1.0 : 0.0);
}
)";
}  // namespace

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

std::string fragment_text(bool every_cell, uint8_t parts) {
    const auto flag = [](const char* name, bool on) {
        return std::string("const bool ") + name + (on ? " = true;\n" : " = false;\n");
    };
    return R"(#version 100
precision highp float;
)" + flag("EveryCell", every_cell) +
           flag("Snowy", parts & PART_SNOW) + flag("Rainy", parts & PART_RAIN) + flag("Hot", parts & PART_HEAT) +
           flag("Ashen", parts & PART_ASH) + R"(uniform sampler2D Weather;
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
)" + std::string(HASH) +
           R"(vec4 texel(sampler2D t, vec2 i) {
    i = clamp(i, vec2(0.0), MapSize - 1.0);
    return texture2D(t, (i + 0.5) / MapSize);
}
)" + std::string(FLAKE_LAYER) +
           R"(// The flake of cell k (0 to 3) of the 2 x 2 cells a pixel visits.
float flake_cell(vec2 x, float s, vec2 vel, float r, float density, float seed, float o, vec2 o2, float sway, float k) {
    vec2 q = x - vel * Phase;
    vec2 c = floor(q / s);
    vec2 f = q / s - c;
    vec2 step2 = vec2(f.x < 0.5 ? -1.0 : 1.0, f.y < 0.5 ? -1.0 : 1.0);
    float j = floor(k / 2.0);
    vec2 cell = c + vec2(k - 2.0 * j, j) * step2;
    float h = hash(cell + seed);
    if (h > density) return 0.0;
    vec2 centre = (cell + 0.15 + 0.7 * vec2(hash(cell + o), hash(cell + o2))) * s;
    centre.x += sin(16.0 * W * Phase + h * 40.0) * sway * smoothstep(0.3, 0.7, Zoom);
    float rad = r * Zoom * (0.75 + 0.5 * fract(7.31 * h));
    return 1.0 - smoothstep(0.55 * rad, rad, length(q - centre));
}
// Streak layers: 0 and 1 rain, 2 the sand gusts.
void streak_layer(float l, out float speed, out float seed, out float across, out float down, out float base, out float extra, out float density) {
    if (l < 0.5) { speed = 900.0; seed = 0.0; across = 26.0; down = 96.0; base = 14.0; extra = 12.0; density = 0.6; }
    else if (l < 1.5) { speed = 1200.0; seed = 5.0; across = 20.0; down = 80.0; base = 10.0; extra = 10.0; density = 0.5; }
    else { speed = -600.0; seed = 3.0; across = 14.0; down = 150.0; base = 30.0; extra = 30.0; density = 0.2; }
}
// The streak of cell k (0 to 8) of the 3 x 3 cells around.
float streak_cell(vec2 x, float speed, float seed, float across, float down, float base, float extra, float density, float k) {
    float u = x.x + 0.27 * x.y;
    float v = x.y - speed * Phase;
    vec2 c = floor(vec2(u / across, v / down));
    float j = floor(k / 3.0);
    vec2 cell = c + vec2(k - 3.0 * j - 1.0, j - 1.0);
    float h = hash(cell + seed);
    if (h > density) return 0.0;
    float cu = (cell.x + 0.1 + 0.8 * fract(5.13 * h)) * across;
    float ve = (cell.y + 0.1 + 0.8 * fract(9.71 * h)) * down;
    float len = (base + extra * fract(3.37 * h)) * Zoom;
    float w = 0.6 * Zoom;
    float du = abs(u - cu);
    float along = ve - v;
    return (1.0 - smoothstep(0.5 * w, w, du)) * smoothstep(0.0, 0.2 * len, along) * (1.0 - smoothstep(0.8 * len, len, along));
}
)" + std::string(FLAKE_REACH) +
           R"(// The j-th cell (0 to 3, in flake_cell's order) of those a pixel can reach.
float flake_pick(vec4 m, float j) {
    float row = floor((j + 0.5) / (m.x + m.y));
    float col = j - row * (m.x + m.y);
    return (m.x > 0.5 ? col : 1.0) + 2.0 * (m.z > 0.5 ? row : 1.0);
}
// Which of the 3 x 3 cells streak_cell visits can reach the pixel: the
// columns left, own and right (x, y, z), and how many rows (w: own and next,
// or next only as -1, or the own only as 1, or none 0). A streak lies in
// [0.1, 0.9] of its cell across, 0.6 Zoom wide, and ends in [0.1, 0.9] of its
// cell down, (base + extra) Zoom long at most, above its end. The row above
// never reaches.
vec4 streak_reach(vec2 x, float speed, float across, float down, float base, float extra, out float rows0, out float rows1) {
    float u = x.x + 0.27 * x.y;
    float v = x.y - speed * Phase;
    float fu = u / across - floor(u / across);
    float fv = v / down - floor(v / down);
    float w = (0.6 * Zoom + 0.5) / across;
    float len = ((base + extra) * Zoom + 0.5) / down;
    rows0 = fv < 0.9 + 0.5 / down && fv > 0.1 - len ? 1.0 : 0.0;
    rows1 = fv > 1.1 - len ? 1.0 : 0.0;
    return vec4(fu + 0.1 < w ? 1.0 : 0.0, fu > 0.1 - w && fu < 0.9 + w ? 1.0 : 0.0, 1.1 - fu < w ? 1.0 : 0.0, 0.0);
}
// The j-th cell (0 to 8, in streak_cell's order) of those a pixel can reach.
float streak_pick(vec4 m, float rows0, float j) {
    float n = m.x + m.y + m.z;
    float row = floor((j + 0.5) / n);
    float col = j - row * n;
    float first = m.x > 0.5 ? -1.0 : m.y > 0.5 ? 0.0 : 1.0;
    float second = first < -0.5 && m.y > 0.5 ? 0.0 : 1.0;
    float c = col < 0.5 ? first : col < 1.5 ? second : 1.0;
    return 3.0 * (rows0 > 0.5 ? row + 1.0 : 2.0) + c + 1.0;
}
void main() {
    vec3 w3 = vec3(spos, 1.0);
    vec3 r = vec3(dot(HomRow0, w3), dot(HomRow1, w3), dot(HomRow2, w3));
    if (abs(r.z) <= 1e-9) { gl_FragColor = vec4(0.0); return; }
    vec2 p = r.xy / r.z;
    p.y /= RowHeight;
    if (p.x < -0.5 || p.y < -0.5 || p.x >= MapSize.x - 0.5 || p.y >= MapSize.y - 0.5) { gl_FragColor = vec4(0.0); return; }
    float vis = 1.0;
    vec4 mask = vec4(1.0, 0.0, 0.0, 0.0);
    float low = 0.0;
    if (Menu < 0.5) {
        vis = 1.0 - texture2D(Fog, (p + 0.5) / MapSize).a;
        if (vis < 0.01) { gl_FragColor = vec4(0.0); return; }
        // The masks by hand, a corner an iteration.
        vec2 m = p + 0.5;
        vec2 i = floor(m - 0.5);
        vec2 f = m - 0.5 - i;
        vec4 w00, w10, w01, w11;
        float l00, l10, l01, l11;
        for (int k = 0; k < 4; k++) {
            float fk = float(k);
            float j = floor(fk / 2.0);
            vec2 at = i + vec2(fk - 2.0 * j, j);
            vec4 w = texel(Weather, at);
            float l = texel(LowlandMask, at).r;
            if (k == 0) { w00 = w; l00 = l; }
            else if (k == 1) { w10 = w; l10 = l; }
            else if (k == 2) { w01 = w; l01 = l; }
            else { w11 = w; l11 = l; }
        }
        mask = mix(mix(w00, w10, f.x), mix(w01, w11, f.x), f.y);
        low = mix(mix(l00, l10, f.x), mix(l01, l11, f.x), f.y);
    }
    vec2 x = spos;
    vec3 col = vec3(0.0);
    float alpha = 0.0, dark = 0.0;
    // The work of each pixel runs in loops that end when every pixel of a
    // block is done, so land without a weather costs little.
    // A pass drawn where some kinds cannot show leaves their parts out.
    float snowy = Snowy && Snow > 0.01 && mask.r > 0.01 ? (Layers > 2.5 ? 3.0 : Layers > 1.5 ? 2.0 : 1.0) : 0.0;
    float ashy = Ashen && Ash > 0.01 && mask.a > 0.01 ? 1.0 : 0.0;
    float snow = 0.0, ash = 0.0, sum = 0.0;
    // Only the cells whose flake can reach the pixel are visited, layer by
    // layer in the same order, so the sums keep every bit.
    vec4 m0, m1, m2, m3;
    float n0, n1, n2, n3;
    for (int k = 0; k < 4; k++) {
        float l = float(k);
        float s, r, density, seed, o, sway;
        vec2 o2;
        vec2 vel;
        flake_layer(l, s, vel, r, density, seed, o, o2, sway);
        // Without a zoom every cell is visited, as the flakes' sizes are then 0.
        vec4 m = Zoom > 0.01 && !EveryCell ? flake_reach(x, s, vel, r, sway) : vec4(1.0);
        float used = l < 2.5 ? (l < snowy ? 1.0 : 0.0) : ashy;
        float n = used * (m.x + m.y) * (m.z + m.w);
        if (k == 0) { m0 = m; n0 = n; }
        else if (k == 1) { m1 = m; n1 = n; }
        else if (k == 2) { m2 = m; n2 = n; }
        else { m3 = m; n3 = n; }
    }
    float cells = n0 + n1 + n2 + n3;
    for (int k = 0; k < 16; k++) {
        float fk = float(k);
        if (fk < cells) {
            float l = fk < n0 ? 0.0 : fk < n0 + n1 ? 1.0 : fk < n0 + n1 + n2 ? 2.0 : 3.0;
            float start = l < 0.5 ? 0.0 : l < 1.5 ? n0 : l < 2.5 ? n0 + n1 : n0 + n1 + n2;
            float count = l < 0.5 ? n0 : l < 1.5 ? n1 : l < 2.5 ? n2 : n3;
            vec4 m = l < 0.5 ? m0 : l < 1.5 ? m1 : l < 2.5 ? m2 : m3;
            float s, r, density, seed, o, sway;
            vec2 o2;
            vec2 vel;
            flake_layer(l, s, vel, r, density, seed, o, o2, sway);
            sum += flake_cell(x, s, vel, r, density, seed, o, o2, sway, flake_pick(m, fk - start));
            if (fk - start + 1.0 >= count) {
                float f = min(sum, 1.0);
                if (l < 0.5) snow = f;
                else if (l < 1.5) snow += 0.9 * f;
                else if (l < 2.5) snow += 0.7 * f;
                else ash = f;
                sum = 0.0;
            }
        }
        if (fk + 1.0 >= cells) break;
    }
    if (snowy > 0.0) {
        float a = clamp(snow * mask.r * vis, 0.0, 1.0);
        col += vec3(0.98, 0.99, 1.0) * a;
        alpha += a;
        float wh = 0.07 * Snow * mask.r * vis;
        col += vec3(0.95, 0.96, 1.0) * wh;
        alpha += wh;
    }
    float rain = max(SwampLevel * mask.g, LowlandLevel * low);
    float rainy = Rainy && rain > 0.01 ? (Layers > 2.5 ? 2.0 : 1.0) : 0.0;
    float heavy = clamp((Heat - 0.9) * 10.0, 0.0, 1.0);
    float g = 0.0;
    if (Hot && heavy > 0.0 && mask.b > 0.01) {
        float gate = smoothstep(0.5, 0.8, 0.5 + 0.5 * sin(4.0 * W * Phase));
        g = heavy * gate * mask.b * vis;
    }
    float gusty = g > 0.001 ? 1.0 : 0.0;
    float wet = 0.0, sand = 0.0;
    sum = 0.0;
    // As the flakes: only the cells whose streak can reach the pixel.
    vec4 s0, s1, s2;
    float r0, r1, r2, t0, t1, t2;
    for (int k = 0; k < 3; k++) {
        float l = float(k);
        float speed, seed, across, down, base, extra, density;
        streak_layer(l, speed, seed, across, down, base, extra, density);
        float a = 1.0, b = 1.0;
        bool pick = Zoom > 0.01 && !EveryCell;
        vec4 m = pick ? streak_reach(l > 1.5 ? x.yx : x, speed, across, down, base, extra, a, b) : vec4(1.0);
        // Without a zoom all nine cells, the row above too.
        float used = l < 1.5 ? (l < rainy ? 1.0 : 0.0) : gusty;
        float n = pick ? used * (m.x + m.y + m.z) * (a + b) : 9.0 * used;
        if (k == 0) { s0 = m; r0 = a; t0 = n; }
        else if (k == 1) { s1 = m; r1 = a; t1 = n; }
        else { s2 = m; r2 = a; t2 = n; }
    }
    cells = t0 + t1 + t2;
    for (int k = 0; k < 27; k++) {
        float fk = float(k);
        if (fk < cells) {
            float l = fk < t0 ? 0.0 : fk < t0 + t1 ? 1.0 : 2.0;
            float start = l < 0.5 ? 0.0 : l < 1.5 ? t0 : t0 + t1;
            float count = l < 0.5 ? t0 : l < 1.5 ? t1 : t2;
            vec4 m = l < 0.5 ? s0 : l < 1.5 ? s1 : s2;
            float rows0 = l < 0.5 ? r0 : l < 1.5 ? r1 : r2;
            float speed, seed, across, down, base, extra, density;
            streak_layer(l, speed, seed, across, down, base, extra, density);
            float cell = Zoom > 0.01 && !EveryCell ? streak_pick(m, rows0, fk - start) : fk - start;
            sum += streak_cell(l > 1.5 ? x.yx : x, speed, seed, across, down, base, extra, density, cell);
            if (fk - start + 1.0 >= count) {
                float f = min(sum, 1.0);
                if (l < 0.5) wet = f;
                else if (l < 1.5) wet = max(wet, 0.8 * f);
                else sand = f;
                sum = 0.0;
            }
        }
        if (fk + 1.0 >= cells) break;
    }
    // The sand veil's value noise, a corner an iteration.
    vec2 vq = vec2((x.x - 240.0 * Phase) / 120.0, x.y / 160.0);
    vec2 vq2 = 2.0 * vq + vec2(1.7, 9.2);
    float h0, h1, h2, h3, h4, h5, h6, h7;
    for (int k = 0; k < 8; k++) {
        float fk = float(k);
        float j = floor(fk / 2.0);
        vec2 at = floor(k < 4 ? vq : vq2) + vec2(fk - 2.0 * j, mod(j, 2.0));
        float h = hash(mod(at, 64.0));
        if (k == 0) h0 = h;
        else if (k == 1) h1 = h;
        else if (k == 2) h2 = h;
        else if (k == 3) h3 = h;
        else if (k == 4) h4 = h;
        else if (k == 5) h5 = h;
        else if (k == 6) h6 = h;
        else h7 = h;
        if (gusty < 0.5) break;
    }
    vec2 vf = vq - floor(vq), vf2 = vq2 - floor(vq2);
    vec2 vu = vf * vf * (3.0 - 2.0 * vf), vu2 = vf2 * vf2 * (3.0 - 2.0 * vf2);
    float v1 = mix(mix(h0, h1, vu.x), mix(h2, h3, vu.x), vu.y);
    float v2 = mix(mix(h4, h5, vu2.x), mix(h6, h7, vu2.x), vu2.y);
    if (Rainy && rain > 0.01) {
        float a = clamp(wet * rain * vis * 0.45, 0.0, 1.0);
        col += vec3(0.80, 0.82, 0.85) * a;
        alpha += a;
        dark += 0.10 * rain * vis;
        float cool = 0.06 * rain * vis;
        col += vec3(0.50, 0.60, 0.75) * cool;
        alpha += cool;
    }
    if (Hot && Heat > 0.01 && mask.b > 0.01 && Sun > 0.001) {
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
    if (gusty > 0.0) {
        float a = clamp(sand * (Layers > 2.5 ? 1.0 : 0.6) * g * 0.8, 0.0, 1.0);
        col += vec3(0.86, 0.74, 0.46) * a;
        alpha += a;
        float veil = smoothstep(0.45, 0.75, (0.5 * v1 + 0.25 * v2) / 0.75) * g * 0.26;
        col += vec3(0.82, 0.70, 0.48) * veil;
        alpha += veil;
    }
    if (ashy > 0.0) {
        float a = clamp(ash * mask.a * vis * 0.85, 0.0, 1.0);
        col += vec3(0.78, 0.74, 0.68) * a;
        alpha += a;
        float d = 0.05 * Ash * mask.a * vis;
        dark += d;
        col += vec3(0.62, 0.55, 0.48) * d;
    }
    float A = clamp(alpha, 0.0, 1.0);
    float D = clamp(dark, 0.0, 0.6);
)" + std::string(BLEND_OUT);
}

std::string menu_cells_text() {
    return R"(#version 100
precision highp float;
uniform vec2 Origin;
uniform float Seed;
uniform float O;
uniform vec2 O2;
varying highp vec2 spos;
)" + std::string(HASH) +
           R"(void main() {
    // One texel a flake cell: its flake hash in 16 bits, its centre in 8 + 8.
    vec2 cell = floor(spos) + Origin;
    float n = floor(hash(cell + Seed) * 65535.0 + 0.5);
    float hi = floor(n / 256.0);
    gl_FragColor = vec4(hi / 255.0, (n - 256.0 * hi) / 255.0, hash(cell + O), hash(cell + O2));
}
)";
}

std::string menu_veil_text() {
    return R"(#version 100
precision highp float;
uniform float Snow;
uniform vec3 Tint;
varying highp vec2 spos;
void main() {
    // The snow pass's result where no flake reaches, in its own arithmetic.
    float wh = 0.07 * Snow;
    vec3 col = vec3(0.95, 0.96, 1.0) * wh;
    float A = clamp(wh, 0.0, 1.0);
    float D = 0.0;
)" + std::string(BLEND_OUT);
}

std::string menu_flakes_vertex_text() {
    return R"(#version 100
attribute vec3 position;
attribute vec4 normal;
uniform mat4 Model;
uniform mat4 Projection;
uniform float Snow;
uniform float Ash;
uniform float Layers;
uniform float Phase;
uniform float Zoom;
varying highp vec2 spos;
varying highp vec4 Flake0;
varying highp vec4 Flake1;
varying highp vec4 Flake2;
varying highp vec4 Flake3;
const float W = 0.19634954;
)" + std::string(HASH) +
           std::string(FLAKE_LAYER) + R"(// The flake of a cell packed as x * 4096 + y (none past 2^24): its centre,
// radius and packed cell as the weather pass makes them, the same for every
// pixel; none (w past 2^24) when the cell holds no flake.
vec4 flake(float l, float code) {
    if (code > 16777216.0) return vec4(0.0, 0.0, 0.0, 33554432.0);
    float s, r, density, seed, o, sway;
    vec2 o2;
    vec2 vel;
    flake_layer(l, s, vel, r, density, seed, o, o2, sway);
    float cx = floor((code + 2048.0) / 4096.0);
    vec2 cell = vec2(cx, code - 4096.0 * cx);
    float h = hash(cell + seed);
    if (h > density) return vec4(0.0, 0.0, 0.0, 33554432.0);
    vec2 centre = (cell + 0.15 + 0.7 * vec2(hash(cell + o), hash(cell + o2))) * s;
    centre.x += sin(16.0 * W * Phase + h * 40.0) * sway * smoothstep(0.3, 0.7, Zoom);
    float rad = r * Zoom * (0.75 + 0.5 * fract(7.31 * h));
    return vec4(centre, rad, code);
}
void main() {
    spos = position.xy;
    Flake0 = flake(0.0, normal.x);
    Flake1 = flake(0.0, normal.y);
    Flake2 = flake(1.0, normal.z);
    Flake3 = flake(1.0, normal.w);
    gl_Position = Projection * Model * vec4(position, 1.0);
}
)";
}

std::string menu_flakes_text() {
    return R"(#version 100
precision highp float;
uniform vec2 MapSize;
uniform float Snow;
uniform float Ash;
uniform float Layers;
uniform float Phase;
uniform float Zoom;
uniform vec3 Tint;
uniform float Dark;
varying highp vec2 spos;
varying highp vec4 Flake0;
varying highp vec4 Flake1;
varying highp vec4 Flake2;
varying highp vec4 Flake3;
)" + std::string(FLAKE_LAYER) +
           std::string(FLAKE_REACH) + R"(// Whether flake a lies in one of the 2 x 2 cells the pass visits for the
// pixel (own cell c, then towards step2) and reach m lets it in.
bool visited(vec4 a, vec2 c, vec2 step2, vec4 m) {
    vec2 far = c + step2;
    return (a.w == c.x * 4096.0 + c.y && m.x * m.z > 0.5) || (a.w == far.x * 4096.0 + c.y && m.y * m.z > 0.5) ||
           (a.w == c.x * 4096.0 + far.y && m.x * m.w > 0.5) || (a.w == far.x * 4096.0 + far.y && m.y * m.w > 0.5);
}
// A layer's snow at the pixel from the tile's two flakes of it, summed as
// the pass sums its cells: every other cell it visits adds 0, and two
// terms add up the same in either order.
float layer_snow(vec2 x, float l, vec4 a, vec4 b) {
    float s, r, density, seed, o, sway;
    vec2 o2;
    vec2 vel;
    flake_layer(l, s, vel, r, density, seed, o, o2, sway);
    vec4 m = flake_reach(x, s, vel, r, sway);
    vec2 q = x - vel * Phase;
    vec2 c = floor(q / s);
    vec2 f = q / s - c;
    vec2 step2 = vec2(f.x < 0.5 ? -1.0 : 1.0, f.y < 0.5 ? -1.0 : 1.0);
    float sum = 0.0;
    if (visited(a, c, step2, m)) sum += 1.0 - smoothstep(0.55 * a.z, a.z, length(q - a.xy));
    if (visited(b, c, step2, m)) sum += 1.0 - smoothstep(0.55 * b.z, b.z, length(q - b.xy));
    return min(sum, 1.0);
}
void main() {
    vec2 p = spos;
    if (p.x < -0.5 || p.y < -0.5 || p.x >= MapSize.x - 0.5 || p.y >= MapSize.y - 0.5) { gl_FragColor = vec4(0.0); return; }
    vec2 x = spos;
    vec3 col = vec3(0.0);
    float alpha = 0.0;
    float snow = layer_snow(x, 0.0, Flake0, Flake1);
    snow += 0.9 * layer_snow(x, 1.0, Flake2, Flake3);
    float a = clamp(snow, 0.0, 1.0);
    col += vec3(0.98, 0.99, 1.0) * a;
    alpha += a;
    float wh = 0.07 * Snow;
    col += vec3(0.95, 0.96, 1.0) * wh;
    alpha += wh;
    float A = clamp(alpha, 0.0, 1.0);
    // No darkness on the menu, yet not a constant: folded in, the blend's
    // end would be rounded otherwise than the pass rounds it.
    float D = clamp(Dark, 0.0, 0.6);
)" + std::string(BLEND_OUT);
}

}  // namespace ui::weather
