#include "ui/map/world_view/fog_draw.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/draw/sharp/materials.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/fog_gate.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/kit/base/gpu_probe/gpu_probe.hpp"
#include "ui/shell/shell.hpp"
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
        if (!view_modes::EXTEND_EDGE) return shade_of_darkness(1);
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

// The fog picture over the screen, drawn only where it changes pixels by
// degrees. The screen is cut into bands of pixel rows and each band into
// runs of columns: where every texel a pixel's filtered read can reach is
// clear the pixel keeps what it has (a clear texel blends to the pixel
// below, bit for bit); where every one is black the pixel turns black, so
// an opaque black rectangle gives it at a fraction of the cost; between, the
// same whole quad is drawn under a scissor, so each of its pixels gets what
// the whole quad gives it. A pixel more than the read's reach is kept at
// each cut for rounding, and an edge texel runs on past the picture's edge.
struct FogCut {
    // Screen pixels: black, and those the whole quad draws.
    std::vector<shell::IRect> black, mixed;
    sharp::ScreenAxes axes;
    // What the cut was worked out for.
    shell::Mat4 transform;
    std::optional<shell::IRect> scissor;
    shell::TextureId texture = 0;
    sharp::Sprite fog;
    bool same_inputs(const FogCut& o) const {
        return transform.m == o.transform.m && scissor == o.scissor && texture == o.texture && fog.dest == o.fog.dest &&
               fog.source == o.fog.source;
    }
};

