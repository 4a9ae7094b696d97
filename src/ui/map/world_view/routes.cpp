#include "ui/map/world_view/routes.hpp"

#include <cmath>

#include "ui/kit/draw/chrome/animations.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"

namespace ui::world_view {

namespace {

bool army_on(const rules::playthrough::Game& g, CellXY c) {
    for (const auto& a : g.world.armies) {
        const auto t = a.tile(g.world.tiles());
        if (t.first == c.first && t.second == c.second) return true;
    }
    return false;
}

}  // namespace

void draw_mark(const Camera& c, std::string_view picture, shell::Color colour, float x, float y) {
    const Vec2 p = c.flat_at({x, y});
    const float k = c.scale / 32;
    const std::optional<chrome::Texture> tex = chrome::win_fx(picture, 2);
    if (!tex) return widgets::ring(p.x, p.y, 15 * k, 10 * k, 32, 1, colour);
    const float angle = float(std::floor(clock::now() * 10)) * 3.14159265f / 32;
    chrome::ground_ring(*tex, {p.x - 16 * k, p.y - 11 * k, 32 * k, 22 * k}, colour, angle);
}

uint8_t arrow_direction(CellXY prev, CellXY cur) {
    const int dx = cur.first - prev.first, dy = cur.second - prev.second;
    if (dx < 0) return dy < 0 ? 0 : dy == 0 ? 7 : 6;
    if (dx == 0) return dy < 0 ? 1 : dy == 0 ? 7 : 5;
    return dy < 0 ? 2 : dy == 0 ? 3 : 4;
}

float route_brightness(int64_t t, size_t n, size_t i) {
    const int64_t r = int64_t(n) - 1 - int64_t(i);
    int64_t h = (t + 18 * (r % 10)) % 181;
    if (h < 0) h += 181;
    const int64_t tri = h < 91 ? h : 180 - h;
    return float(tri + 150) / 255.0f;
}

void draw_route(const rules::playthrough::Game& g, const std::vector<CellXY>& cells, const Camera& c) {
    const size_t n = cells.size();
    if (n == 0) return;
    const auto& w = g.world;
    const rules::map::Grid grid = w.tiles().grid;
    const CellXY end = cells.back();
    if (!w.location_covering(end.first, end.second) && !army_on(g, end)) {
        const auto ec = rules::map::center(grid, end.first, end.second);
        draw_mark(c, "Selection-0", END_RING, ec.first, ec.second);
    }
    const auto frames = chrome::effect_frames("Windows/Way_Arrows.ugs");
    const int64_t t = int64_t(std::trunc(clock::now() * 100));
    const auto hero = g.tile();
    for (size_t i = 0; i + 1 < n; ++i) {
        const CellXY prev = i == 0 ? CellXY{hero.first, hero.second} : cells[i - 1];
        const CellXY cur = cells[i], next = cells[i + 1];
        if (w.location_covering(cur.first, cur.second) && w.location_covering(next.first, next.second)) continue;
        const uint8_t dir = arrow_direction(prev, cur);
        const float v = route_brightness(t, n, i);
        const auto cc = rules::map::center(grid, cur.first, cur.second);
        const Vec2 p = c.flat_at({cc.first, cc.second});
        if (frames && frames->size() > dir) {
            const chrome::Texture& f = (*frames)[dir];
            const float fw = float(f.w) * c.scale / 32, fh = float(f.h) * c.scale / 32;
            sharp::draw(f.id, p.x - fw / 2, p.y - fh / 2, {v, v, v, 1}, sharp::DrawParams::sized(fw, fh));
        } else {
            widgets::circle(p.x, p.y, 3.5f, {0, 0, 0, 0.5f});
            widgets::circle(p.x, p.y, 2.5f, {v, v, v, 1});
        }
    }
}

void draw_marks(const rules::playthrough::Game& g, const std::optional<PickHighlight>& pick, const Camera& c,
                const std::vector<CellXY>* preview) {
    const auto& m = g.world.tiles();
    for (const auto& a : g.world.armies) {
        const auto t = a.tile(m);
        if (!g.fog.explored(t.first, t.second) || a.ship != 0) continue;
        if (pick && pick->kind != 2 && pick->cell == CellXY{t.first, t.second}) continue;
        const auto p = g.army_display_pos(a);
        draw_mark(c, "Selection-1", ARMY_RING, p[0], p[1]);
    }
    if (pick && pick->kind != 2 && !pick->picture.empty()) {
        const auto pc = m.center(pick->cell.first, pick->cell.second);
        draw_mark(c, pick->picture, pick->colour, pc.first, pc.second);
    }
    if (c.view && c.view->fixed_eye) return;
    if (!g.aboard()) {
        const MapPoint h = hero_display_pos(g);
        draw_mark(c, "Selection-1", HERO_RING, h[0], h[1]);
    }
    if (!g.path.empty()) {
        std::vector<CellXY> cells;
        for (const auto& p : g.path) cells.push_back({p[0], p[1]});
        draw_route(g, cells, c);
    } else if (preview) {
        draw_route(g, *preview, c);
    }
}

}  // namespace ui::world_view
