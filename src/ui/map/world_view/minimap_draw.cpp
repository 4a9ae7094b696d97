#include "ui/map/world_view/minimap_draw.hpp"

#include <cmath>

#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/frame_state/screen.hpp"
#include "ui/map/minimap/army_list.hpp"
#include "ui/map/minimap/window.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/map/world_view/terrain_draw.hpp"

namespace ui::world_view {

namespace {

float screen_height() {
    const auto& s = frame_state::SCREEN.slot();
    if (s.width > 0 && s.height > 0) return s.height;
    return float(widgets::screen_size().h);
}

// The tilted view's ground outline: the area's border sampled clockwise,
// each point picked onto the ground or sent toward the horizon, all kept
// within 240 cells of the camera's target.
std::vector<minimap::MapXY> tilted_outline(const Camera& c) {
    const view25::TiltCamera& t = *c.view;
    const Rect a = c.area;
    const std::array<Vec2, 4> corners{Vec2{a.x, a.y}, Vec2{a.x + a.w, a.y}, Vec2{a.x + a.w, a.y + a.h},
                                      Vec2{a.x, a.y + a.h}};
    constexpr float reach = 240;
    std::vector<minimap::MapXY> out;
    for (size_t e = 0; e < 4; ++e) {
        const Vec2 p0 = corners[e], p1 = corners[(e + 1) % 4];
        for (int i = 0; i < 4; ++i) {
            const float f = float(i) / 4;
            const float sx = p0.x + (p1.x - p0.x) * f, sy = p0.y + (p1.y - p0.y) * f;
            Vec2 g;
            if (const auto hit = t.pick(c.viewport, sx, sy)) {
                g = *hit;
            } else {
                const auto ray = t.ray(c.viewport, sx, sy);
                float dx = ray.dir.x, dy = ray.dir.z;
                float l = std::hypot(dx, dy);
                if (!(l > 0)) {
                    const float yaw = t.yaw * 3.14159265f / 180;
                    dx = -std::sin(yaw), dy = -std::cos(yaw), l = 1;
                }
                g = {t.target.x + dx / l * reach, t.target.y + dy / l * reach};
            }
            const float ox = g.x - t.target.x, oy = g.y - t.target.y, d = std::hypot(ox, oy);
            if (d > reach) g = {t.target.x + ox / d * reach, t.target.y + oy / d * reach};
            out.push_back({g.x, g.y});
        }
    }
    return out;
}

}  // namespace

bool on_minimap_pointer(const rules::playthrough::Game& g, bool shown, Rect area) {
    if (!shown) return false;
    const auto& m = g.world.tiles();
    if (minimap::under_pointer(m, area)) return true;
    if (!g.army_list) return false;
    const Rect outer = minimap::outer_at(m.width, m.height, area, chrome::k());
    return minimap::list_under_pointer(g, outer, screen_height());
}

std::vector<Rect> minimap_cover(const rules::playthrough::Game& g, bool shown, Rect area) {
    std::vector<Rect> out;
    const auto& m = g.world.tiles();
    const Rect outer = minimap::outer_at(m.width, m.height, area, chrome::k());
    if (shown) out.push_back(outer);
    if (g.army_list)
        if (const auto list = minimap::list_area(g, outer, screen_height() - bar_height_now())) out.push_back(*list);
    return out;
}

std::optional<MapPoint> draw_minimap(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& cam) {
    minimap::View view;
    if (cam.flat()) {
        view.flat =
            Rect{cam.origin.x / cam.scale, cam.origin.y / cam.scale, cam.area.w / cam.scale, cam.area.h / cam.scale};
    } else {
        view.outline = tilted_outline(cam);
        view.yaw = cam.view->yaw;
        view.hero = hero_display_pos(g);
    }
    std::optional<MapPoint> to = minimap::window(g, art, cam.area, view, surface_color);
    if (g.army_list) {
        const auto& m = g.world.tiles();
        const Rect outer = minimap::outer_at(m.width, m.height, cam.area, chrome::k());
        const float bottom = screen_height() - bar_height_now();
        if (const auto p =
                minimap::army_list(g, outer, dialog::caption_text_in("Info", "NoNameArmy", "Unknown army"), bottom))
            to = *p;
    }
    return to;
}

}  // namespace ui::world_view
