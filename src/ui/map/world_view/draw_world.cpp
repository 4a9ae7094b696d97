#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/effects.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

#include "core/base/siphash.hpp"

#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/frame_state/screen.hpp"
#include "ui/kit/base/gpu_probe/gpu_probe.hpp"
#include "ui/kit/base/memo/trig.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/sprite_fog/sprite_fog.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/map/map_scale/map_scale.hpp"
#include "ui/map/world_view/cards_draw.hpp"
#include "ui/map/world_view/object_pass.hpp"
#include "ui/map/world_view/fog_draw.hpp"
#include "ui/map/world_view/fog_gate.hpp"
#include "ui/map/world_view/ground.hpp"
#include "ui/map/world_view/living_extras.hpp"
#include "ui/map/world_view/pick.hpp"
#include "ui/map/world_view/shows.hpp"
#include "ui/map/world_view/probe.hpp"
#include "ui/map/world_view/raised_mist.hpp"
#include "ui/map/world_view/shadow_caches.hpp"
#include "ui/map/world_view/standing.hpp"
#include "ui/map/world_view/terrain_draw.hpp"
#include "ui/shell/shell.hpp"

namespace ui::world_view {

namespace {

void outline(float x, float y, float w, float h, float width, shell::Color c) {
    widgets::line(x, y, x + w, y, width, c);
    widgets::line(x + w, y, x + w, y + h, width, c);
    widgets::line(x + w, y + h, x, y + h, width, c);
    widgets::line(x, y + h, x, y, width, c);
}

void map_border(const rules::map::TileMap& m, const Camera& c) {
    const float s = c.scale, p = c.pitch_rows();
    const float left = -s / 2 - c.origin.x + c.area.x, top = -s * p / 2 - c.origin.y + c.area.y;
    const float width = s * (float(m.width) - 0.5f) - c.origin.x + c.area.x - left;
    const float height = s * p * (float(m.height) - 0.5f) - c.origin.y + c.area.y - top;
    outline(left, top, width, height, std::max(0.15f * s, 1.5f), {0, 0, 0, 0.95f});
    const float d = 0.35f * s;
    outline(left - d, top - p * d, width + 2 * d, height + 2 * p * d, std::max(0.07f * s, 1.5f), {0, 0, 0, 0.8f});
}

// The sprites' fog of a tilted view, brought up to the shown fog and the
// shows' darkness `shown` (one value a cell, may be empty). The key
// tells the shows apart; while one reveals, every frame asks again.
void sync_sprite_fog(const WorldDraw& r, std::span<const float> shown) {
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return;
    const rules::playthrough::Game& g = *r.game;
    const bool on = g.fog.enabled && g.fog.w >= 1 && g.fog.h >= 1 && fog_allowed();
    // The shown fog the table reads, as the fog drawn this frame shows it.
    if (on) minimap::fog_layer_box(g.fog, g.unshown_cells());
    std::vector<uint8_t> bytes;
    bool busy = false;
    const auto add = [&](const Showing& s) {
        const float p = show_progress(s, r.view_clock);
        busy = busy || (s.start && p > 0 && p < 1);
        for (const float v : {s.target[0], s.target[1]}) {
            const uint32_t b = std::bit_cast<uint32_t>(v);
            for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(b >> (8 * k)));
        }
        bytes.push_back(p >= 1 ? 1 : 0);
    };
    if (r.current_show && *r.current_show) add(**r.current_show);
    if (r.shows)
        for (const Showing& s : *r.shows) add(s);
    const uint64_t key = base::siphash13(0, 0, bytes);
    const auto w = size_t(g.fog.w);
    sprite_fog::STATE.slot().sync(*gpu, g.fog.w, g.fog.h, on, key, busy, [&](int32_t x, int32_t y) {
        const size_t i = size_t(y) * w + size_t(x);
        return i < shown.size() ? shown[i] : 0.0f;
    });
}

// Over bent ground the weather lies on the ground with the fog, untinted:
// the daylight lies over the whole bent view afterwards.
void bent_weather(const WorldDraw& r, const Camera& c) {
    if (!c.bent() || PASS.slot() == PASS_SHEET) return;
    stage(Stage::weather, [&] { ground(c, [&] { draw_weather(*r.game, r.art, c, std::nullopt); }); });
    gpu_probe::point(Stage::gpu_weather);
}

// The tilted ground fog and the raised mist from one fog picture: while a
// show plays, making it folds the darkness into a fresh upload.
void tilted_fog(const WorldDraw& r, const Camera& c, std::span<const float> shown) {
    const rules::playthrough::Game& g = *r.game;
    const bool ground_fog = PASS.slot() != PASS_SHEET, raised = raises_mist(c);
    std::optional<minimap::BoxLayer> layer;
    if (g.fog.enabled && fog_allowed() && (ground_fog || raised)) layer = fog_layer(g, shown);
    stage(Stage::fog, [&] {
        if (ground_fog) draw_fog(g, c, layer);
        if (raised) stage(Stage::mist, [&] { draw_raised_mist(g, c, layer); });
        bent_weather(r, c);
    });
    gpu_probe::point(Stage::gpu_fog);
}

// The screen's size: the frame's record, else the window's.
shell::Size screen_size() {
    const frame_state::Screen f = frame_state::SCREEN.slot();
    if (f.width > 0 && f.height > 0) return {uint32_t(f.width), uint32_t(f.height)};
    if (shell::Shell* sh = shell::active()) return sh->screen_size();
    return {};
}

// The screen row of the bent ground's horizon: the ground one bend radius
// ahead of its centre, bent; none when it lies behind the eye.
std::optional<float> horizon_row(const Camera& c) {
    const view25::Bend& b = *c.view->bend;
    const auto [sy, cy] = memo::sin_cos_degrees(b.yaw);
    const shell::Vec3 p = b.point(b.centre.x - b.radius * sy, b.centre.y - b.radius * cy);
    const shell::Vec4 q = c.view->view_proj(c.area) * shell::Vec4{p.x, p.y, p.z, 1};
    if (!(q.w > 0)) return std::nullopt;
    const float y = c.area.y + c.area.h * (1 - q.y / q.w) / 2;
    return std::clamp(y, c.viewport.y, c.viewport.y + c.viewport.h);
}

// Over bent ground a sky, blue at the top and pale from the horizon down;
// elsewhere the plain background under the map.
void background(const Camera& c) {
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return;
    const Rect v = c.viewport;
    const auto horizon = c.bent() && std::isfinite(c.view->bend->radius) ? horizon_row(c) : std::nullopt;
    if (horizon) {
        const auto at = [](float x, float y, uint8_t r, uint8_t g, uint8_t b) {
            return shell::Vertex{{x, y, 0}, {0.5f, 0.5f}, {r, g, b, 255}, {}};
        };
        const shell::Vertex sky[6] = {at(v.x, v.y, 76, 140, 204),        at(v.x + v.w, v.y, 76, 140, 204),
                                      at(v.x, *horizon, 204, 226, 242),  at(v.x + v.w, *horizon, 204, 226, 242),
                                      at(v.x, v.y + v.h, 204, 226, 242), at(v.x + v.w, v.y + v.h, 204, 226, 242)};
        static constexpr uint16_t TRIS[12] = {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4};
        sharp::plain_draw(*gpu);
        gpu->draw_mesh(sky, TRIS, 0);
    } else {
        const shell::Size s = screen_size();
        if (v.x <= 0 && v.y <= 0 && v.x + v.w >= float(s.w) && v.y + v.h >= float(s.h)) gpu->clear(PLAIN_BACKGROUND);
        else chrome::fill(v, PLAIN_BACKGROUND);
    }
    gpu_probe::point(Stage::gpu_sky);
}

// The daylight's tint and carried glows, timed as light.
void daylight_staged(const rules::playthrough::Game& g, const Camera& c) {
    stage(Stage::light, [&] { draw_daylight(g, c, FRAME_LIGHT.slot()); });
    gpu_probe::point(Stage::gpu_light);
}

}  // namespace

