#include "ui/world_view/draw_world.hpp"
#include "ui/world_view/effects.hpp"

#include <algorithm>

#include "ui/chrome/draw.hpp"
#include "ui/clock.hpp"
#include "ui/qm_art/qm_art.hpp"
#include "ui/sharp/sprites.hpp"
#include "ui/widgets/shapes.hpp"
#include "ui/world_view/object_pass.hpp"
#include "ui/world_view/fog_draw.hpp"
#include "ui/world_view/ground.hpp"
#include "ui/world_view/living_extras.hpp"
#include "ui/world_view/pick.hpp"
#include "ui/world_view/shows.hpp"
#include "ui/world_view/probe.hpp"
#include "ui/world_view/shadow_caches.hpp"
#include "ui/world_view/terrain_draw.hpp"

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

}  // namespace

void draw_world_in(const WorldDraw& r, const Camera& c) {
    const rules::game::Game& g = *r.game;
    PICKS.with_borrow_mut([](std::vector<PickQuad>& q) { q.clear(); });
    if (r.spell) ground(c, [&] { draw_spell_layer(*r.spell, 1, c); });
    ground(c, [&] { draw_marks(g, r.pick, c, r.route_preview); });
    if (!c.flat()) ground(c, [&] { map_border(g.world.tiles(), c); });
    DrawList list = std::move(DRAW_LIST.slot());
    list.clear();
    if (PASS.slot() != PASS_SHEET) draw_ground_effects(g, r.art, c);
    if (PASS.slot() == PASS_FILL) {
        fill_draw_list(g, c, list);
        sort_draw_list(list);
    } else {
        draw_objects(r, c, list);
        draw_chimney_smoke(g, r.art, c, c.flat() ? Shade{} : Shade{&g});
        draw_garlands(g, r.art, c, c.flat() ? Shade{} : Shade{&g});
        std::vector<float> shown;
        if (r.shows && r.current_show)
            shown = show_darkness(*r.shows, *r.current_show, g.fog.w, g.fog.h, r.view_clock);
        // On screen: the tilt's own camera, not the ground picture's.
        draw_cloud_shadows(g, c.flat() ? c : r.camera);
        // The tint lies under the fog: mist takes the light in its own colour.
        if (!r.camera.bent()) draw_daylight(g, r.camera, FRAME_LIGHT.slot());
        draw_fog(g, c, shown);
    }
    list.clear();
    DRAW_LIST.slot() = std::move(list);
}

void draw_world(const WorldDraw& r) {
    const rules::game::Game& g = *r.game;
    // Cards only stand in the tilted views: the flat one does no depth work.
    if (r.art) r.art->depth_tick(!r.camera.flat());
    refresh_shadows(g, r.art, r.camera, clock::now());
    if (r.camera.bent()) {
        // The ground and everything on it go into one ground picture.
        in_view(r.camera, [&](const Camera& c) {
            stage(STAGE_TERRAIN, [&] { ground(c, [&] { plain_ground(g.world.tiles(), r.art, c); }); });
            draw_world_in(r, c);
        });
        draw_daylight(g, r.camera, FRAME_LIGHT.slot());
        draw_night_windows(g, r.art, r.camera);
        return;
    }
    draw_ground(g.world.tiles(), r.art, r.camera, r.live);
    in_view(r.camera, [&](const Camera& c) { draw_world_in(r, c); });
    draw_flying_extras(g, r.camera);
    draw_night_windows(g, r.art, r.camera);
    draw_weather(g, r.camera, FRAME_LIGHT.slot());
}

}  // namespace ui::world_view
