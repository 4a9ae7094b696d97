// The map effects at 1280 x 800 on the offscreen GL driver (Mesa's software
// renderer), each against a plain copy pass of the same size: flat mist and
// cloud shadows (aim: within 2x), cloud and billow mist and the weather (aim:
// within 4x). Each frame ends with glFinish, as the shell's frame benchmarks
// do, so the rasteriser's work is inside the timing and nothing is copied
// back. Every pass runs in turns with the copy pass (PassAgainstCopy, a
// fixed count of turns; b_over_a is the median of the turns' ratios with
// its quartiles), after its picture is checked once outside the timing: it
// changes the pixels it must and no others, and the weather (in its pieces)
// gives the picture of the whole pass that visits every flake and streak
// cell drawn in one, byte for byte. Also the cloud threshold by a full sort against nth_element (the
// same index). The title's snow split into its flake tiles and veil against
// its one full-screen pass. And the floors under the passes (see floor_run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "bench/support/shell/gl_replay.hpp"
#include "bench/support/paired.hpp"
#include "ui/kit/layers/cloud_shadow/cloud_shadow.hpp"
#include "ui/kit/draw/effects/material.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/layers/weather/menu_snow.hpp"
#include "ui/kit/layers/weather/weather.hpp"
#include "ui/shell/sdl_shell.hpp"