// The cut of the fog quad; none where it cannot be worked out (then the
// quad is drawn whole).
std::optional<FogCut> plan_fog_cut(const shell::Gpu& gpu, const minimap::BoxLayer& layer, const sharp::Sprite& fog) {
    const int32_t W = int32_t(layer.texture.w), H = int32_t(layer.texture.h);
    const shell::Shell* sh = shell::active();
    if (!sh || W <= 0 || H <= 0 || layer.rgba.size() != size_t(W) * size_t(H) * 4) return std::nullopt;
    // Drawing points to screen pixels, which must keep the axes.
    const std::optional<sharp::ScreenAxes> axes = sharp::screen_axes(gpu);
    if (!axes) return std::nullopt;
    FogCut cut;
    cut.texture = layer.texture.id;
    cut.fog = fog;
    cut.scissor = gpu.scissor();
    cut.transform = gpu.projection() * gpu.model() * gpu.cpu_model();
    cut.axes = *axes;
    const double ax = axes->ax, bx = axes->bx, ay = axes->ay, by = axes->by;
    const shell::Size screen = sh->drawable_size();
    const shell::Rect& d = fog.dest;
    const shell::Rect& s = fog.source;
    const double qx0 = ax * d.x + bx, qx1 = ax * (d.x + d.w) + bx, qy0 = ay * d.y + by, qy1 = ay * (d.y + d.h) + by;
    if (!(qx1 > qx0) || !(qy1 > qy0) || !(s.w > 0) || !(s.h > 0) || !std::isfinite(qx0 + qx1 + qy0 + qy1))
        return std::nullopt;
    // The pixels the quad may touch, within the scissor already set.
    int32_t x0 = int32_t(std::max(std::floor(qx0), 0.0)), y0 = int32_t(std::max(std::floor(qy0), 0.0));
    int32_t x1 = int32_t(std::min(std::ceil(qx1), double(screen.w))),
            y1 = int32_t(std::min(std::ceil(qy1), double(screen.h)));
    if (const auto& before = cut.scissor) {
        x0 = std::max(x0, before->x), y0 = std::max(y0, before->y);
        x1 = std::min(x1, before->x + before->w), y1 = std::min(y1, before->y + before->h);
    }
    if (x1 <= x0 || y1 <= y0) return cut;
    // Texel coordinates of a pixel's centre, and the pixel of a coordinate.
    const auto u_of = [&](double px) { return s.x + (px + 0.5 - qx0) / (qx1 - qx0) * s.w; };
    const auto v_of = [&](double py) { return s.y + (py + 0.5 - qy0) / (qy1 - qy0) * s.h; };
    const auto px_of = [&](double u) { return qx0 + (u - s.x) / s.w * (qx1 - qx0) - 0.5; };
    constexpr int32_t BANDS = 24, SHORTEST = 8;
    const int32_t per = (y1 - y0 + BANDS - 1) / BANDS;
    // The texel columns the pixels read.
    const int32_t cv0 = int32_t(std::clamp(std::floor(u_of(x0) - 0.5) - 1, 0.0, double(W - 1)));
    const int32_t cv1 = int32_t(std::clamp(std::floor(u_of(x1 - 1) - 0.5) + 2, 0.0, double(W - 1))) + 1;
    std::vector<uint8_t> kind(static_cast<size_t>(W));  // 1 clear, 2 black, 0 either
    for (int32_t p0 = y0; p0 < y1; p0 += per) {
        const int32_t p1 = std::min(p0 + per, y1);
        const int32_t t0 = int32_t(std::clamp(std::floor(v_of(p0) - 0.5) - 1, 0.0, double(H - 1)));
        const int32_t t1 = int32_t(std::clamp(std::floor(v_of(p1 - 1) - 0.5) + 2, 0.0, double(H - 1)));
        for (int32_t x = cv0; x < cv1; ++x) {
            uint8_t k = 3;
            for (int32_t y = t0; y <= t1 && k; ++y) {
                const uint8_t a = layer.rgba[(size_t(y) * size_t(W) + size_t(x)) * 4 + 3];
                k &= a == 0 ? 1 : a == 255 ? 2 : 0;
            }
            kind[size_t(x)] = k;
        }
        // Runs of clear or black texel columns, as whole pixels their reads
        // stay inside; what lies between takes the blended quad.
        int32_t open = x0;
        const auto between = [&](int32_t to) {
            if (to <= open) return;
            if (!cut.mixed.empty() && cut.mixed.back().y == p0 && cut.mixed.back().x + cut.mixed.back().w >= open)
                cut.mixed.back().w = to - cut.mixed.back().x;
            else cut.mixed.push_back({open, p0, to - open, p1 - p0});
        };
        for (int32_t c = cv0; c < cv1;) {
            const uint8_t k = kind[size_t(c)];
            int32_t e = c + 1;
            while (e < cv1 && kind[size_t(e)] == k) ++e;
            if (k == 1 || k == 2) {
                const double lo = c == 0 ? -INFINITY : std::ceil(px_of(c + 0.5)) + 1;
                const double hi = e == W ? INFINITY : std::floor(px_of(e - 0.5)) - 1;
                const int32_t a = int32_t(std::max(lo, double(open))), b = int32_t(std::min(hi + 1, double(x1)));
                if (b - a >= SHORTEST) {
                    between(a);
                    if (k == 2) cut.black.push_back({a, p0, b - a, p1 - p0});
                    open = b;
                }
            }
            c = e;
        }
        between(x1);
    }
    if (cut.mixed.size() > 64) return std::nullopt;
    return cut;
}

// Draws the fog quad by its cut; false where the copy material is missing
// (nothing is drawn then).
bool draw_fog_cut(shell::Gpu& gpu, const minimap::BoxLayer& layer, const FogCut& cut) {
    if (!cut.black.empty()) {
        const auto copy = sharp::built(render_cache::COPY, gpu, sharp::build_copy);
        if (!copy) return false;
        // Screen pixels are drawing points through the inverse of the same map.
        std::vector<shell::Vertex> black;
        black.reserve(cut.black.size() * 4);
        for (const shell::IRect& r : cut.black) {
            const sharp::ScreenAxes& a = cut.axes;
            const float fx0 = float((r.x - a.bx) / a.ax), fx1 = float((r.x + r.w - a.bx) / a.ax);
            const float fy0 = float((r.y - a.by) / a.ay), fy1 = float((r.y + r.h - a.by) / a.ay);
            for (const auto& [x, y] : {std::pair{fx0, fy0}, {fx1, fy0}, {fx1, fy1}, {fx0, fy1}})
                black.push_back({{x, y, 0}, {0, 0}, {0, 0, 0, 255}, {0, 0, 0, 0}});
        }
        const shell::MaterialId was = gpu.material();
        gpu.set_material(*copy);
        gpu.draw_quads(black, 0);
        gpu.set_material(was);
    }
    for (const shell::IRect& piece : cut.mixed) {
        gpu.set_scissor(piece);
        sharp::draw_sprites_plain(gpu, layer.texture.id, std::span(&cut.fog, 1));
    }
    gpu.set_scissor(cut.scissor);
    return true;
}

