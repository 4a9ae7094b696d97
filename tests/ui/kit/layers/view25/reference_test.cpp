// Reference pictures of the tilted map: the demo world and a 64 x 48 map laid
// out through the camera by a test drawing (cells coloured by their code, a
// standing card per location, the cards under the sprite fog), flat and bent
// down at pitch 55; and a sheet of pixel art magnified 3x, sharp and plain.
// scripts/view25-references.sh rewrites them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "support/ui/shell/gl_window.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "support/reference_picture.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/textures/textures.hpp"
#include "ui/kit/draw/sprite_fog/sprite_fog.hpp"
#include "ui/kit/layers/view25/camera.hpp"
#include "ui/kit/layers/view25/screen.hpp"

namespace ui::view25 {
namespace {

constexpr uint32_t W = 256, H = 192;
constexpr Rect VIEWPORT{0, 0, float(W), float(H)};

std::string reference(const std::string& name) { return std::string(MORVEK_TEST_DATA) + "/ui/view25/" + name + ".png"; }

struct Ground {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> codes;
    // Tile and size of each location.
    std::vector<std::pair<std::array<int32_t, 2>, std::array<int32_t, 2>>> locations;
    Vec2 focus;
};

Ground of(const rules::playthrough::Game& g) {
    Ground out;
    const auto& tiles = g.world.tiles();
    out.width = tiles.width;
    out.height = tiles.height;
    out.codes = tiles.codes;
    for (const auto& l : g.world.locations) out.locations.push_back({l.tile, l.size});
    out.focus = {float(out.width) / 2, float(out.height) / 2};
    return out;
}

// Clip space to screen pixels; none behind the eye.
std::optional<Vec2> on_screen(const Mat4& m, Vec3 p) {
    const shell::Vec4 c = m * shell::Vec4{p.x, p.y, p.z, 1};
    if (!(c.w > 0.01f)) return std::nullopt;
    return Vec2{VIEWPORT.w * (c.x / c.w + 1) / 2, VIEWPORT.h * (1 - c.y / c.w) / 2};
}

Vec3 place(const TiltCamera& cam, float x, float y) { return cam.bend ? cam.bend->point(x, y) : Vec3{x, 0, y}; }

float depth(const Mat4& m, Vec3 p) { return (m * shell::Vec4{p.x, p.y, p.z, 1}).w; }

void draw_ground(shell::Gpu& gpu, const TiltCamera& cam, const Ground& g) {
    const Mat4 m = cam.view_proj(VIEWPORT);
    struct Cell {
        float depth;
        int32_t x, y;
    };
    std::vector<Cell> cells;
    for (int32_t y = 0; y < g.height; ++y)
        for (int32_t x = 0; x < g.width; ++x)
            cells.push_back({depth(m, place(cam, float(x) + 0.5f, float(y) + 0.5f)), x, y});
    // Far cells first.
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.depth > b.depth; });
    std::vector<shell::Vertex> verts;
    std::vector<uint16_t> idx;
    auto flush = [&] {
        if (!idx.empty()) gpu.draw_mesh(verts, idx, 0);
        verts.clear();
        idx.clear();
    };
    for (const Cell& c : cells) {
        const float x = float(c.x), y = float(c.y);
        const Vec2 corners[4] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
        std::array<Vec2, 4> s;
        bool seen = true;
        for (int i = 0; i < 4 && seen; ++i) {
            const auto p = on_screen(m, place(cam, corners[i].x, corners[i].y));
            if (p) s[size_t(i)] = *p;
            else seen = false;
        }
        if (!seen) continue;
        const auto col = morvek_test::map::code_colour(g.codes[size_t(c.y) * size_t(g.width) + size_t(c.x)]);
        const auto base = uint16_t(verts.size());
        for (const Vec2& p : s) verts.push_back({{p.x, p.y, 0}, {0, 0}, {col[0], col[1], col[2], 255}, {}});
        for (const uint16_t i : shell::QUAD_INDICES) idx.push_back(uint16_t(base + i));
        if (verts.size() > 8000) flush();
    }
    flush();
}

