#include "ui/map/world_view/living_extras.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/layers/holiday/sleigh.hpp"
#include "ui/kit/draw/living/living.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/map/world_view/lights.hpp"
#include "ui/map/world_view/living_draw.hpp"
#include "ui/map/world_view/objects.hpp"
#include "ui/map/world_view/standing.hpp"

namespace ui::world_view {

namespace {

// One salt for each random quantity of a flight, and the smoke's own.
constexpr uint64_t SALT_START = 0x6a09e667f3bcc908ull, SALT_HEADING = 0xbb67ae8584caa73bull,
                   SALT_START_Y = 0x3c6ef372fe94f82bull, SALT_START_X = 0xa54ff53a5f1d36f1ull,
                   SALT_LENGTH = 0x510e527fade682d1ull, SALT_BOW = 0x9b05688c2b3e6c1full,
                   SALT_FLOCK = 0x1f83d9abfb41bd6bull, SALT_PRESENT = 0x5be0cd19137e2179ull,
                   SALT_CHIMNEY = 0xcbbb9d5dc1059ed8ull, SALT_PARTICLE = 0x629a292a367cd507ull;
constexpr double TAU = 2 * std::numbers::pi;
constexpr size_t MESH_QUADS = 2000;

float smoothstep(float t) { return t * t * (3 - 2 * t); }
double fract(double v) { return v - std::floor(v); }

bool explored_at(const rules::playthrough::Game& g, MapPoint p) {
    const auto cell = g.world.tiles().tile_at(p[0], p[1]);
    return g.fog.explored(cell.first, cell.second);
}

// The extras run only in the flat view or an unbent tilt, zoomed in, while
// the map animates.
bool extras_shown(const Camera& c) { return !c.bent() && extras_strength(c.scale) > 0 && map_anim::LEVEL.slot() > 0; }

bool holiday_running() { return holiday::ON.slot() && holiday::MOD_RUNNING.slot(); }

// The puff picture: white, opaque near the middle, clear at its edge.
struct SmokeTexture {
    uint64_t gpu = 0;
    shell::TextureId id = 0;
};
constinit local::Local<SmokeTexture> SMOKE_TEX{[] { return SmokeTexture(); }};

shell::TextureId smoke_texture(shell::Gpu& gpu) {
    SmokeTexture& t = SMOKE_TEX.slot();
    if (t.id && t.gpu == gpu.instance()) return t.id;
    t = {gpu.instance(), gpu.create_texture(32, 32, living::particle_texels(), shell::Filter::Nearest)};
    return t.id;
}

// Quads of puffs, drawn as meshes of at most 2000 quads.
struct PuffMesh {
    shell::Gpu& gpu;
    shell::TextureId texture;
    std::vector<shell::Vertex> vertices;
    std::vector<uint16_t> indices;