// The fog quad of the flat view over the camera's viewport or the map's box.
sharp::Sprite fog_sprite(const Camera& c, const minimap::BoxLayer& layer, const shell::Rect& box) {
    return view_modes::EXTEND_EDGE
               ? sharp::Sprite{c.viewport, fog_window(c), {1, 1, 1, 1}}
               : sharp::Sprite{box, {0, 0, float(layer.texture.w), float(layer.texture.h)}, {1, 1, 1, 1}};
}

// The cut the ground was drawn around this frame (see skip_dark_ground).
constinit local::Local<std::optional<FogCut>> GROUND_CUT{[] { return std::optional<FogCut>(); }};

}  // namespace

std::optional<minimap::BoxLayer> fog_layer(const rules::playthrough::Game& g, std::span<const float> shown) {
    const auto held = g.unshown_cells();
    auto layer = minimap::fog_layer_box(g.fog, held);
    // While a show plays, the overlay carries its darkness too.
    if (layer && !shown.empty())
        if (const auto over = minimap::fog_layer_over(g.fog, shown, held))
            layer->texture = over->first, layer->some = over->second, layer->rgba = {};
    return layer;
}

shell::Rect fog_window(const Camera& c) {
    const float s = c.scale, h = c.pitch_rows();
    return {c.origin.x / s + 0.5f, c.origin.y / (s * h) + 0.5f, c.viewport.w / s, c.viewport.h / (s * h)};
}

daylight::Rgb fog_light(const Camera& c) { return c.flat() ? light_rgb() : daylight::Rgb{1, 1, 1}; }

std::vector<shell::IRect> uncovered(shell::IRect bounds, std::span<const shell::IRect> covered) {
    // Slabs of rows between the rectangles' top and bottom edges; in each,
    // the runs of columns no rectangle covers. Slabs alike in a row merge.
    std::vector<int32_t> edges{bounds.y, bounds.y + bounds.h};
    for (const shell::IRect& r : covered)
        for (const int32_t y : {r.y, r.y + r.h})
            if (y > bounds.y && y < bounds.y + bounds.h) edges.push_back(y);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<shell::IRect> out;
    std::vector<std::pair<int32_t, int32_t>> runs, open_runs;
    size_t open_from = 0;  // out's rectangles of the slab above start here
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const int32_t y0 = edges[i], y1 = edges[i + 1];
        spans.clear();
        for (const shell::IRect& r : covered)
            if (r.y <= y0 && r.y + r.h >= y1 && r.w > 0) spans.push_back({r.x, r.x + r.w});
        std::sort(spans.begin(), spans.end());
        runs.clear();
        int32_t x = bounds.x;
        for (const auto& [a, b] : spans) {
            if (a > x) runs.push_back({x, std::min(a, bounds.x + bounds.w)});
            x = std::max(x, b);
        }
        if (x < bounds.x + bounds.w) runs.push_back({x, bounds.x + bounds.w});
        std::erase_if(runs, [](const auto& r) { return r.second <= r.first; });
        if (runs == open_runs && !runs.empty()) {
            for (size_t k = open_from; k < out.size(); ++k) out[k].h = y1 - out[k].y;
            continue;
        }
        open_from = out.size();
        for (const auto& [a, b] : runs) out.push_back({a, y0, b - a, y1 - y0});
        open_runs = runs;
    }
    return out;
}