Shade frame_shade(const WorldDraw& r, const Camera& c) {
    if (c.flat()) return {};
    return {r.game, r.shows, r.current_show, r.view_clock};
}

void draw_world_in(const WorldDraw& r, const Camera& c) {
    const rules::playthrough::Game& g = *r.game;
    PICKS.with_borrow_mut([](std::vector<PickQuad>& q) { q.clear(); });
    // The hero's distance from the eye and, in the chase view over bent
    // ground, his box on the screen: what the near fades of this drawing
    // measure against. Both are forgotten when it ends.
    HERO_EYE_DISTANCE.slot() = !c.flat() && (view_modes::trailer() || view_modes::first_person())
                                   ? hero_eye_distance(g, c)
                                   : std::numeric_limits<float>::infinity();
    HERO_ON_SCREEN.slot() = view_modes::first_person() && !c.flat() && !c.view->fixed_eye && c.bent()
                                ? hero_on_screen(g, r.art, c)
                                : std::nullopt;
    struct Forget {
        ~Forget() {
            HERO_EYE_DISTANCE.slot() = std::numeric_limits<float>::infinity();
            HERO_ON_SCREEN.slot().reset();
        }
    } forget;
    if (r.spell) ground(c, [&] { draw_spell_layer(*r.spell, 1, c); });
    ground(c, [&] { draw_marks(g, r.pick, c, r.route_preview); });

    // A trailer camera's shots leave the map's edge undrawn.
    if (!c.flat() && !view_modes::trailer()) ground(c, [&] { map_border(g.world.tiles(), c); });
    // Buildings standing as cards keep their painted shadows on the ground,
    // unless the sun casts theirs (the baked layer holds those).
    if (!c.flat() && !daylight::frame_casts()) {
        const float k = FRAME_LIGHT.slot() ? daylight::frame_shadow_k().value_or(1.0f) : 1.0f;
        ground(c, [&] { draw_card_ground_shadows(g, r.art, c, k); });
    }
    gpu_probe::point(Stage::gpu_marks);
    DrawList list = std::move(DRAW_LIST.slot());
    list.clear();
    if (PASS.slot() != PASS_SHEET) draw_ground_effects(g, r.art, c);
    std::vector<float> shown;
    if (r.shows && r.current_show) shown = show_darkness(*r.shows, *r.current_show, g.fog.w, g.fog.h, r.view_clock);
    if (PASS.slot() == PASS_FILL) {
        // The bent ground's picture takes the fog and the weather with the
        // rest of the ground; the sheet pass draws neither again. Untinted:
        // the daylight lies over the whole bent view afterwards.
        stage(Stage::fog, [&] {
            draw_fog(g, c, shown);
            bent_weather(r, c);
        });
        fill_draw_list(g, c, list);
        sort_draw_list(list);
    } else {
        collect_objects(r, c, list);
        if (!c.flat()) {
            // Tilted, the fog lies on the ground under everything standing:
            // each standing thing takes the sprites' fog of its own cell, not
            // the fog of the ground its picture covers on the screen.
            tilted_fog(r, c, shown);
            // The hills stand under their sprites' fog, brought up to the
            // shown fog first, and under everything of the draw list.
            sync_sprite_fog(r, shown);
            tilted_hills(r, c);
        }
        draw_objects(r, c, list);
        draw_chimney_smoke(g, r.art, c, frame_shade(r, c));
        draw_garlands(g, r.art, c, frame_shade(r, c));
        gpu_probe::point(Stage::gpu_sprites);
        // On screen: the tilt's own camera, not the ground picture's.
        draw_cloud_shadows(g, c.flat() ? c : r.camera);
        // Flat, the tint lies under the fog: mist takes the light in its own
        // colour. Tilted, it lies over the fog drawn white, as in the bent view.
        if (!r.camera.bent()) daylight_staged(g, r.camera);
        if (c.flat()) {
            stage(Stage::fog, [&] { draw_fog(g, c, shown); });
            gpu_probe::point(Stage::gpu_fog);
        }
    }
    list.clear();
    DRAW_LIST.slot() = std::move(list);
}

