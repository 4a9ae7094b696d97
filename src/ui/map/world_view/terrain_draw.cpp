#include "ui/map/world_view/terrain_draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/base/siphash.hpp"
#include "core/diag/log.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "formats/qm/gfx/water.hpp"
#include "game/rules/map/flow.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/shell/mat3_inverse.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/layers/water/prefs.hpp"
#include "ui/map/world_view/scroll.hpp"
#include "ui/kit/base/frame_state/screen.hpp"
#include "ui/kit/base/gpu_probe/gpu_probe.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/sharp/materials.hpp"
#include "ui/kit/draw/sharp/retain.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/layers/terrain/plain_colours.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/fog_gate.hpp"
#include "ui/map/world_view/ground.hpp"
#include "ui/map/world_view/probe.hpp"

namespace ui::world_view {

namespace {

bool finite(std::initializer_list<float> v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

}  // namespace

uint64_t flow_key(const rules::map::TileMap& m) {
    std::array<uint8_t, 16> bytes{};
    const auto put = [&](size_t at, uint64_t v, size_t n) {
        for (size_t k = 0; k < n; ++k) bytes[at + k] = uint8_t(v >> (8 * k));
    };
    put(0, uint32_t(m.width), 4);
    put(4, uint32_t(m.height), 4);
    put(8, m.generation, 8);
    return base::siphash13(0, 0, bytes);
}

FlowField map_flow(const rules::map::TileMap& m) {
    if (!water::live_now()) return nullptr;
    const uint64_t key = flow_key(m);
    FlowSlot& slot = FLOW.slot();
    if (slot.field && slot.key == key) return slot.field;
    slot.field.reset();
    slot.field = std::make_shared<const std::vector<terrain::Flow>>(rules::map::flow_field(m));
    slot.key = key;
    return slot.field;
}

shell::Color surface_color(uint8_t code) {
    const auto& c = terrain::plain_colour(code);
    return {float(c[0]) / 255.0f, float(c[1]) / 255.0f, float(c[2]) / 255.0f, 1};
}

std::vector<WrapPiece> wrapped_pieces(uint32_t tw, uint32_t th, Rect d, float sx, float sy, float sw, float sh) {
    std::vector<WrapPiece> out;
    if (tw < 1 || th < 1 || !finite({d.x, d.y, d.w, d.h, sx, sy, sw, sh})) return out;
    if (!(sh - 0.01f > 0) || !(sw - 0.01f > 0)) return out;
    const float TW = float(tw), TH = float(th);
    float a = std::fmod(sx, TW), b = std::fmod(sy, TH);
    if (a < 0) a += TW;
    if (b < 0) b += TH;
    const float kx = d.w / sw, ky = d.h / sh;
    // Columns and rows, each (texture start, offset in the window, width).
    auto cut = [](float start, float size, float total) {
        std::vector<std::array<float, 3>> parts;
        float covered = 0;
        float at = start;
        while (covered < total - 0.01f && parts.size() < MAX_WRAP_PIECES) {
            const float w = std::min(size - at, total - covered);
            parts.push_back({at, covered, w});
            covered += w;
            at = 0;
        }
        return parts;
    };
    const auto cols = cut(a, TW, sw), rows = cut(b, TH, sh);
    if (cols.size() * rows.size() > MAX_WRAP_PIECES) return out;
    for (const auto& r : rows)
        for (const auto& c : cols)
            out.push_back(
                {{d.x + kx * c[1], d.y + ky * r[1], kx * c[2] + 0.6f, ky * r[2] + 0.6f}, {c[0], r[0], c[2], r[2]}});
    return out;
}

void draw_wrapped(const chrome::Texture& t, Rect dest, float sx, float sy, float sw, float sh) {
    for (const WrapPiece& p : wrapped_pieces(t.w, t.h, dest, sx, sy, sw, sh))
        sharp::draw(t.id, p.dest.x, p.dest.y, {1, 1, 1, 1}, sharp::DrawParams::sized(p.dest.w, p.dest.h, p.source));
}

CellRange terrain_cells(const GroundCells& m, const Camera& c) {
    const float h = c.pitch_rows();
    CellRange r;
    const double c0 = std::floor(double(c.origin.x) / c.scale - 1);
    const double r0 = std::floor(double(c.origin.y) / c.scale / h - 1);
    const double cols = std::trunc(double(c.viewport.w) / c.scale),
                 rows = std::trunc(double(c.viewport.h) / (c.scale * h));
    r.c0 = std::max(view_modes::saturate<int32_t>(c0), 0);
    r.c1 = std::min<int64_t>(m.width, int64_t(view_modes::saturate<int32_t>(cols + c0 + 3)));
    r.r0 = std::max(view_modes::saturate<int32_t>(r0), 0);
    r.r1 = std::min<int64_t>(m.height, int64_t(view_modes::saturate<int32_t>(rows + r0 + 3)));
    return r;
}

namespace {

// A flat colour rectangle of the fallback ground.
struct FlatFill {
    Rect rect;
    shell::Color colour;
    // The cells it stands for (a run's), as the frame probe counts them.
    uint64_t cells = 1;
};

// Whether the rectangle of drawing points may reach a pixel of the clip:
// false only where it lies wholly outside (a pixel's margin for rounding).
bool may_touch(const std::optional<sharp::ScreenAxes>& axes, const Rect& r, const shell::IRect& clip) {
    if (!axes) return true;
    const double x0 = axes->ax * r.x + axes->bx, x1 = axes->ax * (r.x + r.w) + axes->bx;
    const double y0 = axes->ay * r.y + axes->by, y1 = axes->ay * (r.y + r.h) + axes->by;
    return std::max(x0, x1) + 1 > clip.x && std::min(x0, x1) - 1 < clip.x + clip.w && std::max(y0, y1) + 1 > clip.y &&
           std::min(y0, y1) - 1 < clip.y + clip.h;
}

// The fallback's colour rectangles, in order. Each is opaque: drawn as it
// stands, with no blending, it gives the pixels a blended fill gives at less
// cost (the same corners, the one white texel).
void draw_fills(std::span<const FlatFill> fills) {
    shell::Gpu* gpu = sharp::gpu();
    const auto copy = gpu && !sharp::CAPTURING.slot() && !sharp::retain::active()
                          ? sharp::built(render_cache::COPY, *gpu, sharp::build_copy)
                          : std::nullopt;
    if (!copy) {
        sharp::session([&] {
            for (const FlatFill& f : fills) {
                chrome::fill(f.rect, f.colour);
                sharp::count_quads(shell::TextureId(0), f.cells - 1);
            }
        });
        return;
    }
    const std::optional<sharp::ScreenAxes> axes = sharp::screen_axes(*gpu);
    on_ground_clips(*gpu, [&](const std::optional<shell::IRect>& clip) {
        const shell::MaterialId was = gpu->material();
        gpu->set_material(*copy);
        for (const FlatFill& f : fills) {
            if (clip && !may_touch(axes, f.rect, *clip)) continue;
            sharp::count_draw(0, 4);
            sharp::count_quads(shell::TextureId(0), f.cells - 1);
            gpu->draw_quad({f.rect, {0, 0, 1, 1}, 0, f.colour});
        }
        gpu->set_material(was);
    });
}

// Whether every step from these points to the screen maps points of one
// height to one height and keeps straight lines straight, bit for bit.
bool rows_stay_level(const shell::Gpu& gpu) {
    const auto level = [](const shell::Mat4& t) { return t.m[1] == 0 && t.m[3] == 0 && t.m[7] == 0; };
    return level(gpu.cpu_model()) && level(gpu.model()) && level(gpu.projection());
}

}  // namespace

void on_ground_clips(shell::Gpu& gpu, const std::function<void(const std::optional<shell::IRect>&)>& draw) {
    const auto& clips = GROUND_CLIPS.slot();
    if (!clips || gpu.target() != 0) return draw(std::nullopt);
    const std::optional<shell::IRect> before = gpu.scissor();
    for (shell::IRect r : *clips) {
        if (before) {
            const int32_t x0 = std::max(r.x, before->x), y0 = std::max(r.y, before->y);
            const int32_t x1 = std::min(r.x + r.w, before->x + before->w),
                          y1 = std::min(r.y + r.h, before->y + before->h);
            r = {x0, y0, x1 - x0, y1 - y0};
        }
        if (r.w <= 0 || r.h <= 0) continue;
        gpu.set_scissor(r);
        draw(r);
    }
    gpu.set_scissor(before);
}

void draw_terrain(const GroundCells& m, const TerrainTextures& textures, const Camera& c) {
    if (!(c.scale > 0) || !std::isfinite(c.scale)) return;
    const float h = c.pitch_rows();
    const float t = c.second_layout ? 22.0f : 27.712812f;
    const CellRange r = terrain_cells(m, c);
    std::array<bool, 16> seen{};
    for (int32_t y = r.r0; y < r.r1; ++y)
        for (int32_t x = r.c0; x < r.c1; ++x) seen[m.codes[m.index(x, y)] & 15] = true;
    // A row's neighbouring cells of one colour overlap by half a pixel in an
    // opaque colour: while rows stay level, a run of them is one rectangle
    // covering the same pixels as its cells. The frame probe counts cells.
    const shell::Gpu* gpu = sharp::gpu();
    const bool runs = gpu && rows_stay_level(*gpu) && !CELL_BY_CELL.slot();
    const float cell_w = c.scale + 0.5f, cell_h = c.scale * h + 0.5f;
    const bool hex = m.grid != rules::map::Grid::Square;
    std::array<std::optional<chrome::Texture>, 16> texture_of{};
    bool all_colour = true;
    for (uint8_t code = 0; code < 16; ++code)
        if (seen[code] && textures) {
            texture_of[code] = textures(code);
            all_colour = all_colour && !texture_of[code];
        }
    // Without textures the colour rectangles are gathered and drawn after.
    std::vector<FlatFill> fills;
    const auto fill = [&](const Rect& rect, shell::Color colour, uint64_t cells) {
        if (all_colour) return fills.push_back({rect, colour, cells});
        chrome::fill(rect, colour);
        // Counted as the cells one by one would be.
        sharp::count_quads(shell::TextureId(0), cells - 1);
    };
    // One session: a code's cells share their texture and go out in a few
    // draw calls instead of one a cell.
    sharp::session([&] {
        for (uint8_t code = 0; code < 16; ++code) {
            if (!seen[code]) continue;
            const std::optional<chrome::Texture>& tex = texture_of[code];
            const shell::Color colour = surface_color(code);
            for (int32_t y = r.r0; y < r.r1; ++y) {
                // The open run: its left edge, its right edge and its cells.
                float left = 0, right = 0, py = 0;
                bool open = false;
                uint64_t cells = 0;
                const auto close = [&] {
                    if (open) fill({left, py, cells > 1 ? right - left : cell_w, cell_h}, colour, cells);
                    open = false;
                };
                for (int32_t x = r.c0; x < r.c1; ++x) {
                    if ((m.codes[m.index(x, y)] & 15) != code) {
                        close();
                        continue;
                    }
                    const auto centre = rules::map::center(m.grid, x, y);
                    // The hexagonal grid's odd rows start half a cell in: their
                    // first cell reaches back to the map's left edge, so no gap
                    // shows there between the rows.
                    const float lead = hex && (y & 1) && x == 0 ? 0.5f : 0.0f;
                    const float px = c.area.x + c.scale * (centre.first - lead) - c.origin.x - c.scale / 2;
                    py = c.area.y + c.scale * centre.second - c.origin.y - c.scale * h / 2;
                    if (tex) {
                        draw_wrapped(*tex, {px, py, c.scale * (1 + lead), c.scale * h}, (centre.first - lead) * 32,
                                     centre.second * 32, 32 * (1 + lead), t);
                        continue;
                    }
                    if (!runs) {
                        fill({px, py, cell_w + c.scale * lead, cell_h}, colour, 1);
                        continue;
                    }
                    // The run's quad must end exactly where this cell's would.
                    const float end = px + cell_w + c.scale * lead;
                    if (open && px <= right && left + (end - left) == end) {
                        right = end, ++cells;
                        continue;
                    }
                    close();
                    left = px, right = end, open = true, cells = 1;
                }
                close();
            }
        }
    });
    draw_fills(fills);
}

std::optional<std::pair<int32_t, int32_t>> snapped_origin(const Camera& c, float dpi) {
    if (!c.flat()) return std::nullopt;
    return std::pair{view_modes::saturate<int32_t>(std::round(double(c.origin.x) * dpi)),
                     view_modes::saturate<int32_t>(std::round(double(c.origin.y) * dpi))};
}

std::string ground_step_line(const std::string& step, std::optional<std::pair<int32_t, int32_t>> origin) {
    std::string o = origin ? "Some((" + std::to_string(origin->first) + ", " + std::to_string(origin->second) + "))"
                           : "None";
    return "ground step " + step + " origin " + o;
}

// Where the caller that aimed the drawing placed its target at the picture
// scale (the window, the ground cache, the screen effect's target), under
// the flat view or the tilt's model.
std::optional<terrain::PixelGrid> pixel_grid(const shell::Gpu& gpu, const Camera& g) {
    const auto px = render_cache::drawn_grid(gpu);
    const double s = picture_scale();
    if (!px || !(s > 0) || !std::isfinite(s) || !(g.scale > 0) || !std::isfinite(g.scale)) return std::nullopt;
    // Its caller's pixels at the picture scale, or none: a reduced or bent
    // picture's take their places from the quad.
    if (px->scale[0] != s || px->scale[1] != s) return std::nullopt;
    // The window counts rows from the bottom, a target from the top.
    const bool up = px->up;
    const double H = px->pixels.h;
    const float rows = g.pitch_rows();
    terrain::PixelGrid grid;
    grid.flip_y = up ? -1 : 1;
    grid.cell = {g.scale, g.scale * rows};
    // The pixel's place to the map position, row by row, into the matrix
    // whose third column and row go unused.
    const auto put = [&](const std::array<double, 9>& r) {
        for (size_t i = 0; i < 3; ++i)
            for (size_t j = 0; j < 3; ++j) grid.map.m[(j == 2 ? 3 : j) * 4 + (i == 2 ? 3 : i)] = float(r[i * 3 + j]);
    };
    const shell::Mat4 model = gpu.model() * gpu.cpu_model();
    if (g.flat() && model == shell::Mat4::identity()) {
        // The view's origin and the area's corner in whole pixels go into
        // `whole`, the same sum for a world pixel at any pan: the cache's
        // shifts are these pixels. What lies off them is the same each frame.
        const auto origin = snapped_origin(g, float(s));
        if (!origin) return std::nullopt;
        const Camera on = g.snapped();
        const double cx = std::round(double(g.area.x) * s), cy = std::round(double(g.area.y) * s);
        grid.whole = {float(origin->first - cx), float((up ? H : 0) + origin->second - cy)};
        const double fx = (double(g.origin.x) - on.origin.x) * s - (double(g.area.x) * s - cx);
        const double fy = (double(g.origin.y) - on.origin.y) * s - (double(g.area.y) * s - cy);
        const double cw = double(g.scale) * s, ch = cw * rows;
        put({1 / cw, 0, fx / cw, 0, 1 / ch, fy / ch, 0, 0, 1});
        return grid;
    }
    // Through the model, on whose plane z = 0 the quad lies: the pixel to the
    // screen's drawing point, back to the camera's, and on to the map.
    grid.whole = {0, float(up ? H : 0)};
    const auto& m = model.m;
    const auto back = shell::mat3_inverse({m[0], m[4], m[12], m[1], m[5], m[13], m[3], m[7], m[15]});
    if (!back) return std::nullopt;
    const auto& b = *back;
    const double dx = double(g.origin.x) - g.area.x, dy = double(g.origin.y) - g.area.y;
    std::array<double, 9> r{};
    for (size_t j = 0; j < 3; ++j) {
        const double k = j < 2 ? 1 / s : 1;
        r[j] = (b[j] + dx * b[6 + j]) * k / g.scale;
        r[3 + j] = (b[3 + j] + dy * b[6 + j]) * k / (double(g.scale) * rows);
        r[6 + j] = b[6 + j] * k;
    }
    put(r);
    return grid;
}

namespace {

// The layer's part 3 and the fills and composite of the cache, as closures
// handed to the render cache.
struct LayerPath {
    const rules::map::TileMap& map;
    terrain::TerrainLayer& layer;
    shell::Gpu& gpu;
    int64_t clock_ms = 0;
    // Held for the whole path: every part draws with the same field.
    FlowField flow;
    bool strip = false;
    // The part must be drawn on the pixel grid: the ground cache's.
    bool on_grid = false;