namespace {

using namespace ui;

struct Gl {
    std::unique_ptr<shell::Shell> window;
    shell::TextureId picture = 0, fog = 0;
};

Gl& gl() {
    static Gl g = [] {
        Gl out;
        shell::WindowConfig config;
        config.width = 1280;
        config.height = 800;
        config.vsync = false;
        auto opened = shell::open_window(config);
        if (!opened) return out;
        out.window = std::move(*opened);
        shell::set_active(out.window.get());
        auto& gpu = out.window->gpu();
        std::vector<uint8_t> px(size_t(1280) * 800 * 4, 128);
        out.picture = gpu.create_texture(1280, 800, px, shell::Filter::Nearest);
        std::vector<uint8_t> fog(size_t(64) * 48 * 4, 0);
        for (size_t i = 0; i < 64 * 48; ++i) fog[4 * i + 3] = uint8_t(i % 64 < 20 ? 0 : 255);
        out.fog = gpu.create_texture(64, 48, fog, shell::Filter::Linear);
        return out;
    }();
    return g;
}

// One frame of `draw`, waited for.
template <class F>
void frame(Gl& g, F draw) {
    g.window->begin_frame();
    draw();
    g.window->end_frame();
    glFinish();
}

// Draws one pass a frame.
template <class F>
void run(benchmark::State& state, F pass) {
    Gl& g = gl();
    if (!g.window) {
        state.SkipWithError("no offscreen window");
        return;
    }
    auto& gpu = g.window->gpu();
    // Materials, textures and the cloud threshold are made on first use.
    frame(g, [&] { pass(gpu, g); });
    for (auto _ : state) frame(g, [&] { pass(gpu, g); });
}

mist::FogDraw fog_draw(const Gl& g) { return {g.fog, {64, 48}, {0, 0, 1280, 800}, {0, 0, 64, 48}, {1, 1, 1}, 1}; }

void copy_pass(shell::Gpu& gpu, const Gl& g) { gpu.draw_quad({{0, 0, 1280, 800}, {}, g.picture, {1, 1, 1, 1}}); }
void mist_pass(shell::Gpu& gpu, const Gl& g) { mist::draw(gpu, fog_draw(g)); }
void cloud_shadow_pass(shell::Gpu& gpu, const Gl& g) {
    cloud_shadow::ON = true;
    cloud_shadow::Draw d;
    d.hom = {1 / 20.0f, 0, 0, 0, 1 / 20.0f, 0, 0, 0, 1};
    d.fog = g.fog;
    d.map_size = {64, 48};
    d.screen = {0, 0, 1280, 800};
    d.row_height = 1;
    d.strength = 1;
    cloud_shadow::draw(gpu, d);
}

// The weather as the world view draws it: every kind at full strength over
// four bands of land, the zoom of 20 pixels a cell, the visible cells those
// the fog leaves seen (or the whole map).
// Over four bands of land: snow, swamp, lowland, heat with ash.
struct WeatherLand {
    shell::TextureId weather = 0, lowland = 0;
    std::array<std::optional<weather::Box>, 5> boxes;
};
const WeatherLand& weather_land() {
    static const WeatherLand land = [] {
        std::vector<uint8_t> codes(64 * 48);
        for (size_t i = 0; i < codes.size(); ++i) codes[i] = uint8_t(std::array{14, 8, 5, 11}[(i % 64) / 16]);
        const auto masks = weather::mask_texels(codes, false);
        auto& gpu = gl().window->gpu();
        return WeatherLand{gpu.create_texture(64, 48, masks.weather, shell::Filter::Nearest),
                           gpu.create_texture(64, 48, masks.lowland, shell::Filter::Nearest),
                           weather::mask_boxes(masks, 64)};
    }();
    return land;
}
// The weather's phase, in seconds of its 32.
float WEATHER_PHASE = 0;
weather::Draw weather_record(const Gl& g, bool all_seen) {
    const WeatherLand& land = weather_land();
    weather::Draw d;
    d.hom = {1 / 20.0f, 0, 0, 0, 1 / 20.0f, 0, 0, 0, 1};
    d.weather = land.weather, d.lowland = land.lowland;
    if (!all_seen) d.fog = g.fog;
    d.map_size = {64, 48};
    d.screen = {0, 0, 1280, 800};
    d.visible = {0, 0, all_seen ? 64 : 20, 48};
    d.boxes = land.boxes;
    d.levels.v = {1, 1, 1, 1, 1};
    d.row_height = 1;
    d.sun = 1;
    d.zoom = 20 / 32.0f;
    d.phase = WEATHER_PHASE;
    return d;
}
void weather_draw(shell::Gpu& gpu, const Gl& g, bool all_seen) { weather::draw(gpu, weather_record(g, all_seen)); }
void weather_fogged_pass(shell::Gpu& gpu, const Gl& g) { weather_draw(gpu, g, false); }
void weather_seen_pass(shell::Gpu& gpu, const Gl& g) { weather_draw(gpu, g, true); }

// Turns of every pair: medians of at least ten, in well under a minute.
constexpr int64_t TURNS = 16;

// One frame of `draw` over black, read back.
template <class F>
shell::Image picture_of(Gl& g, F draw) {
    g.window->begin_frame();
    g.window->gpu().clear({0, 0, 0, 1});
    draw();
    g.window->gpu().flush();
    shell::Image img = g.window->gpu().read_screen();
    g.window->end_frame();
    return img;
}

// Pixels where two pictures differ, left of column x and from it on.
std::pair<size_t, size_t> differing(const shell::Image& a, const shell::Image& b, uint32_t x) {
    std::pair<size_t, size_t> n{0, 0};
    if (a.w != b.w || a.h != b.h || a.rgba.size() != b.rgba.size()) return {SIZE_MAX, SIZE_MAX};
    for (uint32_t y = 0; y < a.h; ++y)
        for (uint32_t i = 0; i < a.w; ++i)
            if (std::memcmp(a.pixel(i, y), b.pixel(i, y), 4) != 0) ++(i < x ? n.first : n.second);
    return n;
}

// The weather through the material that visits every flake and streak cell.
void weather_every_cell(shell::Gpu& gpu, const Gl& g, bool all_seen) {
    static const auto every = gpu.create_material(weather::material_desc(true));
    if (every.ok()) weather::draw_with(gpu, weather_record(g, all_seen), every.value());
}

// A pass against the copy pass: 0 flat mist, 1 cloud mist, 2 billow mist,
// 3 the weather under the fog, 4 the weather with the whole map seen, 5 the
// same while the sand gusts blow (their gate is open at 2 s of the phase), 6
// the copy pass itself. Checked first, over the copy: a mist changes pixels
// only under the fog (the 20 explored columns of 64 are the first 400
// pixels, less the fog's filtered edge), and most of them; the weather
// changes the pixels where it is seen and gives the every-cell picture, at
// the phase timed and at three more. (The cloud shadows are timed as the
// last of their floors.)
void PassAgainstCopy(benchmark::State& state) {
    Gl& g = gl();
    if (!g.window) return state.SkipWithError("no offscreen window");
    auto& gpu = g.window->gpu();
    const int64_t which = state.range(0);
    static constexpr const char* LABELS[] = {"flat mist",
                                             "cloud mist",
                                             "billow mist",
                                             "weather under the fog",
                                             "weather, whole map seen",
                                             "weather, whole map seen, gusts",
                                             "copy"};
    state.SetLabel(LABELS[which]);
    const mist::MistMode modes[] = {mist::MistMode::Flat, mist::MistMode::Clouds, mist::MistMode::Billows};
    if (which < 3) mist::MODE.slot() = modes[which];
    void (*const passes[])(shell::Gpu&, const Gl&) = {
        mist_pass, mist_pass, mist_pass, weather_fogged_pass, weather_seen_pass, weather_seen_pass, copy_pass};
    const auto pass = passes[which];
    const bool weather = which >= 3 && which <= 5;
    const float phase = which == 5 ? 2.0f : 0.0f;
    // Materials, textures and the cloud threshold are made on first use.
    frame(g, [&] { pass(gpu, g); });
    const shell::Image bare = picture_of(g, [&] { copy_pass(gpu, g); });
    size_t seen = 0, fogged = 0, off = 0;
    for (const float at : {phase, 2.0f, 7.3f, 31.9f}) {
        WEATHER_PHASE = at;
        const shell::Image drawn = picture_of(g, [&] { copy_pass(gpu, g), pass(gpu, g); });
        // The fog's filtered edge runs from pixel 390 to 410.
        if (at == phase) std::tie(seen, fogged) = differing(bare, drawn, 390);
        if (!weather) break;
        const shell::Image every = picture_of(g, [&] { copy_pass(gpu, g), weather_every_cell(gpu, g, which != 3); });
        const auto [x, y] = differing(drawn, every, 390);
        off += x + y;
    }
    WEATHER_PHASE = phase;
    const size_t half = size_t(880) * 800 / 2;
    const bool ok = which < 3    ? seen == 0 && fogged > half
                    : which == 3 ? off == 0 && seen > size_t(390) * 800 / 2 && fogged < size_t(890) * 800 / 20
                    : weather    ? off == 0 && seen + fogged > size_t(1280) * 800 / 2
                                 : seen + fogged > half;
    state.counters["changed"] = double(seen + fogged);
    if (weather) state.counters["every_cell_differs"] = double(off);
    if (!ok) {
        std::fprintf(stderr,
                     "%s: %zu changed in the explored columns, %zu under the fog, %zu off the every-cell picture\n",
                     LABELS[which], seen, fogged, off);
        return state.SkipWithError("the pass does not draw the picture it must");
    }
    morvek_bench::paired(
        state, [&] { frame(g, [&] { copy_pass(gpu, g); }); }, [&] { frame(g, [&] { pass(gpu, g); }); });
}

void menu_snow(benchmark::State& s, bool split) {
    double t = 3;
    run(s, [&](shell::Gpu& gpu, const Gl&) {
        gpu.draw_quad({{0, 0, 1280, 800}, {}, gl().picture, {1, 1, 1, 1}});
        const auto restore = [&] { gpu.set_camera(shell::Camera2D::from_rect({0, 0, 1280, 800})); };
        weather::draw_menu_snow(false, 1280, 800, t += 1 / 60.0, split ? std::function<void()>(restore) : nullptr);
    });
}
void MenuSnowWhole(benchmark::State& s) { menu_snow(s, false); }
void MenuSnowSplit(benchmark::State& s) { menu_snow(s, true); }

// Floors under the passes: each pass's own call captured and drawn again in
// bare GL in the frame of run() (so over Copy they compare as the passes
// do), by its own program ("as drawn": our work taken out) or by another
// fragment stage over the same vertex stage, uniforms, textures (with
// their filters and mipmaps), blending and scissor:
//   - "reads": the texture reads the formulas require a pixel, of the same
//     textures, with trivial arithmetic; pixels the formulas leave unchanged
//     (under the fog, or explored for the mist, whose alpha is then 0) skip
//     the reads they may skip, in a loop that a block of such pixels leaves
//     at once (the software renderer runs both sides of a branch, and a loop
//     of a few passes is unrolled into branches: the bound is 64);
//   - "arithmetic": our fragment stage with every read replaced by a few
//     operations giving the same kind of values (the same fog edge and land
//     bands), so its arithmetic alone;
//   - "room" (cloud shadows): one read of the baked block shades a pixel in
//     place of the pass's two, the least any baked form reads (one filtered
//     read of 8-bit shades would be such a form).
//   - "the pass": the pass itself, as the benchmarks above draw it.
// The weather draws in pieces, each by a pass without the parts of the
// kinds that cannot show there; its floors give every piece the one
// program made from the whole pass's text.
// Each is timed in turns with Copy (side a), so b_over_a is the ratio the
// aims set, both sides under the same load. A pass cannot be cheaper than
// its "reads" floor, nor than its arithmetic.
void floor_run(benchmark::State& state, void (*pass)(shell::Gpu&, const Gl&), std::string_view vertex = {},
               const std::string& fragment = {}, bool itself = false) {
    Gl& g = gl();
    if (!g.window) return state.SkipWithError("no offscreen window");
    auto& gpu = g.window->gpu();
    // Materials, textures and the cloud threshold are made on first use.
    g.window->begin_frame();
    pass(gpu, g);
    gpu.flush();
    g.window->end_frame();
    g.window->begin_frame();
    gpu.mark_batches();
    pass(gpu, g);
    morvek_bench::GlReplay replay = morvek_bench::GlReplay::capture(gpu, gpu.save_batches());
    g.window->end_frame();
    GLuint program = 0;
    if (!fragment.empty()) {
        program = morvek_bench::gl_program(std::string(vertex).c_str(), fragment.c_str());
        if (!program) return state.SkipWithError("the floor's shader does not build");
        replay.use_program(program);
    }
    state.counters["calls"] = double(replay.calls());
    const auto copy = [&] { frame(g, [&] { copy_pass(gpu, g); }); };
    const auto floor = [&] {
        if (itself) frame(g, [&] { pass(gpu, g); });
        else frame(g, [&] { (void)replay.draw(); });
    };
    // One frame first, as run() has: the driver's code for the program is built.
    floor();
    morvek_bench::paired(state, copy, floor);
    if (program) glDeleteProgram(program);
}

// Stand-ins for the reads: the bench's fog (explored left of column 20 of
// 64), its four bands of land, and noise-like values.
const char* const FAKES = R"(vec4 fakeFog(vec2 c) { return vec4(0.0, 0.0, 0.0, c.x < 0.3125 ? 0.0 : 1.0); }
vec4 fakeSeen(vec2 c) { return vec4(0.0 * c.x); }
vec4 fakeNoise(vec2 c) { vec2 f = fract(c * 661.0); return vec4(f, 1.0, 1.0); }
vec4 fakeShades(vec2 c) { vec2 f = fract(c * 61.0); return vec4(f, f.yx); }
vec4 fakeLattice(vec2 c) { vec2 f = fract(c * 61.0); return vec4(f, f.yx); }
float band(vec2 at) { return floor(clamp(at.x, 0.0, 63.0) / 16.0); }
vec4 fakeWeather(vec2 at) { float b = band(at); return vec4(b == 0.0 ? 1.0 : 0.0, b == 1.0 ? 1.0 : 0.0, b == 3.0 ? 0.5 : 0.0, b == 3.0 ? 1.0 : 0.0); }
vec4 fakeLow(vec2 at) { return vec4(band(at) == 2.0 ? 1.0 : 0.0, 0.0, 0.0, 1.0); }
)";

