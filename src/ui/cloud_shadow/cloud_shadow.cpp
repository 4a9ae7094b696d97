#include "ui/cloud_shadow/cloud_shadow.hpp"

#include <algorithm>
#include <cmath>

#include "platform/env.hpp"
#include "ui/effects/material.hpp"
#include "ui/mist/mist.hpp"
#include "ui/weather/weather.hpp"

namespace ui::cloud_shadow {

namespace {

constinit local::Local<effects::MaterialSlot> MATERIAL{[] { return effects::MaterialSlot(); }};
struct Clear {
    uint64_t gpu = 0;
    shell::TextureId id = 0;
};
constinit local::Local<Clear> CLEAR{[] { return Clear(); }};

float smooth(float x) { return x * x * (3 - 2 * x); }

float threshold() {
    static const float t = threshold_of(mist::bake_noise(), tuning().cover);
    return t;
}

std::optional<shell::MaterialId> load(shell::Gpu& g) {
    shell::MaterialDesc d;
    d.name = "cloud shadows";
    d.vertex = std::string(weather::vertex_text());
    d.fragment = fragment_text(tuning().block > 0);
    using T = shell::UniformType;
    d.uniforms = {{"MapSize", T::Vec2}, {"HomRow0", T::Vec3}, {"HomRow1", T::Vec3}, {"HomRow2", T::Vec3},
                  {"RowHeight", T::Float}, {"Drift", T::Vec2}, {"Scale", T::Float}, {"Dark", T::Float},
                  {"Thresh", T::Float}, {"Soft", T::Float}, {"Tint", T::Float}, {"Block", T::Float}};
    d.textures = {"Noise", "Fog"};
    d.blend = shell::BlendState{{shell::BlendEquation::Add, shell::BlendFactor::Zero, shell::BlendFactor::SrcColor},
                                shell::BlendFunc{shell::BlendEquation::Add, shell::BlendFactor::Zero, shell::BlendFactor::One}};
    return effects::material(MATERIAL, g, d, "cloud shadows: the shader does not compile: ");
}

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
    static const Tuning t{tuning_from("MORVEK_CLOUD_DARK", 0.25f, 0, 0.5f),
                          tuning_from("MORVEK_CLOUD_TINT", 0, 0, 1),
                          tuning_from("MORVEK_CLOUD_SCALE", 5, 2, 64),
                          tuning_from("MORVEK_CLOUD_COVER", 0.28f, 0.05f, 0.95f),
                          tuning_from("MORVEK_CLOUD_SOFT", 0.15f, 0.02f, 0.5f),
                          tuning_from("MORVEK_CLOUD_BLOCK", 1, 0, 4),
                          tuning_from("MORVEK_CLOUD_SPEED", 30, 0, 600),
                          tuning_from("MORVEK_CLOUD_RUN_FACTOR", 3, 0, 10),
                          tuning_from("MORVEK_CLOUD_EASE", 0.12f, 0.01f, 5),
                          tuning_from("MORVEK_CLOUD_RUN_WINDOW", 0.45f, 0.05f, 5)};
    return t;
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

void draw(shell::Gpu& g, const Draw& d) {
    if (!ON) return;
    const Tuning& t = tuning();
    Drift& drift = DRIFT.slot();
    advance(drift, t, d.anim, d.game_hours);
    if (!(d.strength > 0)) return;
    // Only the map's own box on screen: the pass leaves everything else as it is.
    const weather::Box map{0, 0, int32_t(d.map_size[0]), int32_t(d.map_size[1])};
    const auto area = weather::screen_box(d.hom, d.row_height, map, d.screen);
    if (!area || map.empty()) return;
    const auto m = load(g);
    if (!m) return;
    Clear& c = CLEAR.slot();
    if (c.gpu != g.instance() || !c.id) {
        const uint8_t px[4] = {0, 0, 0, 0};
        c = {g.instance(), g.create_texture(1, 1, px, shell::Filter::Nearest)};
    }
    const shell::MaterialId before = g.material();
    const auto before_scissor = g.scissor();
    if (*area) g.set_scissor(weather::scissor_rect(**area));
    g.set_material(*m);
    g.set_texture(*m, "Noise", mist::noise_texture(g));
    g.set_texture(*m, "Fog", d.fog ? *d.fog : c.id);
    g.set_uniform(*m, "MapSize", shell::Vec2{d.map_size[0], d.map_size[1]});
    g.set_uniform(*m, "HomRow0", shell::Vec3{d.hom[0], d.hom[1], d.hom[2]});
    g.set_uniform(*m, "HomRow1", shell::Vec3{d.hom[3], d.hom[4], d.hom[5]});
    g.set_uniform(*m, "HomRow2", shell::Vec3{d.hom[6], d.hom[7], d.hom[8]});
    g.set_uniform(*m, "RowHeight", d.row_height);
    g.set_uniform(*m, "Drift", shell::Vec2{float(wrap64(-drift.offset[0] / t.scale)), float(wrap64(-drift.offset[1] / t.scale))});
    g.set_uniform(*m, "Scale", t.scale);
    g.set_uniform(*m, "Dark", t.dark * std::clamp(d.strength, 0.0f, 1.0f));
    g.set_uniform(*m, "Thresh", threshold());
    g.set_uniform(*m, "Soft", t.soft);
    g.set_uniform(*m, "Tint", t.tint);
    g.set_uniform(*m, "Block", t.block);
    g.draw_quad({d.screen, {}, 0, {1, 1, 1, 1}});
    g.set_material(before);
    g.set_scissor(before_scissor);
}

std::string fragment_text(bool blocks) {
    return R"(#version 100
precision highp float;
uniform sampler2D Noise;
uniform sampler2D Fog;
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
float density(vec2 q) {
    return 0.65 * texture2D(Noise, q / 64.0).r + 0.35 * texture2D(Noise, (2.0 * q + vec2(0.37, 0.61)) / 64.0).g;
}
void main() {
    vec3 w3 = vec3(spos, 1.0);
    vec3 r = vec3(dot(HomRow0, w3), dot(HomRow1, w3), dot(HomRow2, w3));
    vec2 p = r.xy / r.z;
    p.y /= RowHeight;
    bool white = r.z <= 1e-9 || p.x < -0.5 || p.y < -0.5 || p.x >= MapSize.x - 0.5 || p.y >= MapSize.y - 0.5;
    float vis = 1.0 - texture2D(Fog, (p + 0.5) / MapSize).a;
    white = white || vis < 0.01;
    float hw = 0.2 * Soft;
)" + std::string(blocks ? R"(    // Only the tuning's branch is built in: a software rasteriser runs both
    // sides of a branch. It leaves a loop once every pixel of a block has,
    // so the four blocks are taken one a pass and white pixels stop after one.
    vec2 q = p + Drift * Scale;
    vec2 fc = q / Block - 0.5;
    vec2 i0 = floor(fc);
    vec2 f = fc - i0;
    float a, b, c, e;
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
)" : R"(    float cover = smoothstep(Thresh - hw, Thresh + hw, density(p / Scale + Drift));
)") + R"(    cover *= vis;
    gl_FragColor = white ? vec4(1.0) : vec4(vec3(1.0) - cover * Dark * mix(vec3(1.0), vec3(1.08, 1.0, 0.9), Tint), 1.0);
}
)";
}

}  // namespace ui::cloud_shadow