    void quad(const Camera& g, uint8_t part) const {
        const float h = g.pitch_rows();
        float ox = g.origin.x / g.scale, oy = g.origin.y / g.scale;
        float px = ox + g.viewport.w / g.scale, py = oy + g.viewport.h / g.scale;
        if (!view_modes::EXTEND_EDGE) {
            ox = std::max(ox, -0.5f), oy = std::max(oy, -0.5f * h);
            px = std::min(px, float(map.width) - 0.5f), py = std::min(py, (float(map.height) - 0.5f) * h);
        }
        if (!(oy < py) || !(px > ox)) return;
        terrain::DrawArgs a;
        a.codes = map.codes;
        a.w = uint32_t(map.width), a.h = uint32_t(map.height);
        a.dest = {ox * g.scale - g.origin.x + g.area.x, oy * g.scale - g.origin.y + g.area.y, (px - ox) * g.scale,
                  (py - oy) * g.scale};
        a.view = {ox, oy / h, px, py / h};
        a.cell_px = {32, h * 32};
        a.clock_ms = clock_ms;
        a.animate = true;
        a.pass_edge = uint16_t(uint16_t(part) << 8 | (edge_mist() ? 1 : 0));
        a.token = map.generation;
        a.flow = flow_of(flow);
        a.grid = pixel_grid(gpu, g);
        if (!a.grid && on_grid && OFF_GRID.slot()++ == 0)
            diag::log("terrain: the ground cache draws off the pixel grid, from the quads");
        if ((part == 0 || part == 1) && !strip) frame_probe::terrain(a.dest.w, a.dest.h);
        layer.draw(gpu, a);
    }
    // One part through the view passes under the on-the-ground rule.
    void part(const Camera& c, uint8_t p) const {
        in_view(c, [&](const Camera& g) { ground(g, [&] { quad(g, p); }); });
    }
};

// The ground's water runs on the map's animation clock, which stands while
// map animation is off.
int64_t map_anim_ms() {
    const double v = map_anim::now() * 1000.0;
    return std::isfinite(v) ? view_modes::saturate<int64_t>(std::trunc(v)) : 0;
}

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xBF58476D1CE4E5B9ull;
}
uint64_t bits(float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
uint64_t mix_rect(uint64_t h, const Rect& r) {
    for (float v : {r.x, r.y, r.w, r.h}) h = mix(h, bits(v));
    return h;
}


// The cache's size: the scaled map's picture while one is drawn, else the
// window's drawable pixels.
shell::Size cache_size() {
    if (const auto base = render_cache::base_pixels()) return *base;
    if (shell::Shell* s = shell::active()) return s->drawable_size();
    return {};
}

const char* plan_name(terrain::GroundPlan::Kind k) {
    switch (k) {
        case terrain::GroundPlan::Reuse: return "Copy";
        case terrain::GroundPlan::Water: return "Refresh";
        case terrain::GroundPlan::Scroll: return "Scroll";
        case terrain::GroundPlan::Moving: return "Moving";
        case terrain::GroundPlan::Fill: return "Fill";
    }
    return "?";
}

}  // namespace

uint64_t ground_key(const rules::map::TileMap& m, const Camera& c) {
    uint64_t h = 0;
    const frame_state::Screen rec = frame_state::SCREEN.slot();
    shell::Size win{};
    if (shell::Shell* s = shell::active()) win = s->screen_size();
    const bool recorded = rec.width > 0 && rec.height > 0;
    h = mix(h, bits(recorded ? rec.width : float(win.w)));
    h = mix(h, bits(recorded ? rec.height : float(win.h)));
    h = mix(h, bits(device_scale()));
    if (!c.flat()) h = mix(mix(h, bits(c.origin.x)), bits(c.origin.y));
    h = mix(h, bits(c.scale));
    h = mix_rect(mix_rect(h, c.area), c.viewport);
    if (c.view) {
        h = mix(mix(h, bits(c.view->pitch)), bits(c.view->yaw));
        h = mix_rect(h, c.ground);
    }
    h = mix(mix(h, m.width), m.height);
    h = mix(h, bits(c.pitch_rows()));
    h = mix(h, view_modes::EXTEND_EDGE ? 1 : 0);
    h = mix(h, mist::MODE.slot() != mist::MistMode::Off ? 1 : 0);
    return mix(h, m.generation);
}

std::string ground_step_text(const std::optional<terrain::GroundPlan>& p) {
    if (!p) return "None";
    std::string t = std::string("Some(") + plan_name(p->kind);
    if (p->kind == terrain::GroundPlan::Scroll) {
        t += " { shift: (" + std::to_string(p->offset.first) + ", " + std::to_string(p->offset.second) + "), strips: [";
        for (size_t i = 0; i < p->bands.size(); ++i) {
            const shell::IRect& b = p->bands[i];
            t += (i ? ", " : "") + std::string("(") + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " +
                 std::to_string(b.w) + ", " + std::to_string(b.h) + ")";
        }
        t += std::string("], refresh: ") + (p->water ? "true" : "false") + " }";
    }
    return t + ")";
}

ScrollDiff compare_pictures(const shell::Image& a, const shell::Image& b, shell::IRect region) {
    ScrollDiff d;
    if (a.w != b.w || a.h != b.h || a.rgba.size() != b.rgba.size() || a.rgba.size() < size_t(a.w) * a.h * 4) return d;
    const int64_t x0 = std::clamp<int64_t>(region.x, 0, a.w),
                  x1 = std::clamp<int64_t>(int64_t(region.x) + region.w, 0, a.w);
    const int64_t y0 = std::clamp<int64_t>(region.y, 0, a.h),
                  y1 = std::clamp<int64_t>(int64_t(region.y) + region.h, 0, a.h);
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) {
            const size_t at = (size_t(y) * a.w + size_t(x)) * 4;
            if (std::memcmp(&a.rgba[at], &b.rgba[at], 4) == 0) continue;
            ++d.differ;
            uint32_t level = 0;
            for (size_t k = 0; k < 3; ++k)
                level = std::max<uint32_t>(level, uint32_t(std::abs(int(a.rgba[at + k]) - int(b.rgba[at + k]))));
            d.worst = std::max(d.worst, level);
            if (level >= 2) ++d.above_one;
        }
    return d;
}

namespace {

// Draws the whole ground afresh beside the shifted picture and logs how far
// they differ in the view.
void scroll_check(const LayerPath& path, const Camera& camera, bool frame_water, const shell::RenderTarget& cached) {
    shell::Gpu& gpu = path.gpu;
    const shell::RenderTarget fresh = gpu.create_render_target(cached.size.w, cached.size.h, shell::Filter::Nearest);
    render_cache::fill(gpu, fresh, [&] {
        gpu.clear({0, 0, 0, 0});
        path.part(camera, 1);
        if (frame_water) path.part(camera, 3);
    });
    const shell::Image a = gpu.read_target(cached), b = gpu.read_target(fresh);
    gpu.delete_render_target(fresh);
    const float s = device_scale();
    const Rect v = camera.viewport;
    const auto lo = [](double x) { return view_modes::saturate<int32_t>(std::floor(x)); };
    const auto hi = [](double x) { return view_modes::saturate<int32_t>(std::ceil(x)); };
    const int32_t x0 = lo(double(s) * v.x), y0 = lo(double(s) * v.y);
    const shell::IRect region{x0, y0, hi(double(s) * (v.x + v.w)) - x0, hi(double(s) * (v.y + v.h)) - y0};
    const ScrollDiff d = compare_pictures(a, b, region);
    const std::string line = scroll_check_line(snapped_origin(camera, s), d.differ, d.worst, d.above_one);
    // The shifted picture is the fresh drawing's to the byte: a pixel off by
    // any step is a fault to see.
    if (d.differ > 0) diag::say(line);
    else diag::log(line);
}

// The cached ground: the step of the layer's cache, the water picture and
// the water over the composite.
bool cached_ground(const rules::map::TileMap& m, terrain::TerrainLayer& layer, const Camera& c, bool live) {
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu || !layer.prepare(*gpu)) return false;
    LayerPath path{m, layer, *gpu, map_anim_ms(), map_flow(m)};
    const uint64_t key = ground_key(m, c);
    const bool simple = c.flat() || !c.bent();
    const float dpi = picture_scale();
    const auto origin = snapped_origin(c, dpi);
    const bool live_water = water::LIVE.slot() && map_anim::LEVEL.slot() > 0;
    const bool frame_water = !live_water && !edge_mist();
    const uint32_t water_frame = frame_water ? qm::gfx::water_frame(path.clock_ms) : 0;
    std::optional<terrain::GroundPlan> plan;
    if (live && layer.options().cache && !render_cache::filling_target() && simple) {
        const terrain::PanShift shift = origin ? terrain::PanShift{true, origin->first, origin->second}
                                               : terrain::PanShift{};
        plan = layer.ground_target(*gpu, cache_size(), key, shift, frame_water, water_frame);
    }
    path.on_grid = plan.has_value();
    const bool check = std::getenv("MORVEK_SCROLL_CHECK") != nullptr;
    if (check) diag::log(ground_step_line(ground_step_text(plan), origin));
    // The parts drawn onto the screen leave out what the fog blacks out.
    const auto shown = [&](uint8_t p) { on_ground_clips(*gpu, [&](const auto&) { path.part(c, p); }); };
    if (!plan || plan->kind == terrain::GroundPlan::Moving) {
        shown(0);
        return true;
    }
    const Camera snapped = c.snapped();
    layer.set_ground_shift((c.origin.x - snapped.origin.x) * dpi, (c.origin.y - snapped.origin.y) * dpi);
    const render_cache::DrawLayer fill = [&](int p) { path.part(snapped, uint8_t(p)); };
    frame_probe::time(Stage::ground_cache, [&] {
        switch (plan->kind) {
            case terrain::GroundPlan::Water: render_cache::fill_second_layer(*gpu, plan->current, fill); break;
            case terrain::GroundPlan::Fill:
                ++view_modes::BENCH_COUNTS.fills;
                render_cache::fill_ground_redraw(*gpu, plan->current, frame_water, fill);
                break;
            case terrain::GroundPlan::Scroll: {
                const shell::Size sz = plan->current.size;
                if (plan->previous)
                    render_cache::fill_space(*gpu, plan->current, {0, 0, float(sz.w), float(sz.h)},
                                             plan->previous->texture, plan->offset.first, plan->offset.second,
                                             float(sz.w), float(sz.h));
                std::array<render_cache::Strip, 4> strips{};
                for (size_t i = 0; i < strips.size(); ++i) {
                    if (i < plan->bands.size()) strips[i].rect = plan->bands[i];
                    else strips[i].end = true;
                }
                path.strip = true;
                // With the water frame changed the whole target gets part 3 below: the strips do not.
                render_cache::fill_ground_strips(*gpu, plan->current, strips, dpi, frame_water && !plan->water, fill);
                path.strip = false;
                if (plan->water) render_cache::fill_second_layer(*gpu, plan->current, fill);
                if (check) scroll_check(path, snapped, frame_water, plan->current);
                break;
            }
            default: break;
        }
    });
    if (auto target = layer.water_picture_prepare(
            *gpu, m.codes, uint32_t(m.width), uint32_t(m.height), flow_of(path.flow), terrain::Keying::Token,
            m.generation, true, path.clock_ms,
            origin
                ? key ^ ((uint64_t(uint32_t(origin->first)) << 32 | uint32_t(origin->second)) * 0x9E3779B97F4A7C15ull)
                : key,
            plan->current.size)) {
        // The water picture may be smaller than the screen: its pixels take their places from the quad.
        path.on_grid = false;
        render_cache::fill_ground_timed(*gpu, *target, fill);
        path.on_grid = true;
    }
    gpu_probe::point(Stage::gpu_ground_cache);
    shown(2);
    if (live_water) {
        frame_probe::time(Stage::water, [&] { shown(3); });
        gpu_probe::point(Stage::gpu_water);
    } else if (!frame_water) {
        shown(3);
    }
    layer.set_ground_shift(0, 0);
    return true;
}

terrain::TerrainLayer* art_layer(qm_art::QmArt* art, const Camera& c) {
    if (!art || !c.second_layout) return nullptr;
    auto& l = art->terrain_layer();
    return l ? &*l : nullptr;
}

}  // namespace