void draw_world(const WorldDraw& r) {
    const rules::playthrough::Game& g = *r.game;
    // Cards only stand in the tilted views: the flat one does no depth work.
    if (r.art) r.art->depth_tick(!r.camera.flat());
    refresh_shadows(g, r.art, r.camera, clock::now());
    background(r.camera);
    if (r.camera.bent()) {
        // The ground and everything on it go into one ground picture.
        in_view(r.camera, [&](const Camera& c) {
            stage(Stage::terrain, [&] { ground(c, [&] { plain_ground(g.world.tiles(), r.art, c); }); });
            gpu_probe::point(Stage::gpu_terrain);
            draw_world_in(r, c);
        });
        daylight_staged(g, r.camera);
        stage(Stage::light, [&] { draw_night_windows(g, r.art, r.camera, frame_shade(r, r.camera)); });
        return;
    }
    // The ground is left out where the fog will paint black over it.
    struct Dark {
        ~Dark() {
            GROUND_CLIPS.slot().reset();
            end_dark_ground();
        }
    } dark;
    {
        std::vector<float> shown;
        if (r.shows && r.current_show) shown = show_darkness(*r.shows, *r.current_show, g.fog.w, g.fog.h, r.view_clock);
        GROUND_CLIPS.slot() = begin_dark_ground(g, r.camera, shown);
    }
    draw_ground(g.world.tiles(), r.art, r.camera, r.live);
    gpu_probe::point(Stage::gpu_terrain);
    GROUND_CLIPS.slot().reset();
    in_view(r.camera, [&](const Camera& c) { draw_world_in(r, c); });
    draw_flying_extras(g, r.camera);
    stage(Stage::light, [&] { draw_night_windows(g, r.art, r.camera, frame_shade(r, r.camera)); });
    stage(Stage::weather, [&] { draw_weather(g, r.art, r.camera, FRAME_LIGHT.slot()); });
    gpu_probe::point(Stage::gpu_weather);
}

void draw_world_scaled(const WorldDraw& r) {
    shell::Shell* sh = shell::active();
    if (!sh) return draw_world(r);
    // The scaled picture starts from the map's own clear colour.
    map_scale::draw(
        sh->gpu(), {10 / 255.0f, 12 / 255.0f, 10 / 255.0f, 1}, [&] { draw_world(r); }, map_scale::SETTING.slot());
}

}  // namespace ui::world_view