// `text` with each read named in `reads` replaced by its stand-in.
std::string without_reads(std::string text, const std::vector<std::pair<std::string, std::string>>& reads) {
    for (const auto& [from, to] : reads)
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    const std::string head = "precision highp float;\n";
    const size_t at = text.find(head);
    if (at != std::string::npos) text.insert(at + head.size(), FAKES);
    return text;
}

// The cloud shadows' ground point and fog read, for both floors of theirs.
const std::string CLOUD_SHADOW_HEAD = R"(#version 100
precision highp float;
uniform sampler2D Shades;
uniform sampler2D Fog;
uniform vec2 MapSize;
uniform vec3 HomRow0;
uniform vec3 HomRow1;
uniform vec2 Drift;
uniform float Scale;
uniform float Block;
uniform float Period;
varying highp vec2 spos;
void main() {
    vec3 w3 = vec3(spos, 1.0);
    vec2 p = vec2(dot(HomRow0, w3), dot(HomRow1, w3));
    float vis = 1.0 - texture2D(Fog, (p + 0.5) / MapSize).a;
    vec2 at = floor((p + Drift * Scale) / Block - 0.5) + 0.5;
    float s = 0.0;
)";

std::string cloud_shadow_reads(int reads) {
    return CLOUD_SHADOW_HEAD + R"(    for (int k = 0; k < 64; k++) {
        if (vis < 0.01 || k >= )" +
           std::to_string(reads) + R"() break;
        s += dot(texture2D(Shades, vec2(at.x, at.y + float(k)) / Period), vec4(1.0));
    }
    gl_FragColor = vec4(vec3(1.0 - 0.01 * s), 1.0);
}
)";
}