    void add(const SmokePuff& p, float visibility) {
        const float a = std::min(p.alpha * visibility * 255, 255.0f);
        if (!(a > 0)) return;
        const uint8_t colour[4] = {219, 219, 224, uint8_t(a)};
        const float x0 = p.centre.x - p.half, y0 = p.centre.y - p.half, x1 = p.centre.x + p.half,
                    y1 = p.centre.y + p.half;
        const uint16_t at = uint16_t(vertices.size());
        for (const auto& [x, y, u, v] : {std::array<float, 4>{x0, y0, 0, 0}, std::array<float, 4>{x1, y0, 1, 0},
                                         std::array<float, 4>{x1, y1, 1, 1}, std::array<float, 4>{x0, y1, 0, 1}})
            vertices.push_back({{x, y, 0}, {u, v}, {colour[0], colour[1], colour[2], colour[3]}, {}});
        for (const uint16_t i : shell::QUAD_INDICES) indices.push_back(uint16_t(at + i));
        if (vertices.size() >= 4 * MESH_QUADS) flush();
    }
    void flush() {
        if (!indices.empty()) gpu.draw_mesh(vertices, indices, texture);
        vertices.clear();
        indices.clear();
    }
};

void draw_sleigh(const rules::playthrough::Game& g, const Camera& c, const Flight& f, double now,
                 const holiday::Sleigh& sleigh) {
    const double progress = std::clamp((now - f.start) / FLIGHT_TIME, 0.0, 1.0);
    const MapPoint lead = flight_point(f, progress);
    const float lift = 1.2f * c.scale, px = c.scale / 32;
    if (explored_at(g, lead)) {
        const chrome::Texture& frame = sleigh.frames[size_t(int64_t(std::floor(now * 8)) % 4)];
        const float w = px * 0.9f * float(frame.w), h = px * 0.9f * float(frame.h);
        const Vec2 at = c.screen_at(lead);
        sharp::DrawParams p = sharp::DrawParams::sized(w, h);
        p.flip_x = f.to[0] < f.from[0];
        sharp::draw(frame.id, at.x - w / 2, at.y - lift - h / 2, {1, 1, 1, 1}, p);
    }
    if (holiday::cheap()) return;
    const float side = px * float(sleigh.present.w);
    for (const FallingPresent& p : falling_presents(f, now)) {
        if (!explored_at(g, p.dropped_at)) continue;
        const Vec2 at = c.screen_at(p.dropped_at);
        sharp::draw(sleigh.present.id, at.x + p.drift - side / 2, at.y - lift + p.fall - side / 2, {1, 1, 1, p.alpha},
                    sharp::DrawParams::sized(side, side));
    }
}

}  // namespace

float extras_strength(float scale) { return std::clamp((scale - 8) * 0.125f, 0.0f, 1.0f); }

uint64_t splitmix64(uint64_t x) {
    uint64_t z = x + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float unit_random(uint64_t x) { return float(splitmix64(x) >> 40) * (1.0f / 16777216.0f); }

ViewRegion view_region(const Camera& c) {
    Rect r = c.flat() ? Rect{c.origin.x / c.scale, c.origin.y / c.scale, c.area.w / c.scale, c.area.h / c.scale}
                      : c.ground;
    if (!(r.w >= 0)) r.w = 0;
    if (!(r.h >= 0)) r.h = 0;
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

std::optional<Flight> flight_at(double now, ViewRegion v) {
    if (!(now >= 0) || !std::isfinite(now)) return std::nullopt;
    const double period = std::floor(now / FLIGHT_PERIOD);
    const uint64_t s = splitmix64(uint64_t(period));
    Flight f;
    f.start = FLIGHT_PERIOD * period + FLIGHT_LATEST_START * double(unit_random(s ^ SALT_START));
    if (!(f.start <= now && now < f.start + FLIGHT_TIME)) return std::nullopt;
    f.seed = s;
    const double a = TAU * double(unit_random(s ^ SALT_HEADING));
    const float w = std::max(v.x1 - v.x0, 1.0f), h = std::max(v.y1 - v.y0, 1.0f);
    f.from = {v.x0 + unit_random(s ^ SALT_START_X) * w, v.y0 + unit_random(s ^ SALT_START_Y) * h};
    const float length = (0.25f * unit_random(s ^ SALT_LENGTH) + 0.35f) * std::min(w, h);
    f.bow = (unit_random(s ^ SALT_BOW) - 0.5f) * 0.2f * length;
    f.to = {std::clamp(f.from[0] + float(std::cos(a)) * length, v.x0, v.x1),
            std::clamp(f.from[1] + float(std::sin(a)) * length, v.y0, v.y1)};
    f.flock = std::min(uint32_t(5 * unit_random(s ^ SALT_FLOCK)) + 3, 7u);
    return f;
}

MapPoint flight_point(const Flight& f, double progress) {
    const float dx = f.to[0] - f.from[0], dy = f.to[1] - f.from[1];
    const float len = std::max(std::hypot(dx, dy), 0.001f);
    const float t = float(progress), bow = float(std::sin(std::numbers::pi * progress)) * f.bow;
    return {f.from[0] + t * dx - bow * dy / len, f.from[1] + t * dy + bow * dx / len};
}

std::vector<Bird> birds_of(const Flight& f, double now) {
    const MapPoint lead = flight_point(f, std::clamp((now - f.start) / FLIGHT_TIME, 0.0, 1.0));
    const float dx = f.to[0] - f.from[0], dy = f.to[1] - f.from[1];
    const float len = std::max(std::hypot(dx, dy), 0.001f);
    std::vector<Bird> out;
    for (uint32_t i = 0; i < f.flock; ++i) {
        const float rank = float(i % 2 + i / 2), side = i % 2 == 0 ? 1.0f : -1.0f;
        Bird b;
        b.at = {lead[0] - 0.5f * rank * dx / len - 0.6f * rank * side * dy / len,
                lead[1] - 0.5f * rank * dy / len + 0.6f * rank * side * dx / len};
        b.wing = float(std::sin(1.3 * double(i) + 8 * now));
        out.push_back(b);
    }
    return out;
}

std::array<std::array<Vec2, 2>, 2> wing_strokes(Vec2 at, float scale, float wing) {
    const float lift = 1.2f * scale, span = 0.22f * scale;
    const float phi = (0.5f * wing + 0.5f) * 0.5f + 0.2f;
    const Vec2 body{at.x, at.y - lift};
    const float sx = span * std::cos(phi), sy = span * std::sin(phi);
    return {{{body, Vec2{body.x - sx, body.y - sy}}, {body, Vec2{body.x + sx, body.y - sy}}}};
}

shell::Color bird_colour(float strength) { return {0.12f, 0.12f, 0.14f, 0.85f * strength}; }

std::vector<FallingPresent> falling_presents(const Flight& f, double now) {
    std::vector<FallingPresent> out;
    const std::vector<double> drops = holiday::present_drop_times(f.start, FLIGHT_TIME);
    for (size_t i = 0; i < drops.size(); ++i) {
        const double age = now - drops[i];
        if (!(age >= 0 && age < 1.1)) continue;
        FallingPresent p;
        p.dropped_at = flight_point(f, std::clamp((drops[i] - f.start) / FLIGHT_TIME, 0.0, 1.0));
        p.alpha = age <= 0.8 ? 1.0f : float((1.1 - age) / 0.3);
        p.fall = float(std::min(age / 0.8, 1.0)) * 40;
        p.drift = (unit_random((f.seed ^ SALT_PRESENT) + i) - 0.5f) * 12 * p.fall / 40;
        out.push_back(p);
    }
    return out;
}

uint64_t chimney_seed(CellXY cell, uint64_t chimney) {
    const uint64_t at = uint64_t(uint32_t(cell.first)) << 32 | uint32_t(cell.second);
    return splitmix64(at ^ SALT_CHIMNEY) + chimney;
}

void chimney_puffs(Vec2 chimney, uint64_t seed, double t, uint32_t per_chimney, float shade, float scale,
                   std::vector<SmokePuff>& out) {
    if (per_chimney == 0) return;
    const double drift = fract(t / 6);
    const float sway = 0.8f * float(std::sin(t * TAU / 50));
    const double u = double(unit_random(seed)) + drift;
    for (uint32_t j = 0; j < per_chimney; ++j) {
        const float k = float(fract(u + double(j) / double(per_chimney)));
        const float alpha = shade * std::pow(1 - k, 1.5f) * smoothstep(std::min(k / 0.15f, 1.0f)) * 0.85f;
        if (!(alpha > 0.004f)) continue;
        const float jitter = (unit_random((seed ^ SALT_PARTICLE) + j) - 0.5f) * 0.15f;
        out.push_back({{chimney.x + scale * (sway * k + jitter), chimney.y - 1.5f * scale * k},
                       scale * (0.5f * k + 0.2f),
                       alpha});
    }
}

void draw_flying_extras(const rules::playthrough::Game& g, const Camera& c) {
    const bool holiday = holiday_running();
    if (!(living::LIVING.slot() || holiday) || !extras_shown(c)) return;
    const double now = clock::now();
    const auto flight = flight_at(now, view_region(c));
    if (!flight) return;
    if (holiday) {
        if (const auto& sleigh = holiday::the_sleigh()) draw_sleigh(g, c, *flight, now, *sleigh);
        return;
    }
    const shell::Color colour = bird_colour(extras_strength(c.scale));
    for (const Bird& b : birds_of(*flight, now)) {
        if (!explored_at(g, b.at)) continue;
        const Vec2 at = c.screen_at(b.at);
        if (at.x < -10000) continue;
        for (const auto& [from, to] : wing_strokes(at, c.scale, b.wing))
            widgets::line(from.x, from.y, to.x, to.y, 1.5f, colour);
    }
}

void draw_chimney_smoke(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c, const Shade& shade) {
    if (!(living::LIVING.slot() || holiday_running()) || !extras_shown(c) || !art) return;
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return;
    const double t = map_anim::now();
    const uint32_t per_chimney = display::DP > 0 ? 4 : 7;
    const float px = c.scale / 32;
    PuffMesh mesh{*gpu, smoke_texture(*gpu), {}, {}};
    std::vector<SmokePuff> puffs;
    for (size_t i = 0; i < g.world.locations.size(); ++i) {
        const auto& l = g.world.locations[i];
        const auto found = living_of(c, art, l);
        if (!found || found->living->smoke.empty() || !found->atlas->slot(1, l.picture[0], l.picture[1])) continue;
        if (!location_explored(g, i)) continue;
        const Rect b = building_picture(l, art, c);
        const Rect& v = c.area;
        if (b.x > v.x + v.w || b.x + b.w < v.x || b.y > v.y + v.h || b.y + b.h < v.y) continue;
        const Vec2 foot = building_foot(l, c);
        const float dim = shade.at(c, foot);
        puffs.clear();
        const CellXY cell{l.anchor[0], l.anchor[1]};
        for (size_t e = 0; e < found->living->smoke.size(); ++e) {
            const auto& [sx, sy] = found->living->smoke[e];
            chimney_puffs({b.x + sx * px, b.y + sy * px}, chimney_seed(cell, e), t, per_chimney, dim, c.scale, puffs);
        }
        if (puffs.empty()) continue;
        // Tilted, the puffs stand up at the building's foot with its picture.
        standing(c, foot, b, 1, [&](float vis) {
            for (const SmokePuff& p : puffs) mesh.add(p, vis);
            if (!c.flat()) mesh.flush();
        });
    }
    mesh.flush();
}

}  // namespace ui::world_view