std::optional<std::vector<shell::IRect>> begin_dark_ground(const rules::playthrough::Game& g, const Camera& c,
                                                           std::span<const float> shown) {
    GROUND_CUT.slot().reset();
    if (!SKIP_DARK_GROUND.slot() || !fog_allowed() || !g.fog.enabled || !c.flat() || !(c.scale > 0) ||
        !std::isfinite(c.scale) || mist::MODE.slot() != mist::MistMode::Off)
        return std::nullopt;
    shell::Gpu* gpu = sharp::gpu();
    const shell::Shell* sh = shell::active();
    if (!gpu || !sh || gpu->target() != 0) return std::nullopt;
    const auto layer = fog_layer(g, shown);
    if (!layer || !layer->some.found) return std::nullopt;
    auto cut = plan_fog_cut(*gpu, *layer, fog_sprite(c, *layer, map_box(g.world.tiles(), c)));
    if (!cut || cut->black.empty()) return std::nullopt;
    const shell::Size screen = sh->drawable_size();
    const shell::IRect bounds = gpu->scissor().value_or(shell::IRect{0, 0, int32_t(screen.w), int32_t(screen.h)});
    std::vector<shell::IRect> left = uncovered(bounds, cut->black);
    GROUND_CUT.slot() = std::move(cut);
    return left;
}

void end_dark_ground() { GROUND_CUT.slot().reset(); }

void draw_fog(const rules::playthrough::Game& g, const Camera& c, std::span<const float> shown) {
    if (!fog_allowed()) return;
    draw_fog(g, c, g.fog.enabled ? fog_layer(g, shown) : std::nullopt);
}

void draw_fog(const rules::playthrough::Game& g, const Camera& c, const std::optional<minimap::BoxLayer>& layer) {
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
            mist::FogDraw f{
                layer->texture.id, {layer->texture.w, layer->texture.h}, box, {0, 0, tw, th}, fog_light(c), 1};
            if (c.flat() && box.w > 0 && box.h > 0) {
                const shell::Rect& v = c.viewport;
                f.rect = v;
                f.source = {(v.x - box.x) / box.w * tw, (v.y - box.y) / box.h * th, v.w / box.w * tw, v.h / box.h * th};
                stage(Stage::mist, [&] { mist::draw(*gpu, f); });
                gpu_probe::point(Stage::gpu_mist);
                return;
            }
            // The tilted ground takes the billows as one sheet: the raised mist stands above it.
            const bool billows = mist::MODE.slot() == mist::MistMode::Billows;
            stage(Stage::mist, [&] {
                ground(c, [&] {
                    if (billows) mist::draw_billows(*gpu, f, 1.0f);
                    else mist::draw(*gpu, f);
                });
            });
            gpu_probe::point(Stage::gpu_mist);
        } else if (layer && gpu && layer->some.found) {
            // Past the map's edge the border cells' darkness carries on: the
            // picture's edge texels stretch over the rest of the view.
            const sharp::Sprite fog = fog_sprite(c, *layer, box);
            std::optional<FogCut> cut = c.flat() ? plan_fog_cut(*gpu, *layer, fog) : std::nullopt;
            // The ground was left out where this frame's cut was to paint
            // black: those pixels turn black whatever the cut now is.
            if (auto& skipped = GROUND_CUT.slot()) {
                if (!(cut && cut->same_inputs(*skipped))) {
                    skipped->mixed.clear();
                    (void)draw_fog_cut(*gpu, *layer, *skipped);
                }
                skipped.reset();
            }
            if (!cut || !draw_fog_cut(*gpu, *layer, *cut))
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
    if (c.flat() && mist::MODE.slot() == mist::MistMode::Off && !view_modes::EXTEND_EDGE) outside(box, c.viewport);
}

}  // namespace ui::world_view