// The mist's fog read and map cell, for both mist floors.
const std::string MIST_HEAD = R"(#version 100
precision highp float;
uniform sampler2D Texture;
uniform sampler2D NoiseTex;
uniform sampler2D Lattice;
uniform vec2 FogSize;
uniform float Clock;
uniform float Sheets;
varying highp vec2 uv;
varying lowp vec4 tint;
void main() {
    float d = texture2D(Texture, uv).a;
    vec2 p = uv * FogSize;
    float s = 0.0;
)";

const std::string MIST_CLOUDS_READS = MIST_HEAD + R"(    for (int k = 0; k < 64; k++) {
        if (d <= 0.0 || k >= 2) break;
        vec2 q = p + float(k) * vec2(-1.1094, -1.6642);
        s += texture2D(NoiseTex, (q / 32.0 + vec2(0.01, 0.0) * Clock) / 64.0).r +
             texture2D(NoiseTex, (q / 13.0 + 0.37) / 64.0).g;
    }
    gl_FragColor = vec4(vec3(0.25 * s), d * tint.a);
}
)";

const std::string MIST_BILLOWS_READS = MIST_HEAD + R"(    for (int k = 0; k < 64; k++) {
        if (d <= 0.0 || k >= 4 || float(k) >= Sheets) break;
        vec2 x = p * (0.18 + 0.3 * float(k));
        for (int j = 0; j < 16; j++) {
            vec2 c = floor(x * exp2(mod(float(j), 4.0)) + float(j) * 1.7) + 0.5;
            s += texture2D(Lattice, c / 64.0).r + texture2D(Lattice, (c + vec2(0.0, 1.0)) / 64.0).g;
        }
    }
    gl_FragColor = vec4(vec3(s / 96.0), d * tint.a);
}
)";

