#include "ui/kit/layers/cloud_shadow/cloud_shadow.hpp"

#include <algorithm>
#include <cmath>

#include "core/platform/env.hpp"
#include "ui/kit/draw/effects/material.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/layers/weather/weather.hpp"

namespace ui::cloud_shadow {

namespace {

constinit local::Local<effects::MaterialSlot> MATERIAL{[] { return effects::MaterialSlot(); }};
struct TextureSlot {
    uint64_t gpu = 0;
    shell::TextureId id = 0;
};
// The transparent texture drawn for a missing fog, and the baked block shades.
constinit local::Local<TextureSlot> CLEAR{[] { return TextureSlot(); }};
constinit local::Local<TextureSlot> SHADES{[] { return TextureSlot(); }};

// The slot's texture on this GPU, made now when it has none.
template <class Make>
shell::TextureId texture_on(local::Local<TextureSlot>& slot, shell::Gpu& g, Make make) {
    TextureSlot& s = slot.slot();
    if (s.gpu != g.instance() || !s.id) s = {g.instance(), make()};
    return s.id;
}

float smooth(float x) { return x * x * (3 - 2 * x); }

// Made from the noise once a process: the threshold and, when the tuning's
// blocks repeat, their shades.
struct Baked {
    float thresh = 0.5f;
    std::vector<uint8_t> shades;
};
const Baked& baked() {
    static const Baked b = [] {
        const auto noise = mist::bake_noise();
        Baked out{threshold_of(noise, tuning().cover), {}};
        out.shades = bake_shades(noise, tuning(), out.thresh);
        return out;
    }();
    return b;
}

std::optional<shell::MaterialId> load(shell::Gpu& g) {
    return effects::material(MATERIAL, g, material_desc(cover_of(tuning())),
                             "cloud shadows: the shader does not compile: ");
}

// The noise at (u, v), one period each, as the GPU reads its first level:
// bilinear between texel centres, wrapping.
double noise_read(const std::vector<uint8_t>& noise, double u, double v, size_t channel) {
    constexpr int64_t N = mist::NOISE_SIDE;
    if (noise.size() != size_t(N * N * 4)) return 0;
    const double x = u * N - 0.5, y = v * N - 0.5;
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = int64_t(fx), iy = int64_t(fy);
    const auto at = [&](int64_t i, int64_t j) {
        const int64_t xx = (i % N + N) % N, yy = (j % N + N) % N;
        return noise[size_t(yy * N + xx) * 4 + channel] / 255.0;
    };
    const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * (x - fx);
    const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * (x - fx);
    return top + (bottom - top) * (y - fy);
}

double density(const std::vector<uint8_t>& noise, double qx, double qy) {
    return 0.65 * noise_read(noise, qx / 64, qy / 64, 0) +
           0.35 * noise_read(noise, (2 * qx + 0.37) / 64, (2 * qy + 0.61) / 64, 1);
}

uint16_t pack_shade(double s) { return uint16_t(std::lround(std::clamp(s, 0.0, 1.0) * 65535)); }

double wrap64(double v) {
    double r = std::fmod(v, 64.0);
    if (r < 0) r += 64;
    return std::isfinite(r) ? r : 0;
}

}  // namespace

float tuning_value(std::optional<std::string_view> text, float fallback, float lo, float hi) {
    if (!text) return fallback;
    const auto v = platform::parse_float(platform::trim(*text));
    return v ? std::clamp(*v, lo, hi) : fallback;
}

float tuning_from(const char* name, float fallback, float lo, float hi) {
    const auto v = platform::env_text(name);
    return tuning_value(v ? std::optional<std::string_view>(*v) : std::nullopt, fallback, lo, hi);
}

const Tuning& tuning() {
    static const Tuning t{
        tuning_from("MORVEK_CLOUD_DARK", 0.25f, 0, 0.5f),     tuning_from("MORVEK_CLOUD_TINT", 0, 0, 1),
        tuning_from("MORVEK_CLOUD_SCALE", 5, 2, 64),          tuning_from("MORVEK_CLOUD_COVER", 0.28f, 0.05f, 0.95f),
        tuning_from("MORVEK_CLOUD_SOFT", 0.15f, 0.02f, 0.5f), tuning_from("MORVEK_CLOUD_BLOCK", 1, 0, 4),
        tuning_from("MORVEK_CLOUD_SPEED", 30, 0, 600),        tuning_from("MORVEK_CLOUD_RUN_FACTOR", 3, 0, 10),
        tuning_from("MORVEK_CLOUD_EASE", 0.12f, 0.01f, 5),    tuning_from("MORVEK_CLOUD_RUN_WINDOW", 0.45f, 0.05f, 5)};
    return t;
}

Cover cover_of(const Tuning& t) {
    if (!(t.block > 0)) return Cover::Smooth;
    return shade_period(t) ? Cover::BakedBlocks : Cover::NoiseBlocks;
}

uint32_t shade_period(const Tuning& t) {
    if (!(t.block > 0) || !(t.scale > 0)) return 0;
    const double n = std::round(64.0 * double(t.scale) / double(t.block));
    // n blocks on must be the same noise point, to well within a texel.
    if (!(n >= 1) || n > MAX_SHADE_PERIOD || std::abs(n * double(t.block) / double(t.scale) - 64) > 1e-4) return 0;
    return uint32_t(n);
}

double block_shade(const std::vector<uint8_t>& noise, const Tuning& t, float thresh, int64_t x, int64_t y) {
    const double hw = 0.2 * double(t.soft), lo = double(thresh) - hw, hi = double(thresh) + hw;
    const auto centre = [&](int64_t i) { return (double(i) + 0.5) * double(t.block) / double(t.scale); };
    const double k = std::clamp((density(noise, centre(x), centre(y)) - lo) / (hi - lo), 0.0, 1.0);
    return k * k * (3 - 2 * k);
}

std::vector<uint8_t> bake_shades(const std::vector<uint8_t>& noise, const Tuning& t, float thresh) {
    const uint32_t n = shade_period(t);
    std::vector<uint8_t> out(size_t(n) * n * 4);
    std::vector<uint16_t> row(n);
    for (uint32_t y = 0; y < n; ++y) {
        for (uint32_t x = 0; x < n; ++x) row[x] = pack_shade(block_shade(noise, t, thresh, x, y));
        for (uint32_t x = 0; x < n; ++x) {
            uint8_t* px = &out[(size_t(y) * n + x) * 4];
            const uint16_t here = row[x], right = row[(x + 1) % n];
            px[0] = uint8_t(here >> 8), px[1] = uint8_t(here & 255), px[2] = uint8_t(right >> 8),
            px[3] = uint8_t(right & 255);
        }
    }
    return out;
}

float threshold_of(const std::vector<uint8_t>& noise, float cover) {
    std::vector<float> d;
    d.reserve(noise.size() / 16 + 1);
    for (size_t i = 0; i + 1 < noise.size(); i += 16) d.push_back(0.65f * noise[i] / 255 + 0.35f * noise[i + 1] / 255);
    if (d.empty()) return 0.5f;
    const size_t n = d.size();
    const size_t at = std::min(n - 1, size_t(std::floor((1 - double(cover)) * double(n))));
    std::nth_element(d.begin(), d.begin() + std::ptrdiff_t(at), d.end());
    return d[at];
}

std::optional<bool> env_on() {
    static const std::optional<bool> on = []() -> std::optional<bool> {
        const auto v = platform::env_text("MORVEK_CLOUD_SHADOWS");
        if (!v) return std::nullopt;
        return platform::trim(*v) == "1";
    }();
    return on;
}

void advance(Drift& d, const Tuning& t, double anim, double game) {
    if (!d.last_anim) {
        d.last_anim = anim, d.last_game = game;
        d.speed = std::max(double(t.speed), 0.0);
        return;
    }
    const double dr = anim - *d.last_anim, dg = game - d.last_game.value_or(game);
    d.last_anim = anim, d.last_game = game;
    double step = 0;
    if (dr >= 0 && std::isfinite(dg) && dg >= 0 && dg <= 12) {
        step = std::min(dr, 0.1);
        if (dg > 0) d.last_step = anim;
    }
    double target = std::max(double(t.speed), 0.0);
    if (d.last_step && anim - *d.last_step <= t.run_window) target *= std::max(double(t.run_factor), 0.0);
    d.speed += (target - d.speed) * (1 - std::exp(-step / std::max(double(t.ease), 0.001)));
    d.offset[0] += 0.8 * step * d.speed / 60;
    d.offset[1] += 0.6 * step * d.speed / 60;
}

float strength_of(float h) {
    const float s = float(std::sin((double(h) - 6) * 2 * 3.14159265358979 / 24));
    return smooth(std::clamp((s + 0.3f) / 0.6f, 0.0f, 1.0f));
}

shell::MaterialDesc material_desc(Cover cover) {
    shell::MaterialDesc d;
    d.name = "cloud shadows";
    d.vertex = std::string(weather::vertex_text());
    d.fragment = fragment_text(cover);
    using T = shell::UniformType;
    d.uniforms = {{"MapSize", T::Vec2},    {"HomRow0", T::Vec3}, {"HomRow1", T::Vec3}, {"HomRow2", T::Vec3},
                  {"RowHeight", T::Float}, {"Drift", T::Vec2},   {"Scale", T::Float},  {"Dark", T::Float},
                  {"Thresh", T::Float},    {"Soft", T::Float},   {"Tint", T::Float},   {"Block", T::Float},
                  {"Period", T::Float}};
    d.textures = {cover_texture_name(cover), "Fog"};
    d.blend = shell::BlendState{{shell::BlendEquation::Add, shell::BlendFactor::Zero, shell::BlendFactor::SrcColor},
                                shell::BlendFunc{shell::BlendEquation::Add, shell::BlendFactor::Zero,
                                                 shell::BlendFactor::One}};
    return d;
}

const char* cover_texture_name(Cover cover) { return cover == Cover::BakedBlocks ? "Shades" : "Noise"; }

void draw(shell::Gpu& g, const Draw& d) {
    if (!ON) return;
    const Tuning& t = tuning();
    Drift& drift = DRIFT.slot();
    advance(drift, t, d.anim, d.game_hours);
    if (!(d.strength > 0)) return;
    const auto m = load(g);
    if (!m) return;
    shell::TextureId cover = 0;
    if (cover_of(t) == Cover::BakedBlocks) {
        const uint32_t period = shade_period(t);
        cover = texture_on(SHADES, g,
                           [&] { return g.create_texture(period, period, baked().shades, shell::Filter::Nearest); });
        // Without its shades the pass would cover everything.
        if (!cover) return;
    } else {
        cover = mist::noise_texture(g);
    }
    draw_with(g, d, {t, baked().thresh, drift.offset}, *m, cover);
}

void draw_with(shell::Gpu& g, const Draw& d, const Look& look, shell::MaterialId m, shell::TextureId cover) {
    const Tuning& t = look.tuning;
    // Only the map's own box on screen: the pass leaves everything else as it is.
    const weather::Box map{0, 0, int32_t(d.map_size[0]), int32_t(d.map_size[1])};
    const auto area = weather::screen_box(d.hom, d.row_height, map, d.screen);
    if (!area || map.empty()) return;
    const shell::TextureId clear = texture_on(CLEAR, g, [&] {
        const uint8_t px[4] = {0, 0, 0, 0};
        return g.create_texture(1, 1, px, shell::Filter::Nearest);
    });
    const shell::MaterialId before = g.material();
    const auto before_scissor = g.scissor();
    if (*area) g.set_scissor(weather::scissor_rect(**area, d.pixels));
    g.set_material(m);
    g.set_texture(m, cover_texture_name(cover_of(t)), cover);
    g.set_texture(m, "Fog", d.fog ? *d.fog : clear);
    g.set_uniform(m, "MapSize", shell::Vec2{d.map_size[0], d.map_size[1]});
    g.set_uniform(m, "HomRow0", shell::Vec3{d.hom[0], d.hom[1], d.hom[2]});
    g.set_uniform(m, "HomRow1", shell::Vec3{d.hom[3], d.hom[4], d.hom[5]});
    g.set_uniform(m, "HomRow2", shell::Vec3{d.hom[6], d.hom[7], d.hom[8]});
    g.set_uniform(m, "RowHeight", d.row_height);
    g.set_uniform(m, "Drift", drift_of(t, look.offset));
    g.set_uniform(m, "Scale", t.scale);
    g.set_uniform(m, "Dark", t.dark * std::clamp(d.strength, 0.0f, 1.0f));
    g.set_uniform(m, "Thresh", look.thresh);
    g.set_uniform(m, "Soft", t.soft);
    g.set_uniform(m, "Tint", t.tint);
    g.set_uniform(m, "Block", t.block);
    g.set_uniform(m, "Period", float(shade_period(t)));
    g.draw_quad({d.screen, {}, 0, {1, 1, 1, 1}});
    g.set_material(before);
    g.set_scissor(before_scissor);
}

shell::Vec2 drift_of(const Tuning& t, const std::array<double, 2>& offset) {
    return {float(wrap64(-offset[0] / t.scale)), float(wrap64(-offset[1] / t.scale))};
}

std::string fragment_text(Cover cover) {
    // The blocks read the noise's first level, as the smooth cover's
    // neighbours do: on the screen a block's reads jump from one block to the
    // next, and a mipmap level chosen by that jump would blur its edges.
    const std::string level = cover == Cover::NoiseBlocks ? ", -16.0" : "";
    const std::string reads = cover == Cover::BakedBlocks
                                  ? R"(uniform sampler2D Shades;
uniform float Period;
)"
                                  : R"(uniform sampler2D Noise;
float density(vec2 q) {
    return 0.65 * texture2D(Noise, q / 64.0)" +
                                        level + R"().r + 0.35 * texture2D(Noise, (2.0 * q + vec2(0.37, 0.61)) / 64.0)" +
                                        level + R"().g;
}
)";
    const std::string blocks = R"(    vec2 q = p + Drift * Scale;
    vec2 fc = q / Block - 0.5;
    vec2 i0 = floor(fc);
    vec2 f = fc - i0;
)";
    std::string body;
    if (cover == Cover::Smooth)
        body = R"(    float cover = smoothstep(Thresh - hw, Thresh + hw, density(p / Scale + Drift));
)";
    // Only the tuning's way is built in: a software rasteriser runs both
    // sides of a branch. It leaves a loop once every pixel of a block has, so
    // the reads come in passes and white pixels stop before the reads.
    if (cover == Cover::NoiseBlocks)
        body = blocks + R"(    float a, b, c, e;
    for (int k = 0; k < 64; k++) {
        float fk = float(k);
        float j = floor(fk / 2.0);
        float s = smoothstep(Thresh - hw, Thresh + hw, density((i0 + vec2(fk - 2.0 * j, j) + 0.5) * Block / Scale));
        if (k == 0) a = s;
        else if (k == 1) b = s;
        else if (k == 2) c = s;
        else e = s;
        if (white || fk >= 3.0) break;
    }
    float cover = mix(mix(a, b, f.x), mix(c, e, f.x), f.y);
)";
    // The shades repeat every Period blocks; a texel holds its block's shade
    // and its right neighbour's, so two reads give the four.
    if (cover == Cover::BakedBlocks)
        body = blocks + R"(    vec2 at = mod(i0 + 0.5, Period);
    vec4 top = vec4(0.0), bottom = vec4(0.0);
    for (int k = 0; k < 64; k++) {
        if (white || k >= 2) break;
        vec4 s = texture2D(Shades, vec2(at.x, mod(at.y + float(k), Period)) / Period);
        if (k == 0) top = s;
        else bottom = s;
    }
    vec2 unpack = vec2(65280.0, 255.0) / 65535.0;
    float cover = mix(mix(dot(top.rg, unpack), dot(top.ba, unpack), f.x),
                      mix(dot(bottom.rg, unpack), dot(bottom.ba, unpack), f.x), f.y);
)";
    return R"(#version 100
