#include "ui/map/world_view/lights.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/figures.hpp"

namespace ui::world_view {

namespace {

using rules::world::LocationKind;

rules::map::Grid grid_of(const Camera& c) { return c.second_layout ? rules::map::Grid::Square : rules::map::Grid::Hex; }

uint64_t fog_stamp(const rules::fog::Fog& f) { return f.generation.value ^ (uint64_t(f.enabled) << 63); }

// Strictly inside the viewport grown by `m` pixels on each side.
bool inside_grown(const Rect& v, Vec2 p, float m) {
    return p.x > v.x - m && p.x < v.x + v.w + m && p.y > v.y - m && p.y < v.y + v.h + m;
}

Vec2 turned(const Camera& c, Vec2 d) {
    if (c.flat()) return d;
    const float a = c.view->yaw * 0.017453292f, cs = std::cos(a), sn = std::sin(a);
    return {d.x * cs - d.y * sn, d.x * sn + d.y * cs};
}

float figure_height(qm_art::QmArt* art, const std::string& name, float scale) {
    if (art)
        if (const auto sheet = art->figure_sheet_texture(name); sheet && sheet->w > 0)
            return float(sheet->w) * 0.125f * scale / 32;
    return scale;
}

}  // namespace

std::vector<CellXY> footprint(const rules::world::Location& l) {
    const int32_t w = l.size[0], h = l.size[1] < l.size[0] ? l.size[1] + 1 : l.size[1];
    std::vector<CellXY> out;
    if (w <= 0 || h <= 0 || int64_t(w) * h > 4096) {
        out.push_back({l.anchor[0], l.anchor[1]});
        return out;
    }
    out.reserve(size_t(w) * size_t(h));
    for (int32_t dy = 0; dy < h; ++dy)
        for (int32_t dx = 0; dx < w; ++dx) out.push_back({l.anchor[0] - dx, l.anchor[1] - dy});
    return out;
}

bool location_explored(const rules::playthrough::Game& g, size_t index) {
    LocExplored& e = LOC_EXPLORED.slot();
    const auto& locations = g.world.locations;
    const uint64_t fog = fog_stamp(g.fog), map = g.world.tiles().generation;
    if (e.fog != fog || e.map != map || e.count != locations.size())
        e = {fog, map, locations.size(), std::vector<uint8_t>(locations.size(), 0)};
    if (index >= locations.size()) return false;
    uint8_t& s = e.states[index];
    if (s == 0) {
        bool seen = false;
        for (const auto& [x, y] : footprint(locations[index]))
            if (g.fog.explored_near(x, y, 2)) {
                seen = true;
                break;
            }
        s = seen ? 2 : 1;
    }
    return s == 2;
}

bool inhabited(const rules::world::Location& l, bool occupied) {
    return l.kind == LocationKind::Village || uint8_t(l.kind) > uint8_t(LocationKind::Fort) || occupied ||
           !l.garrison.empty() || !l.stationed.empty();
}

float cell_visibility(const rules::playthrough::Game& g, int32_t x, int32_t y) {
    if (!g.world.tiles().inside(x, y)) return 0;
    if (!g.fog.enabled || g.fog.w < 1 || g.fog.h < 1) return 1;
    return 1 - minimap::fog_amount_at(x, y, g.fog);
}

MapPoint carried_point(MapPoint p, Vec2 d, float height, float scale) {
    Vec2 n{};
    if (d.x * d.x + d.y * d.y > 1e-6f) {
        const float l = std::sqrt(d.x * d.x + d.y * d.y);
        n = {d.x / l, d.y / l};
    }
    const float g = 0.6f * height, k = 0.4f * g;
    return {p[0] + k * n.x * 0.5f / scale, p[1] + (-0.8660254f * k - g + k * n.y * 0.5f) / scale};
}

std::vector<PointLight> point_lights(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c,
                                     float strength) {
    std::vector<PointLight> out;
    if (!(c.scale > 0) || !std::isfinite(c.scale)) return out;
    const auto& m = g.world.tiles();
    const std::vector<bool> occupied = g.occupied_locations();
    const qm_art::Atlas* atlas = art && art->atlas() ? &*art->atlas() : nullptr;
    for (size_t i = 0; i < g.world.locations.size(); ++i) {
        const auto& l = g.world.locations[i];
        if (rules::world::is_bridge(l.kind) || !location_explored(g, i)) continue;
        if (!inhabited(l, i < occupied.size() && occupied[i])) continue;
        const auto cells = footprint(l);
        float x = 0, y = 0;
        for (const auto& [cx, cy] : cells) {
            const auto p = m.center(cx, cy);
            x += p.first, y += p.second;
        }
        const float n = float(std::max<size_t>(cells.size(), 1));
        x /= n, y /= n;
        float radius = float(std::max(l.size[0], 1));
        if (atlas)
            if (const qm_art::Slot* s = atlas->slot(1, l.picture[0], l.picture[1]))
                radius = std::max(s->rect.w * s->scale, s->rect.h * s->scale) / 32;
        if (!inside_grown(c.viewport, c.screen_at({x, y}), radius * c.scale)) continue;
        out.push_back({lights::BUILDING, uint64_t(i), x, y, radius, strength});
    }
    auto carried = [&](MapPoint p, Vec2 d, const std::string& name) {
        const MapPoint at = carried_point(p, turned(c, d), figure_height(art, name, c.scale), c.scale);
        if (!inside_grown(c.viewport, c.screen_at(at), 1.6f * c.scale)) return;
        out.push_back({lights::CARRIED, 0, at[0], at[1], 1.6f, strength});
    };
    for (const auto& a : g.world.armies) {
        const auto cell = a.tile(m);
        if (!g.fog.explored(cell.first, cell.second) || g.army_hidden(a) || a.ship != 0 || a.figure > 12) continue;
        const MapPoint p = g.army_display_pos(a);
        Vec2 d{};
        if (!a.path.empty()) {
            const auto q = m.center(a.path.front()[0], a.path.front()[1]);
            d = {(q.first - p[0]) * c.scale, (q.second - p[1]) * c.scale};
        }
        const auto name = army_figure(a.figure, 0);
        carried(p, d, name ? *name : std::string());
    }
    if (!g.hero_hidden() && !g.aboard() && !view_modes::eyes_view()) {
        const MapPoint p = hero_display_pos(g);
        Vec2 d{};
        auto heading = g.display_heading();
        if (!heading) heading = g.standing_heading();
        if (heading) d = {((*heading)[0] - p[0]) * c.scale, ((*heading)[1] - p[1]) * c.scale};
        carried(p, d, hero_figure_name(g.hero_figure, g.archetype, false));
    }
    return out;
}

std::optional<Vec2> light_screen(const Camera& c, float x, float y) {
    if (c.flat() || !c.bent()) {
        const Vec2 p = c.screen_at({x, y});
        if (p.x <= -100000 && p.y <= -100000) return std::nullopt;
        return p;
    }
    const view25::Bend& b = *c.view->bend;
    // The standing pictures' horizon cut: a globe by the straight distance,
    // else the distance along the view.
    if (b.reach(x, y) > b.horizon_at(x, y)) return std::nullopt;
    const shell::Vec3 q = b.point(x, y);
    const shell::Vec4 v = c.view->view_proj(c.area) * shell::Vec4{q.x, q.y, q.z, 1};
    if (!(v.w > 0)) return std::nullopt;
    return Vec2{c.area.x + c.area.w * (v.x / v.w + 1) * 0.5f, c.area.y + c.area.h * (1 - v.y / v.w) * 0.5f};
}

void gather_lights(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c,
                   const std::optional<daylight::Light>& light) {
    std::optional<lights::Frame>& frame = lights::FRAME.slot();
    if (!light) {
        frame.reset();
        return;
    }
    std::vector<PointLight> list = point_lights(g, art, c, light->night);
    const MapPoint f = c.focus();
    std::stable_sort(list.begin(), list.end(), [&](const PointLight& a, const PointLight& b) {
        const float da = (a.x - f[0]) * (a.x - f[0]) + (a.y - f[1]) * (a.y - f[1]);
        const float db = (b.x - f[0]) * (b.x - f[0]) + (b.y - f[1]) * (b.y - f[1]);
        return std::strong_order(da, db) < 0;
    });
    frame = lights::Frame{std::move(list), light->night, uint8_t(daylight::light_quality())};
}

std::vector<uint8_t> glow_texels() {
    std::vector<uint8_t> t(64 * 64 * 4, 255);
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j) {
            const float u = (float(i) + 0.5f) / 32 - 1, v = (float(j) + 0.5f) / 32 - 1;
            const float r = std::sqrt(u * u + v * v), k = 1 - std::min(r, 1.0f);
            t[size_t(4 * (i * 64 + j) + 3)] = uint8_t(std::min(255.0f, 255 * k * k));
        }
    return t;
}