const char* const WEATHER_READS = R"(#version 100
precision highp float;
uniform sampler2D Weather;
uniform sampler2D LowlandMask;
uniform sampler2D Fog;
uniform vec2 MapSize;
uniform vec3 HomRow0;
uniform vec3 HomRow1;
varying highp vec2 spos;
void main() {
    vec3 w3 = vec3(spos, 1.0);
    vec2 p = vec2(dot(HomRow0, w3), dot(HomRow1, w3));
    float vis = 1.0 - texture2D(Fog, (p + 0.5) / MapSize).a;
    vec2 i = floor(p);
    vec4 m = vec4(0.0);
    for (int k = 0; k < 64; k++) {
        if (vis < 0.01 || k >= 4) break;
        float fk = float(k);
        float j = floor(fk / 2.0);
        vec2 at = (i + vec2(fk - 2.0 * j, j) + 0.5) / MapSize;
        m += texture2D(Weather, at) + texture2D(LowlandMask, at).r;
    }
    gl_FragColor = vis * m * 0.125;
}
)";

const char* floor_label(int64_t kind) {
    constexpr const char* LABELS[] = {
        "as drawn",          "reads",          "arithmetic",         "room",       "the pass",
        "hash without sine", "hash by a read", "no flake or streak", "masks alone"};
    return kind >= 0 && kind < 9 ? LABELS[kind] : "?";
}