// A standing card per location, through the sharp drawing under the sprite fog.
void draw_cards(shell::Gpu& gpu, const TiltCamera& cam, const Ground& g, shell::TextureId card) {
    const Mat4 m = cam.view_proj(VIEWPORT);
    const auto table = sprite_fog::STATE.slot().table();
    std::vector<std::pair<float, size_t>> order;
    for (size_t i = 0; i < g.locations.size(); ++i) {
        const auto& [tile, size] = g.locations[i];
        order.push_back({depth(m, place(cam, float(tile[0]) + 0.5f, float(tile[1]) + 0.5f)), i});
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    sharp::session([&] {
        for (const auto& [d, i] : order) {
            const auto& [tile, size] = g.locations[i];
            const Vec3 foot = place(cam, float(tile[0]) + 0.5f, float(tile[1]) + 0.5f);
            const float ppu = 8.0f / float(std::max(1, size[0]));
            const Mat4 model = Billboards::of(ppu, cam.pitch, cam.yaw, 1).at(foot, {8, 24}, {8, 12});
            const Vec2 corners[4] = {{0, 0}, {16, 0}, {16, 24}, {0, 24}};
            const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            sharp::Mesh mesh;
            mesh.texture = card;
            bool seen = true;
            std::array<Vec2, 4> s;
            for (int k = 0; k < 4 && seen; ++k) {
                const shell::Vec4 w = model * shell::Vec4{corners[k].x, corners[k].y, 0, 1};
                const auto p = on_screen(m, {w.x, w.y, w.z});
                if (p) s[size_t(k)] = *p;
                else seen = false;
            }
            if (!seen) continue;
            for (int k = 0; k < 4; ++k)
                mesh.vertices.push_back(
                    {{s[size_t(k)].x, s[size_t(k)].y, 0}, {uvs[k].x, uvs[k].y}, {255, 255, 255, 255}, {}});
            mesh.indices.assign(std::begin(shell::QUAD_INDICES), std::end(shell::QUAD_INDICES));
            const float scale = std::hypot(s[1].x - s[0].x, s[1].y - s[0].y) / 16;
            // A card on a fully hidden cell is not drawn; one in the fading band fades.
            const auto cell = table ? table->at(tile[0], tile[1], true) : std::nullopt;
            if (table && !cell) continue;
            sharp::with_fog_cell(cell, [&] { sharp::draw_mesh_sharp(gpu, mesh, scale, scale); });
        }
    });
}

class View25Reference : public morvek_test::GlWindow<View25Reference, W, H> {
protected:
    void prepare() override {
        textures::SIZES.slot() = {};
        sprite_fog::STATE.slot() = {};
    }

    void expect_world(const Ground& g, const std::string& name) {
        morvek_test::map::SyntheticArt art;
        const qm::gfx::Image card_picture = morvek_test::map::framed(16, 24, {230, 200, 90, 255});
        for (const FarGround style : {FarGround::Down}) {
            for (const bool bent : {false, true}) {
                window->begin_frame();
                shell::Gpu& gpu = window->gpu();
                const shell::TextureId card = gpu.create_texture(
                    16, 24, {card_picture.rgba.data(), card_picture.rgba.size()}, shell::Filter::Linear);
                TiltCamera cam =
                    TiltCamera::first_person(VIEWPORT, style, {3, 3, 1, 55, 55}, g.focus.x, g.focus.y, 3.5f, 20);
                if (!bent) cam.bend.reset();
                // The fog lifts within 14 cells of the focus.
                sprite_fog::STATE.slot().sync(gpu, g.width, g.height, true, 1, true, [&](int32_t x, int32_t y) {
                    const float d = std::hypot(float(x) + 0.5f - g.focus.x, float(y) + 0.5f - g.focus.y);
                    return std::clamp((d - 10) / 4, 0.0f, 1.0f);
                });
                gpu.clear({0.55f, 0.7f, 0.85f, 1});
                draw_ground(gpu, cam, g);
                draw_cards(gpu, cam, g, card);
                const shell::Image img = gpu.read_screen();
                gpu.delete_texture(card);
                window->end_frame();
                const std::string file = name + (bent ? "_down" : "_flat");
                bool wrote = false;
                EXPECT_TRUE(morvek_test::matches_reference(reference(file), img, &wrote)) << file;
            }
        }
    }
};

TEST_F(View25Reference, TheDemoWorldThroughTheCamera) { expect_world(of(morvek_test::map::demo_game()), "demo"); }

TEST_F(View25Reference, ASquareMapThroughTheCamera) {
    expect_world(of(morvek_test::map::map_game(morvek_test::map::square_map(64, 48))), "map_64x48");
}

TEST_F(View25Reference, PixelArtMagnifiedSharpAndPlain) {
    window->begin_frame();
    shell::Gpu& gpu = window->gpu();
    // 16 x 16 pixel art: a checker with a diagonal and a frame.
    std::vector<uint8_t> px;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            const bool dark = ((x / 2 + y / 2) % 2) == 0, line = x == y || x + y == 15, edge = x == 0 || y == 0;
            const uint8_t c[4] = {uint8_t(line   ? 230
                                          : dark ? 40
                                                 : 200),
                                  uint8_t(line   ? 60
                                          : dark ? 90
                                                 : 180),
                                  uint8_t(edge   ? 250
                                          : dark ? 60
                                                 : 120),
                                  255};
            px.insert(px.end(), c, c + 4);
        }
    const shell::TextureId t = gpu.create_texture(16, 16, px, shell::Filter::Linear);
    gpu.clear({0, 0, 0, 1});
    sharp::session([&] { sharp::draw(t, 8, 8, {1, 1, 1, 1}, sharp::DrawParams::sized(48, 48)); });
    sharp::session([&] { sharp::draw(t, 64.5f, 8.25f, {1, 1, 1, 1}, sharp::DrawParams::sized(53, 53)); });
    gpu.set_material(0);
    gpu.draw_quad({{136, 8, 48, 48}, {}, t, {1, 1, 1, 1}});
    gpu.draw_quad({{192.5f, 8.25f, 53, 53}, {}, t, {1, 1, 1, 1}});
    const shell::Image img = gpu.read_screen();
    gpu.delete_texture(t);
    window->end_frame();
    EXPECT_TRUE(morvek_test::matches_reference(reference("sheet_3x"), img));
}

}  // namespace
}  // namespace ui::view25
