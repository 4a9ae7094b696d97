#include "ui/map/world_view/scroll.hpp"

#include <algorithm>
#include <cmath>

#include "formats/qm/text/ini.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace ui::world_view {

int32_t scroll_speed_from(std::optional<std::string> over, std::optional<std::string> option) {
    const std::optional<std::string>& t = over ? over : option;
    const int32_t s = t ? qm::text::ini::loose_int(*t) : 100;
    // Past 133 the step's time per pixel turned negative and the map ran backwards.
    return std::clamp(s, 0, 100);
}

int32_t scroll_speed() {
    return scroll_speed_from(game_texts::option_override("ScrollSpeed"), game_texts::option_text("ScrollSpeed"));
}

MapPoint scroll_step(int32_t speed, int64_t elapsed_ms, float zoom, float p, int dx, int dy) {
    const double t = double(std::max<int64_t>(elapsed_ms, 0));
    const double G = (1 - double(std::clamp(speed, 0, 100)) / 100) * 1.5 + 0.5;
    const double x = double(dx) * std::nearbyint(t / G) * 0.03125 / zoom;
    const double y = double(dy) * p * std::nearbyint(t * 0.6875 / G) / 22 / zoom;
    return {float(x), float(y)};
}

void scroll(const rules::playthrough::Game& g, MapView& v, int64_t elapsed_ms, std::pair<int, int> keys, bool blocked,
            bool minimap_pointer) {
    if (blocked || !v.shows.empty()) return;
    int dx = keys.first, dy = keys.second;
    const Rect area = map_area();
    const Camera c = Camera::looking_in(g, area, v.zoom, camera_centre(g, v));
    // A hand at work on a button is not resting at an edge, however near it
    // stands.
    if (!minimap_pointer && !widgets::hand_on_button()) {
        const mapped::Point p = frame_input::pointer();
        const shell::Size s = widgets::screen_size();
        const float w = float(s.w), h = float(s.h);
        const float k = display::SCALE > 0 ? display::SCALE : chrome::fit_k();
        const float band = k * 0.9375f * 5;
        if (p.x >= 0 && p.y >= 0 && p.x <= w && p.y <= h && w > 0 && h > 0) {
            if (p.x < band) dx -= 1;
            if (p.x > w - band) dx += 1;
            if (p.y < band) dy -= 1;
            if (p.y > h - band) dy += 1;
        }
    }
    if (dx == 0 && dy == 0) return;
    MapPoint step = scroll_step(scroll_speed(), elapsed_ms, v.zoom, c.pitch_rows(), dx, dy);
    if (c.view) {
        const float yaw = c.view->yaw * 3.14159265f / 180.0f;
        const float cs = std::cos(yaw), sn = std::sin(yaw);
        step = {step[0] * cs + step[1] * sn, step[1] * cs - step[0] * sn};
    }
    const MapPoint from = camera_centre(g, v);
    v.free_centre = Camera::looking_in(g, area, v.zoom, {from[0] + step[0], from[1] + step[1]}).focus();
    ++view_modes::BENCH_COUNTS.scrolls;
    if (*v.free_centre != from) ++view_modes::BENCH_COUNTS.moving;
}

void pan(const rules::playthrough::Game& g, MapView& v, Vec2 d, bool blocked) {
    if ((d.x == 0 && d.y == 0) || blocked || !v.shows.empty()) return;
    const Rect area = map_area();
    const MapPoint from = camera_centre(g, v);
    const Camera c = Camera::looking_in(g, area, v.zoom, from);
    MapPoint step{d.x / c.scale, d.y / c.scale};
    if (c.view) {
        const float pitch = c.view->pitch * 3.14159265f / 180.0f, yaw = c.view->yaw * 3.14159265f / 180.0f;
        const float x = d.x / c.scale, y = d.y / (c.scale * std::sin(pitch));
        const float cs = std::cos(yaw), sn = std::sin(yaw);
        step = {x * cs + y * sn, y * cs - x * sn};
    }
    v.free_centre = Camera::looking_in(g, area, v.zoom, {from[0] - step[0], from[1] - step[1]}).focus();
    if (*v.free_centre != from) ++view_modes::BENCH_COUNTS.moving;
}

std::string scroll_check_line(std::optional<std::pair<int32_t, int32_t>> origin, uint64_t differ, uint32_t worst,
                              uint64_t above_one) {
    const std::string o =
        origin ? "Some((" + std::to_string(origin->first) + ", " + std::to_string(origin->second) + "))" : "None";
    return "scroll check: origin " + o + " " + std::to_string(differ) + " px differ in the view (worst level " +
           std::to_string(worst) + ", " + std::to_string(above_one) + " by more than 1)";
}

void bench_pan_look(const rules::playthrough::Game& g, MapView& v, MapPoint at) {
    const MapPoint from = camera_centre(g, v);
    v.free_centre = Camera::looking_in(g, map_area(), v.zoom, at).focus();
    if (*v.free_centre != from) ++view_modes::BENCH_COUNTS.moving;
}

std::array<float, 4> bench_pan_path(const rules::playthrough::Game& g, float zoom) {
    const auto& m = g.world.tiles();
    const Rect area = map_area();
    const float p = row_pitch(m.grid == rules::map::Grid::Square);
    const Camera mid = Camera::looking_in(g, area, zoom, {float(m.width) / 2, p * float(m.height) / 2});
    const float y = mid.focus()[1];
    const float left = Camera::looking_in(g, area, zoom, {-1000000, y}).focus()[0];
    const float right = Camera::looking_in(g, area, zoom, {1000000, y}).focus()[0];
    return {left, right, y, area.w / mid.scale};
}

std::optional<Vec2> army_pointer(const rules::playthrough::Game& g, size_t army) {
    if (army >= g.world.armies.size()) return std::nullopt;
    const Camera c = Camera::looking_in(g, map_area(), 1, hero_display_pos(g));
    const Vec2 p = c.screen_at(g.army_display_pos(g.world.armies[army]));
    return Vec2{p.x, p.y - 0.375f * c.scale};
}

}  // namespace ui::world_view