void FloorCopy(benchmark::State& s) {
    s.SetLabel(floor_label(s.range(0)));
    floor_run(s, copy_pass, {}, {}, s.range(0) == 4);
}
void FloorCloudShadows(benchmark::State& s) {
    const int64_t kind = s.range(0);
    s.SetLabel(floor_label(kind));
    const std::string arithmetic = without_reads(
        cloud_shadow::fragment_text(cloud_shadow::cover_of(cloud_shadow::tuning())),
        {{"texture2D(Shades,", "fakeShades("}, {"texture2D(Noise,", "fakeNoise("}, {"texture2D(Fog,", "fakeFog("}});
    floor_run(s, cloud_shadow_pass, weather::vertex_text(),
              kind == 0 || kind == 4 ? ""
              : kind == 1            ? cloud_shadow_reads(2)
              : kind == 2            ? arithmetic
                                     : cloud_shadow_reads(1),
              kind == 4);
}
void FloorMistClouds(benchmark::State& s) {
    const int64_t kind = s.range(0);
    s.SetLabel(floor_label(kind));
    mist::MODE.slot() = mist::MistMode::Clouds;
    const std::string arithmetic =
        without_reads(mist::cloud_text(), {{"texture2D(NoiseTex,", "fakeNoise("}, {"texture2D(Texture,", "fakeFog("}});
    floor_run(s, mist_pass, mist::vertex_text(),
              kind == 0 || kind == 4 ? ""
              : kind == 1            ? MIST_CLOUDS_READS
                                     : arithmetic,
              kind == 4);
}
void FloorMistBillows(benchmark::State& s) {
    const int64_t kind = s.range(0);
    s.SetLabel(floor_label(kind));
    mist::MODE.slot() = mist::MistMode::Billows;
    const std::string arithmetic = without_reads(mist::billows_text(), {{"texture2D(Lattice,", "fakeLattice("},
                                                                        {"texture2D(Texture,", "fakeFog("}});
    floor_run(s, mist_pass, mist::vertex_text(),
              kind == 0 || kind == 4 ? ""
              : kind == 1            ? MIST_BILLOWS_READS
                                     : arithmetic,
              kind == 4);
}
// The weather under the fog, or with the whole map seen (no fog: every
// pixel of the screen takes part).
//   - "hash without sine" (5): the pass with its hash a few multiplies, the
//     most any table of baked hashes could save;
//   - "hash by a read" (6): the pass with each hash one nearest read of a
//     texture, what a table of baked hashes costs;
//   - "no flake or streak" (7): the pass with no flake or streak cell
//     visited, what it costs where none can reach: the floor of a pass that
//     visits cells only in the tiles a flake or streak reaches;
//   - "masks alone" (8): the ground point, the fog and the masks' eight
//     reads blended by hand, and nothing drawn from them but their colour:
//     the floor of any form that keeps the masks' reads.
std::string weather_variant(int64_t kind) {
    std::string t = weather::fragment_text();
    const auto swap = [&](const std::string& from, const std::string& to) {
        const size_t at = t.find(from);
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return at != std::string::npos;
    };
    const std::string hash = "float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }";
    if (kind == 5 && swap(hash, "float hash(vec2 p) { return fract(dot(p, vec2(0.1031, 0.11369)) * 13.7); }")) return t;
    if (kind == 6 && swap(hash, "float hash(vec2 p) { return texture2D(Weather, fract(p / 64.0)).r; }")) return t;
    if (kind == 7 && swap("float cells = n0 + n1 + n2 + n3;", "float cells = 0.0;") &&
        swap("cells = t0 + t1 + t2;", "cells = 0.0;"))
        return t;
    if (kind == 8) {
        const size_t at = t.find("    vec2 x = spos;");
        if (at != std::string::npos) return t.substr(0, at) + "    gl_FragColor = vec4(mask.rgb * vis, 0.5);\n}\n";
    }
    return {};
}
void floor_weather(benchmark::State& s, bool all_seen) {
    const int64_t kind = s.range(0);
    s.SetLabel(floor_label(kind));
    const std::string arithmetic =
        without_reads(weather::fragment_text(), {{"texel(Weather, at)", "fakeWeather(at)"},
                                                 {"texel(LowlandMask, at)", "fakeLow(at)"},
                                                 {"texture2D(Fog,", all_seen ? "fakeSeen(" : "fakeFog("}});
    std::string fragment = kind == 0 || kind == 4 ? ""
                           : kind == 1            ? WEATHER_READS
                           : kind == 2            ? arithmetic
                                                  : weather_variant(kind);
    if (kind > 4 && fragment.empty()) return s.SkipWithError("the pass's text has changed: the floor cannot be made");
    floor_run(s, all_seen ? weather_seen_pass : weather_fogged_pass, weather::vertex_text(), fragment, kind == 4);
}
void FloorWeather(benchmark::State& s) { floor_weather(s, false); }
void FloorWeatherAllSeen(benchmark::State& s) { floor_weather(s, true); }