precision highp float;
)" + reads +
           R"(uniform sampler2D Fog;
uniform vec2 MapSize;
uniform vec3 HomRow0;
uniform vec3 HomRow1;
uniform vec3 HomRow2;
uniform float RowHeight;
uniform vec2 Drift;
uniform float Scale;
uniform float Dark;
uniform float Thresh;
uniform float Soft;
uniform float Tint;
uniform float Block;
varying highp vec2 spos;
void main() {
    vec3 w3 = vec3(spos, 1.0);
    vec3 r = vec3(dot(HomRow0, w3), dot(HomRow1, w3), dot(HomRow2, w3));
    vec2 p = r.xy / r.z;
    p.y /= RowHeight;
    bool white = abs(r.z) <= 1e-9 || p.x < -0.5 || p.y < -0.5 || p.x >= MapSize.x - 0.5 || p.y >= MapSize.y - 0.5;
    float vis = 1.0 - texture2D(Fog, (p + 0.5) / MapSize).a;
    white = white || vis < 0.01;
    float hw = 0.2 * Soft;
)" + body + R"(    cover *= vis;
    gl_FragColor = white ? vec4(1.0) : vec4(vec3(1.0) - cover * Dark * mix(vec3(1.0), vec3(1.08, 1.0, 0.9), Tint), 1.0);
}
)";
}

}  // namespace ui::cloud_shadow
