#include "ui/world_view/terrain_draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "diag/log.hpp"
#include "frame_probe/frame_probe.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/frame_state/screen.hpp"
#include "ui/qm_art/qm_art.hpp"
#include "ui/sharp/sprites.hpp"
#include "ui/view_modes.hpp"
#include "ui/world_view/ground.hpp"
#include "ui/world_view/probe.hpp"

namespace ui::world_view {

namespace {

constexpr std::array<std::array<uint8_t, 3>, 16> COLOURS{{{120, 170, 200},
                                                          {60, 110, 180},
                                                          {28, 60, 130},
                                                          {190, 70, 30},
                                                          {176, 150, 104},
                                                          {96, 146, 64},
                                                          {112, 160, 70},
                                                          {176, 170, 100},
                                                          {86, 112, 80},
                                                          {52, 70, 52},
                                                          {222, 204, 140},
                                                          {160, 116, 80},
                                                          {140, 132, 122},
                                                          {92, 66, 54},
                                                          {230, 234, 240},
                                                          {250, 250, 255}}};

bool finite(std::initializer_list<float> v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

}  // namespace

shell::Color surface_color(uint8_t code) {
    const auto& c = COLOURS[std::min<size_t>(code, 15)];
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
            out.push_back({{d.x + kx * c[1], d.y + ky * r[1], kx * c[2] + 0.6f, ky * r[2] + 0.6f}, {c[0], r[0], c[2], r[2]}});
    return out;
}

void draw_wrapped(const chrome::Texture& t, Rect dest, float sx, float sy, float sw, float sh) {
    for (const WrapPiece& p : wrapped_pieces(t.w, t.h, dest, sx, sy, sw, sh))
        sharp::draw(t.id, p.dest.x, p.dest.y, {1, 1, 1, 1}, sharp::DrawParams::sized(p.dest.w, p.dest.h, p.source));
}

CellRange terrain_cells(const rules::map::TileMap& m, const Camera& c) {
    const float h = c.pitch_rows();
    CellRange r;
    const double c0 = std::floor(double(c.origin.x) / c.scale - 1);
    const double r0 = std::floor(double(c.origin.y) / c.scale / h - 1);
    const double cols = std::trunc(double(c.viewport.w) / c.scale), rows = std::trunc(double(c.viewport.h) / (c.scale * h));
    r.c0 = std::max(saturate<int32_t>(c0), 0);
    r.c1 = std::min<int64_t>(m.width, int64_t(saturate<int32_t>(cols + c0 + 3)));
    r.r0 = std::max(saturate<int32_t>(r0), 0);
    r.r1 = std::min<int64_t>(m.height, int64_t(saturate<int32_t>(rows + r0 + 3)));
    return r;
}

void draw_terrain(const rules::map::TileMap& m, const TerrainTextures& textures, const Camera& c) {
    if (!(c.scale > 0) || !std::isfinite(c.scale)) return;
    const float h = c.pitch_rows();
    const float t = c.second_layout ? 22.0f : 27.712812f;
    const CellRange r = terrain_cells(m, c);
    std::array<bool, 16> seen{};
    for (int32_t y = r.r0; y < r.r1; ++y)
        for (int32_t x = r.c0; x < r.c1; ++x) seen[m.codes[m.index(x, y)] & 15] = true;
    for (uint8_t code = 0; code < 16; ++code) {
        if (!seen[code]) continue;
        const std::optional<chrome::Texture> tex = textures ? textures(code) : std::nullopt;
        const shell::Color colour = surface_color(code);
        for (int32_t y = r.r0; y < r.r1; ++y)
            for (int32_t x = r.c0; x < r.c1; ++x) {
                if ((m.codes[m.index(x, y)] & 15) != code) continue;
                const auto centre = rules::map::center(m.grid, x, y);
                const float px = c.area.x + c.scale * centre.first - c.origin.x - c.scale / 2;
                const float py = c.area.y + c.scale * centre.second - c.origin.y - c.scale * h / 2;
                if (tex) draw_wrapped(*tex, {px, py, c.scale, c.scale * h}, centre.first * 32, centre.second * 32, 32, t);
                else chrome::fill({px, py, c.scale + 0.5f, c.scale * h + 0.5f}, colour);
            }
    }
}

std::optional<std::pair<int32_t, int32_t>> snapped_origin(const Camera& c, float dpi) {
    if (!c.flat()) return std::nullopt;
    return std::pair{saturate<int32_t>(std::round(double(c.origin.x) * dpi)),
                     saturate<int32_t>(std::round(double(c.origin.y) * dpi))};
}

std::string ground_step_line(const std::string& step, std::optional<std::pair<int32_t, int32_t>> origin) {
    std::string o = origin ? "Some((" + std::to_string(origin->first) + ", " + std::to_string(origin->second) + "))"
                           : "None";
    return "ground step " + step + " origin " + o;
}

namespace {

// The shader ground in flat drawing points of the camera (part 0: land,
// water and edge mist in one pass).
void layer_ground(const rules::map::TileMap& m, terrain::TerrainLayer& layer, const Camera& g) {
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu || !layer.prepare(*gpu)) return;
    const float h = g.pitch_rows();
    float ox = g.origin.x / g.scale, oy = g.origin.y / g.scale;
    float px = ox + g.viewport.w / g.scale, py = oy + g.viewport.h / g.scale;
    if (!EXTEND_EDGE) {
        ox = std::max(ox, -0.5f), oy = std::max(oy, -0.5f * h);
        px = std::min(px, float(m.width) - 0.5f), py = std::min(py, (float(m.height) - 0.5f) * h);
    }
    if (!(oy < py) || !(px > ox)) return;
    terrain::DrawArgs a;
    a.codes = m.codes;
    a.w = uint32_t(m.width), a.h = uint32_t(m.height);
    a.dest = {ox * g.scale - g.origin.x + g.area.x, oy * g.scale - g.origin.y + g.area.y, (px - ox) * g.scale,
              (py - oy) * g.scale};
    a.view = {ox, oy / h, px, py / h};
    a.cell_px = {32, h * 32};
    a.pass_edge = uint16_t(EXTEND_EDGE ? 1 : 0);
    a.token = m.generation;
    frame_probe::terrain(a.dest.w, a.dest.h);
    layer.draw(*gpu, a);
}

}  // namespace

void plain_ground(const rules::map::TileMap& m, qm_art::QmArt* art, const Camera& g) {
    if (art && g.second_layout) {
        // The art builds its layer on first use; drawing it changes only its GPU side.
        if (auto& l = const_cast<std::optional<terrain::TerrainLayer>&>(art->terrain_layer())) return layer_ground(m, *l, g);
    }
    TerrainTextures tex;
    if (art) tex = [art](uint8_t code) { return art->terrain(code); };
    draw_terrain(m, tex, g);
}

void draw_ground(const rules::map::TileMap& m, qm_art::QmArt* art, const Camera& c, bool live) {
    // The screen-sized ground cache of the terrain layer is not driven yet:
    // every view draws the whole ground each frame.
    (void)live;
    stage(STAGE_TERRAIN, [&] {
        if (c.flat()) return plain_ground(m, art, c);
        in_view(c, [&](const Camera& g) { ground(g, [&] { plain_ground(m, art, g); }); });
    });
}

}  // namespace ui::world_view