const std::vector<uint8_t>& noise() {
    static const auto n = mist::bake_noise();
    return n;
}
void ThresholdBySort(benchmark::State& s) {
    for (auto _ : s) {
        std::vector<float> d;
        for (size_t i = 0; i + 1 < noise().size(); i += 16)
            d.push_back(0.65f * noise()[i] / 255 + 0.35f * noise()[i + 1] / 255);
        std::sort(d.begin(), d.end());
        benchmark::DoNotOptimize(d[size_t((1 - 0.28) * double(d.size()))]);
    }
}
void ThresholdByNthElement(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(cloud_shadow::threshold_of(noise(), 0.28f));
}

BENCHMARK(PassAgainstCopy)->DenseRange(0, 6)->Iterations(TURNS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FloorCopy)->Arg(0)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FloorCloudShadows)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FloorMistClouds)->DenseRange(0, 2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FloorMistBillows)
    ->DenseRange(0, 2)
    ->Arg(4)
    ->Iterations(TURNS)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FloorWeather)->DenseRange(0, 2)->Arg(4)->Iterations(TURNS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FloorWeatherAllSeen)
    ->DenseRange(0, 2)
    ->DenseRange(4, 8)
    ->Iterations(TURNS)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MenuSnowWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(MenuSnowSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(ThresholdBySort)->Unit(benchmark::kMillisecond);
BENCHMARK(ThresholdByNthElement)->Unit(benchmark::kMillisecond);

}  // namespace
