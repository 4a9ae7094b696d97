// Reference pictures of the ground: a part of the 64 x 48 fixture map drawn
// through the terrain layer with the synthetic tiles and 32 water frames,
// cheap, blended, natural strong, with live water, in the holiday look with
// snow and ice, and close up with a winding road in the strong look; and the
// demo world's codes on a square grid.
// scripts/view25-references.sh rewrites them.
#include <gtest/gtest.h>

#include "support/reference_picture.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/ui/shell/gl_window.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/layers/terrain/terrain.hpp"
#include "ui/kit/layers/water/prefs.hpp"

namespace ui::terrain {
namespace {

constexpr uint32_t W = 256, H = 192;

std::string reference(const std::string& name) {
    return std::string(MORVEK_TEST_DATA) + "/ui/terrain/" + name + ".png";
}

TerrainLayer fixture_layer() {
    std::array<std::optional<qm::gfx::Image>, 16> grounds;
    for (uint8_t c = 0; c < 16; ++c) grounds[c] = morvek_test::map::framed(32, 32, morvek_test::map::code_colour(c));
    // Water frames: soft ripples that move with the frame.
    std::vector<qm::gfx::Image> water;
    for (uint32_t f = 0; f < 32; ++f) {
        qm::gfx::Image img = qm::gfx::blank(32, 32);
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 32; ++x) {
                uint8_t* p = img.rgba.data() + (size_t(y) * 32 + x) * 4;
                const uint8_t v = uint8_t(110 + ((x + y + f) % 8) * 6);
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        water.push_back(std::move(img));
    }
    return *TerrainLayer::create(std::move(grounds), FALLBACK_COLOURS, std::move(water));
}

class TerrainReference : public morvek_test::GlWindow<TerrainReference, W, H> {
protected:
    void prepare() override {
        window->begin_frame();
        window->gpu().clear({0, 0, 0, 1});
    }
    void finish() override {
        window->end_frame();
        GROUND_BLEND = true;
        NATURAL = NaturalGround::Off;
        water::LIVE.slot() = false;
        holiday::ON.slot() = holiday::MOD_RUNNING.slot() = holiday::CHEAP.slot() = false;
    }

    void expect(const std::vector<uint8_t>& codes, uint32_t w, uint32_t h, std::array<float, 4> view,
                const std::string& name) {
        shell::Gpu& gpu = window->gpu();
        static TerrainLayer layer = fixture_layer();
        DrawArgs a;
        a.codes = codes;
        a.w = w;
        a.h = h;
        a.dest = {0, 0, float(W), float(H)};
        a.view = view;
        a.cell_px = {32, 32};
        a.animate = true;
        a.clock_ms = 1234;
        a.mode = Keying::Content;
        a.pass_edge = 1;  // pass 0 with the border fog
        layer.draw(gpu, a);
        const shell::Image img = gpu.read_screen();
        EXPECT_EQ(gpu.take_error(), 0u);
        EXPECT_TRUE(morvek_test::matches_reference(reference(name), img));
    }

    void fixture(const std::string& name) {
        const auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
        const auto& t = g.world.tiles();
        // A 16 x 12 part at the map's top-left corner, 16 pixels a cell, with the border.
        expect(t.codes, uint32_t(t.width), uint32_t(t.height), {-2.5f, -2.5f, 13.5f, 9.5f}, name);
    }
};

TEST_F(TerrainReference, Cheap) {
    GROUND_BLEND = false;
    fixture("map_cheap");
}
TEST_F(TerrainReference, Blended) { fixture("map_blended"); }
TEST_F(TerrainReference, NaturalStrong) {
    NATURAL = NaturalGround::Strong;
    fixture("map_natural_strong");
}
TEST_F(TerrainReference, HolidaySnowAndIce) {
    holiday::ON.slot() = holiday::MOD_RUNNING.slot() = true;
    fixture("map_holiday");
}
TEST_F(TerrainReference, LiveWater) {
    water::LIVE.slot() = true;
    fixture("map_live_water");
}
// A road winds across sand dunes, clay and stony soil; at 24 pixels a cell the
// strong look narrows it to a worn path and keeps its broad square whole.
TEST_F(TerrainReference, NaturalStrongWithPaths) {
    NATURAL = NaturalGround::Strong;
    const auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    const auto& t = g.world.tiles();
    std::vector<uint8_t> codes = t.codes;
    const uint32_t w = uint32_t(t.width);
    const std::pair<uint32_t, uint32_t> road[] = {{17, 14}, {18, 14}, {19, 15}, {20, 16}, {21, 16}, {22, 16}, {23, 17},
                                                  {23, 18}, {24, 19}, {25, 19}, {26, 18}, {27, 18}, {25, 20}, {26, 20},
                                                  {27, 19}, {28, 18}, {28, 19}, {29, 18}, {20, 17}, {19, 18}, {19, 19}};
    for (uint32_t y = 13; y < 23; ++y)
        for (uint32_t x = 16; x < 31; ++x) codes[y * w + x] = uint8_t(10 + (x / 5 + y / 4) % 3);
    for (const auto& [x, y] : road) codes[y * w + x] = 4;
    expect(codes, w, uint32_t(t.height), {18.5f, 13.0f, 29.1666667f, 21.0f}, "map_paths");
}
TEST_F(TerrainReference, DemoWorldOnASquareGrid) {
    const auto g = morvek_test::map::demo_game();
    const auto& t = g.world.tiles();
    expect(t.codes, uint32_t(t.width), uint32_t(t.height),
           {-0.5f, -0.5f, float(t.width) - 0.5f, float(t.height) - 0.5f}, "demo_square");
}

}  // namespace
}  // namespace ui::terrain