void plain_ground(const rules::map::TileMap& m, qm_art::QmArt* art, const Camera& g) {
    if (terrain::TerrainLayer* l = art_layer(art, g)) {
        if (shell::Gpu* gpu = sharp::gpu(); gpu && l->prepare(*gpu)) {
            const LayerPath path{m, *l, *gpu, map_anim_ms(), map_flow(m)};
            return on_ground_clips(*gpu, [&](const auto&) { path.quad(g, 0); });
        }
        return;
    }
    TerrainTextures tex;
    if (art) tex = [art](uint8_t code) { return art->terrain(code); };
    draw_terrain(m, tex, g);
}

namespace {

void ground_of(const rules::map::TileMap& m, qm_art::QmArt* art, const Camera& c, bool live) {
    if (terrain::TerrainLayer* l = art_layer(art, c)) {
        if (cached_ground(m, *l, c, live)) return;
    }
    if (c.flat()) return plain_ground(m, art, c);
    in_view(c, [&](const Camera& g) { ground(g, [&] { plain_ground(m, art, g); }); });
}

}  // namespace

void draw_ground(const rules::map::TileMap& m, qm_art::QmArt* art, const Camera& c, bool live) {
    stage(Stage::terrain, [&] { gpu_probe::timed(sharp::gpu(), [&] { ground_of(m, art, c, live); }); });
}

}  // namespace ui::world_view
