#include "ui/map/world_view/fog_draw.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/chrome/draw.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/kit/mist/mist.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/fog_gate.hpp"
#include "ui/kit/sharp/sprites.hpp"
#include "ui/kit/world_view/view_modes.hpp"
#include "ui/kit/gpu_probe/gpu_probe.hpp"
#include "ui/map/world_view/ground.hpp"
#include "ui/map/world_view/probe.hpp"
#include "ui/map/world_view/shows.hpp"
#include "ui/map/world_view/terrain_draw.hpp"

namespace ui::world_view {

shell::Rect map_box(const rules::map::TileMap& m, const Camera& c) {
    const float s = c.scale, p = c.pitch_rows();
    const float left = c.area.x - s / 2 - c.origin.x, top = c.area.y - s * p / 2 - c.origin.y;
    const float right = c.area.x + s * (float(m.width) - 0.5f) - c.origin.x;
    const float bottom = c.area.y + s * p * (float(m.height) - 0.5f) - c.origin.y;
    return {left, top, right - left, bottom - top};
}

float shade_of_darkness(float m) {
    const float o = std::clamp((std::clamp(1 - m, 0.0f, 1.0f) - 0.15f) / 0.7f, 0.0f, 1.0f);
    return o * o * (3 - 2 * o);
}

namespace {

// The largest darkness the shows still lay over fog cell (x, y).
float shows_darkness(const Shade& shade, int32_t x, int32_t y) {
    const rules::fog::Fog& fog = shade.game->fog;
    const uint64_t i = uint64_t(y) * uint64_t(fog.w) + uint64_t(x);
    uint8_t most = 0;
    const auto lay = [&](const Showing& s) {
        const float p = show_progress(s, shade.now);
        if (!lays_darkness(s, fog.w, fog.h, p)) return;
        const auto it = std::lower_bound(s.cells.begin(), s.cells.end(), i,
                                         [](const std::pair<uint64_t, float>& c, uint64_t k) { return c.first < k; });
        if (it != s.cells.end() && it->first == i) most = std::max(most, cell_alpha(s, i, it->second, p));
    };
    if (shade.current && *shade.current) lay(**shade.current);
    if (shade.shows)
        for (const Showing& s : *shade.shows) lay(s);
    return float(most) / 255;
}

}  // namespace

float Shade::at(const Camera& c, Vec2 p) const {
    if (!game || !game->fog.enabled) return 1;
    const rules::fog::Fog& fog = game->fog;
    if (fog.w <= 0 || fog.h <= 0 || !fog_allowed()) return 1;
    const auto& m = game->world.tiles();
    auto [x, y] = m.tile_at((p.x + c.origin.x - c.area.x) / c.scale, (p.y + c.origin.y - c.area.y) / c.scale);
    if (x < 0 || y < 0 || x >= fog.w || y >= fog.h) {
        if (!EXTEND_EDGE) return shade_of_darkness(1);
        x = std::clamp(x, 0, fog.w - 1);
        y = std::clamp(y, 0, fog.h - 1);
    }
    const float shown = minimap::fog_amount_at(x, y, fog), shows = shows_darkness(*this, x, y);
    return shade_of_darkness(1 - (1 - shown) * (1 - shows));
}

namespace {

// Black outside the box, in strips inside the viewport.
void outside(const shell::Rect& box, const shell::Rect& v) {
    const float l = std::clamp(box.x, v.x, v.x + v.w), r = std::clamp(box.x + box.w, v.x, v.x + v.w);
    const float t = std::clamp(box.y, v.y, v.y + v.h), b = std::clamp(box.y + box.h, v.y, v.y + v.h);
    const shell::Color black{0, 0, 0, 1};
    auto strip = [&](float x, float y, float w, float h) {
        if (w > 0 && h > 0) chrome::fill({x, y, w, h}, black);
    };
    strip(v.x, v.y, l - v.x, v.h);
    strip(r, v.y, v.x + v.w - r, v.h);
    strip(l, v.y, r - l, t - v.y);
    strip(l, b, r - l, v.y + v.h - b);
}

}  // namespace

std::optional<minimap::BoxLayer> fog_layer(const rules::game::Game& g, std::span<const float> shown) {
    const auto held = g.unshown_cells();
    auto layer = minimap::fog_layer_box(g.fog, held);
    // While a show plays, the overlay carries its darkness too.
    if (layer && !shown.empty())
        if (const auto over = minimap::fog_layer_over(g.fog, shown, held)) layer->texture = over->first, layer->some = over->second;
    return layer;
}

shell::Rect fog_window(const Camera& c) {
    const float s = c.scale, h = c.pitch_rows();
    return {c.origin.x / s + 0.5f, c.origin.y / (s * h) + 0.5f, c.viewport.w / s, c.viewport.h / (s * h)};
}

daylight::Rgb fog_light(const Camera& c) { return c.flat() ? light_rgb() : daylight::Rgb{1, 1, 1}; }

void draw_fog(const rules::game::Game& g, const Camera& c, std::span<const float> shown) {
    if (!fog_allowed()) return;
    draw_fog(g, c, g.fog.enabled ? fog_layer(g, shown) : std::nullopt);
}

void draw_fog(const rules::game::Game& g, const Camera& c, const std::optional<minimap::BoxLayer>& layer) {
    // Not even the black past the map's box.
    if (!fog_allowed()) return;
    const auto& m = g.world.tiles();
    if (!(c.scale > 0) || !std::isfinite(c.scale)) return;
    const shell::Rect box = map_box(m, c);
    if (g.fog.enabled) {
        shell::Gpu* gpu = sharp::gpu();
        const bool misty = mist::MODE.slot() != mist::MistMode::Off;
        if (layer && gpu && misty) {
            // Mist covers the hidden cells and, in the flat view, what lies
            // beyond the map (the open edges of a source past the texture).
            const float tw = float(layer->texture.w), th = float(layer->texture.h);
            mist::FogDraw f{layer->texture.id, {layer->texture.w, layer->texture.h}, box, {0, 0, tw, th}, fog_light(c), 1};
            if (c.flat() && box.w > 0 && box.h > 0) {
                const shell::Rect& v = c.viewport;
                f.rect = v;
                f.source = {(v.x - box.x) / box.w * tw, (v.y - box.y) / box.h * th, v.w / box.w * tw, v.h / box.h * th};
                stage(Stage::mist, [&] { mist::draw(*gpu, f); });
                gpu_probe::point(Stage::gpu_mist);
                return;
            }
            stage(Stage::mist, [&] { ground(c, [&] { mist::draw(*gpu, f); }); });
            gpu_probe::point(Stage::gpu_mist);
        } else if (layer && gpu && layer->some.found) {
            // Past the map's edge the border cells' darkness carries on: the
            // picture's edge texels stretch over the rest of the view.
            const sharp::Sprite fog =
                EXTEND_EDGE ? sharp::Sprite{c.viewport, fog_window(c), {1, 1, 1, 1}}
                            : sharp::Sprite{box, {0, 0, float(layer->texture.w), float(layer->texture.h)}, {1, 1, 1, 1}};
            ground(c, [&] { sharp::draw_sprites_plain(*gpu, layer->texture.id, std::span(&fog, 1)); });
        } else if (!layer) {
            // No fog picture (a side past what a texture holds): each hidden
            // cell in black, of the cells in view only (the ground camera's
            // viewport is the tilted view's footprint).
            const float s = c.scale, p = c.pitch_rows();
            const CellRange cells = terrain_cells(m, c);
            ground(c, [&] {
                for (int32_t y = cells.r0; y < cells.r1; ++y)
                    for (int32_t x = cells.c0; x < cells.c1; ++x)
                        if (!g.fog.explored(x, y)) {
                            const auto cc = m.center(x, y);
                            const Vec2 q = c.flat_at({cc.first, cc.second});
                            chrome::fill({q.x - s / 2, q.y - s * p / 2, s, s * p}, {0, 0, 0, 1});
                        }
            });
        }
    }
    // The source game's black past the map, unless the view may travel past
    // it: there the border's darkness carries on instead.
    if (c.flat() && mist::MODE.slot() == mist::MistMode::Off && !EXTEND_EDGE) outside(box, c.viewport);
}

}  // namespace ui::world_view