std::optional<chrome::Texture> glow_texture() {
    std::optional<chrome::Texture>& slot = GLOW_TEX.slot();
    if (!slot)
        if (shell::Gpu* gpu = sharp::gpu()) {
            const std::vector<uint8_t> t = glow_texels();
            const shell::TextureId id = gpu->create_texture(64, 64, t, shell::Filter::Linear);
            if (id) slot = chrome::Texture{id, 64, 64};
        }
    return slot;
}

float pool_alpha(float v, float strength) { return std::clamp(v * strength * 0.7f, 0.0f, 1.0f); }

float glow_alpha(float e, float strength, double t, size_t i, float o) {
    const float m = float(std::sin(9 * t + double(i)));
    return std::clamp(e * strength * ((((1 - o) * 0.5f + o * m) * 0.08f + 0.92f) * 0.45f), 0.0f, 1.0f);
}

void light_pools(const std::vector<PointLight>& list, const rules::playthrough::Game& g, const Camera& c) {
    const auto glow = glow_texture();
    if (!glow) return;
    const auto& m = g.world.tiles();
    chrome::additive([&] {
        for (const PointLight& l : list) {
            if (l.kind != lights::BUILDING) continue;
            const auto cell = rules::map::tile_at(grid_of(c), l.x, l.y);
            if (!m.inside(cell.first, cell.second)) continue;
            const float v = cell_visibility(g, cell.first, cell.second);
            if (v < 0.01f) continue;
            const Vec2 p = c.flat_at({l.x, l.y});
            const float side = 2 * l.radius * c.scale;
            sharp::draw(glow->id, p.x - side / 2, p.y - side / 2, {1.0f, 0.72f, 0.4f, pool_alpha(v, l.strength)},
                        sharp::DrawParams::sized(side, side));
        }
    });
}

void carried_glows(const rules::playthrough::Game& g, const Camera& c, const lights::Frame& frame) {
    if (!(frame.level > 0.01f) || !frame.lights) return;
    const auto glow = glow_texture();
    if (!glow) return;
    const auto& m = g.world.tiles();
    const double t = map_anim::now();
    const float o = map_anim::LEVEL.slot();
    chrome::additive([&] {
        const auto& list = *frame.lights;
        for (size_t i = 0; i < list.size(); ++i) {
            const PointLight& l = list[i];
            if (l.kind == lights::BUILDING) continue;
            const auto cell = rules::map::tile_at(grid_of(c), l.x, l.y);
            if (!m.inside(cell.first, cell.second)) continue;
            const float e = cell_visibility(g, cell.first, cell.second);
            if (e < 0.01f) continue;
            const auto p = light_screen(c, l.x, l.y);
            if (!p) continue;
            const float d = l.radius * c.scale * 2;
            sharp::draw(glow->id, p->x - d / 2, p->y - d / 2, {1, 0.65f, 0.3f, glow_alpha(e, l.strength, t, i, o)},
                        sharp::DrawParams::sized(d, d));
        }
    });
}

}  // namespace ui::world_view
