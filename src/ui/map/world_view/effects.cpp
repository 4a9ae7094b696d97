#include "ui/map/world_view/effects.hpp"

#include <cmath>

#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/draw/effects/material.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/layers/cloud_shadow/cloud_shadow.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/layers/view25/screen.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/layers/weather/weather.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/map/lights/lights.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/map/render_cache/targets.hpp"
#include "ui/kit/layers/water/prefs.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/base/gpu_probe/gpu_probe.hpp"
#include "ui/map/world_view/ground.hpp"
#include "ui/map/world_view/probe.hpp"
#include "ui/map/world_view/lights.hpp"
#include "ui/map/world_view/objects.hpp"
#include "ui/map/world_view/shadow_caches.hpp"
#include "ui/map/world_view/standing.hpp"
#include "ui/map/world_view/terrain_draw.hpp"
#include "ui/map/world_view/windows.hpp"

namespace ui::world_view {

float game_hour(const rules::playthrough::Game& g) {
    const double m = std::fmod(g.clock.minutes, 1440.0);
    if (!std::isfinite(m)) return 0;
    return float((m < 0 ? m + 1440 : m) / 60);
}

void begin_effects(const rules::playthrough::Game& g, const Camera& c, qm_art::QmArt* art) {
    map_anim::begin(c.scale);
    FRAME_LIGHT.slot() = daylight::frame_light(game_hour(g), clock::now(), clock::frame_dt());
    gather_lights(g, art, c, FRAME_LIGHT.slot());
}

void draw_daylight(const rules::playthrough::Game& g, const Camera& c, const std::optional<daylight::Light>& light) {
    if (!light) return;
    if (shell::Gpu* gpu = sharp::gpu()) effects::multiply_rect(*gpu, c.viewport, light->rgb);
    if (const auto& frame = lights::FRAME.slot()) carried_glows(g, c, *frame);
}

void draw_ground_effects(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c) {
    if (daylight::frame_casts()) {
        stage(Stage::sun_shadow, [&] { ground(c, [&] { draw_sun_shadows(g, art, c); }); });
        gpu_probe::point(Stage::gpu_sun_shadow);
    }
    if (const auto& frame = lights::FRAME.slot(); frame && frame->on()) {
        stage(Stage::light, [&] {
            const std::vector<LightRecord> records = light_records(c, *frame);
            if (!records.empty()) ground(c, [&] { draw_light_shadows(g, art, c, records); });
            ground(c, [&] { light_pools(*frame->lights, g, c); });
        });
        gpu_probe::point(Stage::gpu_light);
    }
    if (water::live_now()) ground(c, [&] { draw_wakes(g, clock::now(), c); });
}

void draw_night_windows(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c, const Shade& shade) {
    if (!FRAME_LIGHT.slot()) return;
    draw_building_windows(g, art, c, shade);
}

std::optional<std::array<float, 3>> wake_puff(double age, float scale) {
    if (!(age >= 0 && age < 1.5)) return std::nullopt;
    const float l = float(age / 1.5), fade = std::clamp((scale - 8) * 0.125f, 0.0f, 1.0f);
    const float w = (0.3f + 0.4f * l) * scale;
    return std::array<float, 3>{w, 0.6f * w, 0.35f * (1 - l) * fade};
}

void draw_wakes(const rules::playthrough::Game& g, double now, const Camera& c) {
    water::Wakes& wakes = WAKES.slot();
    const auto& m = g.world.tiles();
    for (size_t i = 0; i < g.world.armies.size(); ++i) {
        const auto& a = g.world.armies[i];
        const auto cell = a.tile(m);
        if (a.ship == 0 || a.path.empty() || g.army_hidden(a) || !g.fog.explored(cell.first, cell.second)) continue;
        const MapPoint p = g.army_display_pos(a);
        wakes.record(uint64_t(i), p[0], p[1], now);
    }
    if (g.aboard() && !g.path.empty() && !g.hero_hidden()) {
        const auto t = g.tile();
        if (g.fog.explored(t.first, t.second)) {
            const MapPoint p = hero_display_pos(g);
            wakes.record(water::HERO_WAKE, p[0], p[1], now);
        }
    }
    wakes.forget_older(now, 1.5);
    if (!(c.scale > 8)) return;
    const auto glow = glow_texture();
    if (!glow) return;
    chrome::additive([&] {
        for (const auto& [key, trail] : wakes.trails)
            for (const water::WakePoint& p : trail) {
                const auto puff = wake_puff(now - p.t, c.scale);
                if (!puff) continue;
                const Vec2 at = c.flat_at({p.x, p.y});
                sharp::draw(glow->id, at.x - (*puff)[0] / 2, at.y - (*puff)[1] / 2, {1, 1, 1, (*puff)[2]},
                            sharp::DrawParams::sized((*puff)[0], (*puff)[1]));
            }
    });
}

void draw_garlands(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c, const Shade& shade) {
    if (!holiday::ON.slot() || !holiday::MOD_RUNNING.slot() || !art || !art->atlas()) return;
    const qm_art::Atlas& atlas = *art->atlas();
    if (atlas.garlands.empty()) return;
    const auto& frame = lights::FRAME.slot();
    const float light = std::clamp(frame ? frame->level : 0.0f, 0.0f, 1.0f) * 0.65f + 0.35f;
    const bool cheap = holiday::CHEAP.slot();
    const double t = map_anim::now();
    const auto glow = glow_texture();
    static constexpr shell::Color COLOURS[4] = {
        {1, 0.15f, 0.15f, 1}, {0.2f, 1, 0.3f, 1}, {1, 0.8f, 0.25f, 1}, {0.3f, 0.55f, 1, 1}};
    chrome::additive([&] {
        for (size_t i = 0; i < g.world.locations.size(); ++i) {
            const auto& l = g.world.locations[i];
            if (rules::world::is_bridge(l.kind) || !location_explored(g, i)) continue;
            const auto* points = atlas.garland_of(l.picture[0], l.picture[1]);
            if (!points || !atlas.slot(1, l.picture[0], l.picture[1])) continue;
            const shell::Rect b = building_picture(l, art, c);
            const shell::Rect& v = c.area;
            if (b.x > v.x + v.w || b.x + b.w < v.x || b.y > v.y + v.h || b.y + b.h < v.y) continue;
            const Vec2 foot = building_foot(l, c);
            const float h = shade.at(c, foot);
            if (h < 0.01f) continue;
            standing(
                c, foot, b, h,
                [&](float) {
                    for (const holiday::GarlandLight& p : *points) {
                        const Vec2 at{b.x + p.x * c.scale / 32, b.y + p.y * c.scale / 32};
                        const float s = std::sin(12.9898f * p.x + 78.233f * p.y) * 43758.547f;
                        const auto [index, brightness] =
                            holiday::garland_show(p.colour, p.index & 1, t, s - std::floor(s), at.x);
                        const float alpha = std::clamp(brightness * light * h, 0.0f, 1.0f);
                        shell::Color col = COLOURS[index % 4];
                        col.a = alpha;
                        widgets::circle(at.x, at.y, 2, col);
                        if (!cheap && glow) {
                            col.a = alpha * 0.5f;
                            sharp::draw(glow->id, at.x - 4, at.y - 4, col, sharp::DrawParams::sized(8, 8));
                        }
                    }
                },
                false);
        }
    });
}

namespace {

// The fog picture when it covers the map cell for cell.
std::optional<minimap::FogPicture> fog_picture(const rules::playthrough::Game& g) {
    const auto& m = g.world.tiles();
    if (!g.fog.enabled || g.fog.w < 1 || g.fog.h < 1) return std::nullopt;
    auto layer = minimap::fog_picture(g.fog);
    if (!layer || int32_t(layer->texture.w) != m.width || int32_t(layer->texture.h) != m.height) return std::nullopt;
    return layer;
}

// The current target's pixels a drawing point, x and y: the device's on
// screen; the bent ground's picture holds fewer or more than its points.
std::array<float, 2> target_pixels() {
    const float s = device_scale();
    std::array<float, 2> px{s, s};
    if (PASS.slot() == PASS_FILL)
        render_cache::FILLING.with_borrow([&](const std::optional<render_cache::Placed>& f) {
            if (f && f->second.w > 0 && f->second.h > 0)
                px = {float(f->first.size.w) / f->second.w, float(f->first.size.h) / f->second.h};
        });
    return px;
}

// Screen to ground in the flat view: offset (origin - area) / scale.
std::array<float, 9> flat_ground(const Camera& c) {
    const float ox = (c.origin.x - c.area.x) / c.scale, oy = (c.origin.y - c.area.y) / c.scale;
    return {1 / c.scale, 0, ox, 0, 1 / c.scale, oy, 0, 0, 1};
}

}  // namespace

std::optional<std::array<float, 9>> screen_to_ground(const Camera& c) {
    // Bent ground is drawn flat, into its picture or under the on-the-ground matrix.
    if (c.flat() || c.bent()) return flat_ground(c);
    return view25::ground_homography(*c.view, c.area);
}

void draw_cloud_shadows(const rules::playthrough::Game& g, const Camera& c) {
    if (!cloud_shadow::ON || c.bent() || !(c.scale > 0) || !std::isfinite(c.scale)) return;
    const auto hom = screen_to_ground(c);
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu || !hom) return;
    const auto& m = g.world.tiles();
    cloud_shadow::Draw d;
    if (const auto layer = fog_picture(g)) d.fog = layer->texture.id;
    d.hom = *hom;
    d.map_size = {float(m.width), float(m.height)};
    // The map's own row pitch, so the fog's cells line up on either layout.
    d.row_height = c.pitch_rows();
    d.screen = c.viewport;
    d.anim = map_anim::now();
    d.game_hours = g.clock.minutes / 60;
    const auto last = daylight::LAST_HOUR.slot();
    d.strength = cloud_shadow::strength_of(last ? *last : game_hour(g));
    d.pixels = target_pixels();
    cloud_shadow::draw(*gpu, d);
}

