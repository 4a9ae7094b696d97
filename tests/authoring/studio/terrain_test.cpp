#include <gtest/gtest.h>

#include "opened.hpp"
#include "package_fixture.hpp"
#include "authoring/studio/workspace.hpp"

namespace {

using studio::Workspace;
using studio::history::Change;

using studio_test::opened;

std::uint8_t code(const Workspace& ws, std::uint32_t x, std::uint32_t y) {
    return ws.terrains[0].grid.codes[std::size_t(y) * ws.terrains[0].grid.width + x];
}

TEST(StudioTerrain, StrokeIsOneStepOverItsRectangle) {
    studio_test::Package pkg;
    Workspace ws = opened(pkg);
    ASSERT_EQ(ws.paint("main", {{2, 3}, {5, 3}, {-1, 0}, {50, 0}, {0, 99}}, 1), std::nullopt);
    ASSERT_EQ(ws.paint("main", {{2, 7}, {2, 3}}, 2), std::nullopt);
    ws.paint_end();
    ASSERT_EQ(ws.history.undo.size(), 1u);
    EXPECT_EQ(ws.history.undo[0].label, "paint main terrain");
    const auto& p = std::get<Change::Paint>(ws.history.undo[0].change.what);
    EXPECT_EQ((std::array{p.x, p.y, p.w, p.h}), (std::array<std::uint32_t, 4>{2, 3, 4, 5}));
    EXPECT_EQ(code(ws, 2, 3), 2);
    ASSERT_TRUE(ws.undo().value());
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 8; ++x) EXPECT_EQ(code(ws, x, y), 6) << x << "," << y;
}

TEST(StudioTerrain, PaintingAnotherMapEndsTheStroke) {
    studio_test::Package pkg;
    studio_test::put(pkg.dir / "maps/b/map.toml", "title = \"B\"\n");
    studio_test::put(pkg.dir / "maps/b/terrain.png", studio_test::grass_png());
    Workspace ws = opened(pkg);
    ASSERT_EQ(ws.paint("main", {{0, 0}}, 1), std::nullopt);
    ASSERT_EQ(ws.paint("b", {{0, 0}}, 1), std::nullopt);
    ws.paint_end();
    ASSERT_EQ(ws.history.undo.size(), 2u);
    EXPECT_EQ(ws.history.undo[1].label, "paint b terrain");
}

TEST(StudioTerrain, SavesOnlyPaintedPictures) {
    studio_test::Package pkg;
    Workspace ws = opened(pkg);
    ASSERT_TRUE(ws.open_terrain("main"));
    std::filesystem::remove(pkg.dir / "maps/main/terrain.png");
    EXPECT_EQ(ws.save_terrain(0), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(pkg.dir / "maps/main/terrain.png"));
    EXPECT_EQ(ws.save_terrain(3), "no open terrain 3");
    ASSERT_EQ(ws.paint("main", {{4, 4}}, 0), std::nullopt);
    EXPECT_TRUE(ws.any_dirty());
    EXPECT_EQ(ws.save_all(), std::nullopt);
    EXPECT_FALSE(ws.any_dirty());
    const std::string disk = studio_test::slurp(pkg.dir / "maps/main/terrain.png");
    auto grid = pack::terrain::decode(reinterpret_cast<const std::uint8_t*>(disk.data()), disk.size(),
                                      pack::terrain::Palette::defaults());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid.value().codes[4 * 50 + 4], 0);
}

TEST(StudioTerrain, OutsideChangeReloadsUnpaintedAndIsIgnoredPainted) {
    studio_test::Package pkg;
    Workspace ws = opened(pkg);
    ASSERT_TRUE(ws.open_terrain("main"));
    const auto own = studio_test::grass_png();
    EXPECT_FALSE(ws.on_disk_terrain("maps/main/terrain.png", {own.begin(), own.end()}).value());
    pack::terrain::TerrainGrid sand{std::vector<std::uint8_t>(2500, 10), 50, 50};
    const auto other = pack::terrain::encode(sand, pack::terrain::Palette::defaults());
    EXPECT_TRUE(ws.on_disk_terrain("maps/main/terrain.png", other).value());
    EXPECT_EQ(code(ws, 0, 0), 10);
    EXPECT_EQ(ws.history.undo.back().label, "outside change: maps/main/terrain.png");
    ASSERT_TRUE(ws.undo().value());
    EXPECT_EQ(code(ws, 0, 0), 6);
    EXPECT_TRUE(ws.any_dirty());
    EXPECT_FALSE(ws.on_disk_terrain("maps/main/terrain.png", {own.begin(), own.end()}).value());
    EXPECT_EQ(code(ws, 0, 0), 6);
}

TEST(StudioTerrain, PaletteSkipsNumbersAndBrokenMapsFail) {
    studio_test::Package pkg;
    studio_test::put(pkg.dir / "maps/main/map.toml", "[terrain_palette]\nroad = \"#010203\"\nmarsh = 5\n");
    Workspace ws = opened(pkg);
    const auto palette = ws.palette_of("main");
    ASSERT_TRUE(palette) << palette.error();
    EXPECT_EQ(palette.value().colours[4], (pack::terrain::Rgb{1, 2, 3}));
    EXPECT_EQ(palette.value().colours[8], pack::terrain::Palette::defaults().colours[8]);
    studio_test::put(pkg.dir / "maps/main/map.toml", "title = \n");
    EXPECT_FALSE(ws.open_terrain("main"));
}

}  // namespace
