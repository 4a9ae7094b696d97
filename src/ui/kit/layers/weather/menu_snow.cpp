#include "ui/kit/layers/weather/menu_snow.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>

#include "ui/kit/draw/effects/material.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/layers/weather/weather.hpp"

namespace ui::weather {

namespace {

// The shader's first two flake layers (the menu draws at most two): cell
// size, velocity, radius, density per snow level, hash offsets, sway.
struct FlakeLayer {
    float s, vx, vy, r, density, seed, o, o2x, o2y, sway;
};
constexpr FlakeLayer LAYERS[2] = {{48, -30, 45, 2.6f, 0.5f, 0, 3.1f, 41.3f + 3.1f, 17.7f + 3.1f, 4},
                                  {32, -20, 30, 1.7f, 0.6f, 11, 11.0f + 3.1f, 41.3f + (11.0f + 3.1f),
                                   17.7f + (11.0f + 3.1f), 3}};
// The phase runs over [0, 32) seconds.
constexpr float PHASES = 32;
constexpr int32_t TILE = 4;
constexpr float W = 0.19634954f;

struct Baked {
    uint64_t gpu = 0;
    float w = 0, h = 0;
    std::optional<MenuCells> cells;
};
constinit local::Local<std::optional<Baked>> BAKED{[] { return std::optional<Baked>(); }};
constinit local::Local<effects::MaterialSlot> CELLS_MATERIAL{[] { return effects::MaterialSlot(); }};
constinit local::Local<effects::MaterialSlot> VEIL_MATERIAL{[] { return effects::MaterialSlot(); }};
constinit local::Local<effects::MaterialSlot> FLAKES_MATERIAL{[] { return effects::MaterialSlot(); }};

std::optional<MenuCells> bake(shell::Gpu& g, float w, float h, const std::function<void()>& restore) {
    MenuCells c = menu_cell_grids(w, h);
    const uint32_t tw = c.picture.w, th = c.picture.h;
    if (!tw || !th || tw > g.max_texture_size() || th > g.max_texture_size()) return std::nullopt;
    shell::MaterialDesc d;
    d.name = "menu snow cells";
    d.vertex = std::string(vertex_text());
    d.fragment = menu_cells_text();
    using T = shell::UniformType;
    d.uniforms = {{"Origin", T::Vec2}, {"Seed", T::Float}, {"O", T::Float}, {"O2", T::Vec2}};
    d.blend = std::nullopt;
    const auto m = effects::material(CELLS_MATERIAL, g, d, "weather: the menu snow's cells do not compile: ");
    if (!m) return std::nullopt;
    const shell::RenderTarget target = g.create_render_target(tw, th, shell::Filter::Nearest);
    const auto scissor = g.scissor();
    const shell::MaterialId before = g.material();
    g.flush();
    g.set_scissor(std::nullopt);
    g.set_camera(shell::Camera2D::from_rect({0, 0, float(tw), float(th)}, target.id));
    g.set_material(*m);
    for (size_t l = 0; l < 2; ++l) {
        const CellGrid& grid = c.grid[l];
        const FlakeLayer& L = LAYERS[l];
        g.set_uniform(*m, "Origin", shell::Vec2{float(grid.x0), float(grid.y0 - grid.row)});
        g.set_uniform(*m, "Seed", L.seed);
        g.set_uniform(*m, "O", L.o);
        g.set_uniform(*m, "O2", shell::Vec2{L.o2x, L.o2y});
        g.draw_quad({{0, float(grid.row), float(grid.nx), float(grid.ny)}, {}, 0, {1, 1, 1, 1}});
        g.flush();
    }
    c.picture = g.read_target(target);
    g.set_material(before);
    restore();
    g.set_scissor(scissor);
    g.delete_render_target(target);
    // A backend that keeps no pixels reads back nothing but zeros.
    if (c.picture.w != tw || c.picture.h != th ||
        std::all_of(c.picture.rgba.begin(), c.picture.rgba.end(), [](uint8_t v) { return v == 0; }))
        return std::nullopt;
    return c;
}

const MenuCells* cells_for(shell::Gpu& g, float w, float h, const std::function<void()>& restore) {
    auto& slot = BAKED.slot();
    if (!slot || slot->gpu != g.instance() || slot->w != w || slot->h != h)
        slot = Baked{g.instance(), w, h, bake(g, w, h, restore)};
    return slot->cells ? &*slot->cells : nullptr;
}

void draw_veil(shell::Gpu& g, const std::vector<shell::Rect>& parts, float snow) {
    if (parts.empty()) return;
    shell::MaterialDesc d;
    d.name = "menu snow veil";
    d.vertex = std::string(vertex_text());
    d.fragment = menu_veil_text();
    using T = shell::UniformType;
    d.uniforms = {{"Snow", T::Float}, {"Tint", T::Vec3}};
    const auto m = effects::material(VEIL_MATERIAL, g, d, "weather: the menu snow's veil does not compile: ");
    if (!m) return;
    const shell::MaterialId before = g.material();
    g.set_material(*m);
    g.set_uniform(*m, "Snow", snow);
    g.set_uniform(*m, "Tint", shell::Vec3{1, 1, 1});
    for (const shell::Rect& r : parts) g.draw_quad({r, {}, 0, {1, 1, 1, 1}});
    g.set_material(before);
}

// The tiles that name their flakes, under the weather pass's scissor and
// uniforms; false when the material does not build.
bool draw_named(shell::Gpu& g, const Draw& d, const std::vector<FlakeQuad>& quads) {
    shell::MaterialDesc desc;
    desc.name = "menu snow flakes";
    desc.vertex = menu_flakes_vertex_text();
    desc.fragment = menu_flakes_text();
    using T = shell::UniformType;
    desc.uniforms = {{"MapSize", T::Vec2}, {"Snow", T::Float}, {"Ash", T::Float}, {"Layers", T::Float},
                     {"Phase", T::Float},  {"Zoom", T::Float}, {"Tint", T::Vec3}, {"Dark", T::Float}};
    const auto m = effects::material(FLAKES_MATERIAL, g, desc, "weather: the menu snow's flakes do not compile: ");
    if (!m) return false;
    if (quads.empty()) return true;
    const auto area = scissor_of(d);
    if (!area) return true;
    const auto scissor = g.scissor();
    if (*area && d.cut) g.set_scissor(scissor_rect(**area, d.pixels));
    const shell::MaterialId before = g.material();
    g.set_material(*m);
    g.set_uniform(*m, "MapSize", shell::Vec2{d.map_size[0], d.map_size[1]});
    g.set_uniform(*m, "Snow", d.levels.v[SNOW]);
    g.set_uniform(*m, "Ash", d.levels.v[ASH]);
    g.set_uniform(*m, "Layers", d.layers);
    g.set_uniform(*m, "Phase", d.phase);
    g.set_uniform(*m, "Zoom", d.zoom);
    g.set_uniform(*m, "Tint", shell::Vec3{d.tint[0], d.tint[1], d.tint[2]});
    g.set_uniform(*m, "Dark", 0.0f);
    for (const FlakeQuad& q : quads)
        g.draw_quad_with_normal({q.rect, {}, 0, {1, 1, 1, 1}}, {q.cells[0], q.cells[1], q.cells[2], q.cells[3]});
    g.set_material(before);
    g.set_scissor(scissor);
    return true;
}

float menu_snow_level(bool phone) { return phone ? 0.2f : 0.3f; }

}  // namespace

MenuCells menu_cell_grids(float w, float h) {
    MenuCells c;
    int32_t row = 0, width = 0;
    for (size_t l = 0; l < 2; ++l) {
        const FlakeLayer& L = LAYERS[l];
        // Every cell a pixel visits over the phase's range, two more a side.
        const float dx = -L.vx * PHASES, dy = -L.vy * PHASES;
        CellGrid& g = c.grid[l];
        g.x0 = int32_t(std::floor(std::min(0.0f, dx) / L.s)) - 2;
        g.y0 = int32_t(std::floor(std::min(0.0f, dy) / L.s)) - 2;
        g.nx = int32_t(std::floor((w + std::max(0.0f, dx)) / L.s)) + 3 - g.x0;
        g.ny = int32_t(std::floor((h + std::max(0.0f, dy)) / L.s)) + 3 - g.y0;
        g.row = row;
        row += g.ny, width = std::max(width, g.nx);
    }
    c.picture = {uint32_t(width), uint32_t(row), {}};
    return c;
}

namespace {

// The flakes that can reach a tile, by layer; crowded past four of a layer
// or with a cell that does not pack.
struct TileFlakes {
    std::array<std::array<int32_t, 4>, 2> cells{};
    std::array<uint8_t, 2> n{};
    bool marked = false, crowded = false;
    void add(int l, int32_t cx, int32_t cy) {
        marked = true;
        const size_t k = size_t(l);
        if (std::abs(cx) >= 2048 || std::abs(cy) >= 2048 || n[k] == 4) crowded = true;
        else cells[k][n[k]++] = cx * 4096 + cy;
    }
};

// The two cells a layer a run of tiles names, none when more reach it.
std::optional<std::array<float, 4>> named_cells(std::span<const TileFlakes> run) {
    std::array<float, 4> out{NO_CELL, NO_CELL, NO_CELL, NO_CELL};
    for (const TileFlakes& t : run) {
        if (t.crowded) return std::nullopt;
        for (size_t l = 0; l < 2; ++l)
            for (size_t i = 0; i < t.n[l]; ++i) {
                const float c = float(t.cells[l][i]);
                float* slot = &out[2 * l];
                if (slot[0] == c || slot[1] == c) continue;
                if (slot[1] != NO_CELL) return std::nullopt;
                slot[slot[0] == NO_CELL ? 0 : 1] = c;
            }
    }
    return out;
}

}  // namespace

MenuParts menu_parts(const MenuCells& c, int layers, float snow, float phase, float w, float h) {
    MenuParts out;
    const int32_t gw = int32_t(std::ceil(w / TILE)), gh = int32_t(std::ceil(h / TILE));
    if (gw <= 0 || gh <= 0) return out;
    std::vector<TileFlakes> mark(size_t(gw) * size_t(gh));
    const uint32_t pw = c.picture.w;
    const bool whole = c.picture.rgba.size() == size_t(pw) * c.picture.h * 4;
    // The flake shader draws no snow at 0.01 or below.
    if (!(snow > 0.01f)) layers = 0;
    for (int l = 0; l < std::min(layers, 2) && whole; ++l) {
        const FlakeLayer& L = LAYERS[l];
        const CellGrid& g = c.grid[size_t(l)];
        const float density = L.density * snow, ox = L.vx * phase, oy = L.vy * phase;
        const int32_t cx0 = std::max(int32_t(std::floor(-ox / L.s)) - 1, g.x0);
        const int32_t cx1 = std::min(int32_t(std::floor((w - ox) / L.s)) + 1, g.x0 + g.nx - 1);
        const int32_t cy0 = std::max(int32_t(std::floor(-oy / L.s)) - 1, g.y0);
        const int32_t cy1 = std::min(int32_t(std::floor((h - oy) / L.s)) + 1, g.y0 + g.ny - 1);
        // The centre is known to an eighth of a bit; the flake's edge, the
        // pixel's centre and the sway's last bits take a pixel more.
        const float reach = 1.25f * L.r + 0.7f * L.s / 255 + 1.5f;
        for (int32_t cy = cy0; cy <= cy1; ++cy)
            for (int32_t cx = cx0; cx <= cx1; ++cx) {
                const uint8_t* p = c.picture.pixel(uint32_t(cx - g.x0), uint32_t(g.row + cy - g.y0));
                const float hv = float(p[0] * 256 + p[1]) / 65535;
                if (hv > density + 1e-4f) continue;
                const float x = (float(cx) + 0.15f + 0.7f * p[2] / 255.0f) * L.s +
                                float(std::sin(double(16 * W * phase + hv * 40))) * L.sway + ox;
                const float y = (float(cy) + 0.15f + 0.7f * p[3] / 255.0f) * L.s + oy;
                const int32_t tx0 = std::max(int32_t(std::floor((x - reach) / TILE)), 0);
                const int32_t tx1 = std::min(int32_t(std::floor((x + reach) / TILE)), gw - 1);
                const int32_t ty0 = std::max(int32_t(std::floor((y - reach) / TILE)), 0);
                const int32_t ty1 = std::min(int32_t(std::floor((y + reach) / TILE)), gh - 1);
                for (int32_t ty = ty0; ty <= ty1; ++ty)
                    for (int32_t tx = tx0; tx <= tx1; ++tx) mark[size_t(ty) * size_t(gw) + size_t(tx)].add(l, cx, cy);
            }
    }
    // Runs of like tiles a row, clipped to the screen. The flake shaders
    // draw them as they are: their pixels' positions come out of the quad's
    // corners, to the last bit. The backdrop's copy under them, which a bit
    // does not move, takes a run under one of the same span in the row above
    // into one. The flake shader takes the screen for its map, whose last
    // pixel centres lie outside it, so the veil leaves the last column and
    // row bare as that shader does.
    const float vw = std::ceil(w - 1), vh = std::ceil(h - 1);
    struct Open {
        int32_t tx0, tx1;
        size_t at;
    };
    std::vector<Open> above, here;
    for (int32_t ty = 0; ty < gh; ++ty) {
        const float y = float(ty * TILE), y1 = std::min(float(ty * TILE + TILE), h);
        const TileFlakes* row = mark.data() + size_t(ty) * size_t(gw);
        here.clear();
        for (int32_t tx = 0; tx < gw;) {
            const bool v = row[tx].marked;
            int32_t end = tx + 1;
            while (end < gw && row[end].marked == v) ++end;
            const float x = float(tx * TILE), x1 = std::min(float(end * TILE), w);
            if (v) {
                const shell::Rect r{x, y, x1 - x, y1 - y};
                if (const auto cells = named_cells({row + tx, size_t(end - tx)})) out.named.push_back({r, *cells});
                else out.crowded.push_back(r);
                const auto same = std::find_if(above.begin(), above.end(),
                                               [&](const Open& o) { return o.tx0 == tx && o.tx1 == end; });
                if (same != above.end()) {
                    out.flakes[same->at].h = y1 - out.flakes[same->at].y;
                    here.push_back(*same);
                } else {
                    here.push_back({tx, end, out.flakes.size()});
                    out.flakes.push_back(r);
                }
            } else if (std::min(x1, vw) > x && std::min(y1, vh) > y) {
                out.rest.push_back({x, y, std::min(x1, vw) - x, std::min(y1, vh) - y});
            }
            tx = end;
        }
        std::swap(above, here);
    }
    return out;
}

void draw_menu_veil(bool phone, float w, float h) {
    shell::Shell* s = shell::active();
    const float vw = std::ceil(w - 1), vh = std::ceil(h - 1);
    if (!s || !(vw > 0) || !(vh > 0)) return;
    draw_veil(s->gpu(), {{0, 0, vw, vh}}, menu_snow_level(phone));
}

void draw_menu_snow(bool phone, float w, float h, double t, const std::function<void()>& restore,
                    const MenuBackdrop& backdrop) {
    if (!(w >= 1) || !(h >= 1) || !std::isfinite(t)) return;
    shell::Shell* s = shell::active();
    if (!s) return;
    Draw d;
    d.hom = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    d.map_size = {w, h};
    d.screen = {0, 0, w, h};
    const Box all{0, 0, int32_t(std::ceil(w)), int32_t(std::ceil(h))};
    d.visible = all;
    d.boxes[0] = all;
    d.levels.v[SNOW] = menu_snow_level(phone);
    d.phase = float(std::fmod(t, 32.0));
    if (d.phase < 0) d.phase += 32;
    d.layers = phone ? 1.0f : 2.0f;
    d.zoom = 1;
    d.sun = 0;
    d.row_height = 1;
    d.menu = true;
    if (restore) {
        if (const MenuCells* c = cells_for(s->gpu(), w, h, restore)) {
            MenuParts parts = menu_parts(*c, int(d.layers), d.levels.v[SNOW], d.phase, w, h);
            if (!backdrop || !backdrop(&parts.flakes)) draw_veil(s->gpu(), parts.rest, d.levels.v[SNOW]);
            if (parts.flakes.empty()) return;
            // Without its material every run takes the weather pass.
            d.parts = std::move(parts.crowded);
            if (!draw_named(s->gpu(), d, parts.named))
                for (const FlakeQuad& q : parts.named) d.parts.push_back(q.rect);
            if (!d.parts.empty()) draw(s->gpu(), d);
            return;
        }
    }
    if (backdrop) backdrop(nullptr);
    draw(s->gpu(), d);
}

}  // namespace ui::weather