float sun_factor(float h) {
    auto s = [](float x) { return x * x * (3 - 2 * x); };
    return s(std::clamp((h - 7) / 4, 0.0f, 1.0f)) * (1 - s(std::clamp((h - 16) / 3, 0.0f, 1.0f)));
}

void draw_weather(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c,
                  const std::optional<daylight::Light>& light) {
    const bool holiday = holiday::ON.slot() && holiday::MOD_RUNNING.slot();
    // No weather without art: its masks come with the terrain layer's tables.
    if (!(weather::ON.slot() || (holiday && holiday::SNOWFALL.slot())) || !c.second_layout || !art) return;
    if (!(c.scale > 0) || !std::isfinite(c.scale)) return;
    const auto hom = screen_to_ground(c);
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu || !hom) return;
    auto& layer = art->terrain_layer();
    if (!layer) return;
    const auto& m = g.world.tiles();
    const size_t cells = size_t(std::max(m.width, 0)) * size_t(std::max(m.height, 0));
    if (m.codes.size() < cells) return;
    // Keyed as the ground draws the map, with its flow, so both share the layer's tables.
    const FlowField flow = map_flow(m);
    const auto k = layer->weather_masks(*gpu, std::span(m.codes.data(), cells), uint32_t(m.width), uint32_t(m.height),
                                        flow_of(flow), terrain::Keying::Token, m.generation);
    if (!k) return;
    const weather::Schedule schedule{weather::env_day(), k->seed};
    const double t = map_anim::now();
    const auto levels = weather::frame_levels(schedule, g.clock.minutes / 1440, t);
    if (!levels) return;
    weather::Draw d;
    d.weather = k->weather, d.lowland = k->lowland;
    d.boxes = k->boxes;
    d.map_size = {float(m.width), float(m.height)};
    d.visible = {0, 0, m.width, m.height};
    if (const auto layer = fog_picture(g)) {
        d.fog = layer->texture.id;
        // The box of the texels not wholly dark.
        const minimap::FogBox seen = layer->seen_box.value_or(minimap::FogBox{});
        d.visible = seen.found ? weather::Box{seen.x0, seen.y0, seen.x1, seen.y1} : weather::Box{};
    }
    d.hom = *hom;
    d.screen = c.viewport;
    d.levels = *levels;
    d.phase = float(std::fmod(t, 32.0));
    if (d.phase < 0) d.phase += 32;
    if (light) d.tint = light->rgb;
    d.layers = display::DP > 0 ? 2.0f : 3.0f;
    d.zoom = c.scale * 0.03125f;
    const auto last = daylight::LAST_HOUR.slot();
    d.sun = sun_factor(last ? *last : game_hour(g));
    d.row_height = 0.6875f;
    d.pixels = target_pixels();
    // Bent ground drawn in one pass lies under the on-the-ground matrix.
    d.cut = !(c.bent() && PASS.slot() == PASS_PLAIN);
    weather::draw(*gpu, d);
}

daylight::Rgb light_rgb() {
    const auto& l = FRAME_LIGHT.slot();
    return l ? l->rgb : daylight::Rgb{1, 1, 1};
}

}  // namespace ui::world_view
