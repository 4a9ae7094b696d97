// Brush geometry, the scatter, burning, the water test, and the commit
// that makes a brush's paints and edits one undo step or nothing.
#include <gtest/gtest.h>

#include "authoring/studio/brush/stroke.hpp"
#include "authoring/studio/map/map_view.hpp"
#include "core/digest/sha256.hpp"
#include "map_fixture.hpp"

namespace {

using namespace studio_map_test;
using studio::brush::Cell;

TEST(StudioBrush, LinesFootprintsAndHillsFollowTheTables) {
    for (const toml_doc::Value c : table("line_cells").elements()) {
        const auto e = ints_of(c.find("ends").value());
        EXPECT_EQ(studio::brush::line_cells(e[0], e[1], e[2], e[3]), cells_of(c.find("cells").value()))
            << e[0] << "," << e[1] << " to " << e[2] << "," << e[3];
    }
    for (const toml_doc::Value c : table("round_footprints").elements()) {
        const auto size = std::uint32_t(int_of(c.find("size").value()));
        EXPECT_EQ(studio::brush::footprint(5, 5, size, true), cells_of(c.find("cells").value())) << size;
    }
    for (const toml_doc::Value c : table("hill_centre").elements()) {
        const auto v = ints_of(c);
        EXPECT_EQ(studio::brush::hill_centre(v[0], v[1], std::uint32_t(v[2])), (Cell{v[3], v[4]})) << "size " << v[2];
    }
    EXPECT_EQ(studio::brush::footprint(5, 5, 3, false),
              (std::vector<Cell>{{4, 4}, {5, 4}, {6, 4}, {4, 5}, {5, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}}));
    EXPECT_EQ(studio::brush::footprint(5, 5, 1, true), (std::vector<Cell>{{5, 5}}));
    EXPECT_EQ(studio::brush::footprint(5, 5, 0, false), (std::vector<Cell>{{5, 5}}));
    // A far cell clamps to 32 bits: the line does not wrap round.
    const auto far = studio::brush::line_cells(std::int64_t(1) << 40, 0, (std::int64_t(1) << 40) + 5, 0);
    EXPECT_EQ(far, (std::vector<Cell>{{INT32_MAX, 0}}));
}

TEST(StudioBrush, StrokesListEachCellOnce) {
    const auto cells = studio::brush::stroke(0, 0, 4, 0, 3, false);
    EXPECT_EQ(cells.size(), 7u * 3u);  // columns -1..5, rows -1..1
    EXPECT_EQ(cells.front(), (Cell{-1, -1}));
    EXPECT_EQ(std::set<Cell>(cells.begin(), cells.end()).size(), cells.size());
    // Each footprint's new cells in its own order, in line order.
    EXPECT_EQ((std::vector<Cell>(cells.begin() + 9, cells.begin() + 12)), (std::vector<Cell>{{2, -1}, {2, 0}, {2, 1}}));
}

TEST(StudioBrush, ScatterMatchesTheComputedTable) {
    std::vector<Cell> square;
    for (std::int64_t y = 0; y < 10; ++y)
        for (std::int64_t x = 0; x < 10; ++x) square.emplace_back(x, y);
    EXPECT_EQ(studio::brush::scatter(square, 30, 1), cells_of(table("scatter_seed1_density30")));
    EXPECT_TRUE(studio::brush::scatter(square, 0, 1).empty());
    EXPECT_EQ(studio::brush::scatter(square, 250, 9), square);
    EXPECT_NE(studio::brush::scatter(square, 30, 2), studio::brush::scatter(square, 30, 1));
}

TEST(StudioBrush, BurningScorchesOnlyBurnableGround) {
    std::vector<std::uint8_t> codes(16);
    for (std::uint8_t i = 0; i < 16; ++i) codes[i] = i;
    const auto burnt = ints_of(table("burnt"));
    std::vector<std::int64_t> after(codes.begin(), codes.end());
    for (const auto& [x, y, code] : studio::brush::burn_cells(codes, 4)) {
        after[std::size_t(y * 4 + x)] = code;
        EXPECT_NE(codes[std::size_t(y * 4 + x)], 13);
    }
    EXPECT_EQ(after, burnt);
    EXPECT_TRUE(studio::brush::burn_cells(codes, 0).empty());
    EXPECT_TRUE(studio::brush::burn_cells({}, 4).empty());
}

TEST(StudioBrush, WaterIsJudgedByTheLastBuild) {
    studio::map::MapView view;
    const std::vector<Cell> cells{{0, 5}, {2, 5}, {3, 5}, {-1, 5}, {60, 5}};
    EXPECT_EQ(studio::brush::split_water(view, cells).first, cells);  // before the first build: all land
    view.show("coast");
    view.install("coast", compiled(small(), "coast"));
    const auto [land, water] = studio::brush::split_water(view, cells);
    EXPECT_EQ(land, (std::vector<Cell>{{3, 5}, {-1, 5}, {60, 5}}));
    EXPECT_EQ(water, (std::vector<Cell>{{0, 5}, {2, 5}}));
}

TEST(StudioBrush, TheCachedRowIndexFollowsEdits) {
    Copy pkg("pkg_small");
    const std::string map = "maps/coast/map.toml";
    const auto first = pkg.ws.object_index(map).value();
    EXPECT_EQ(first->at({3, 7}).size(), 2u);
    EXPECT_EQ(pkg.ws.object_index(map).value(), first);  // kept while the text stays
    const studio::edit::Locator tree{map, studio::edit::Kind::Object, {}, 0};
    ASSERT_EQ(pkg.ws.apply(studio::edit::Edit{studio::edit::Edit::Move{tree, 9, 9}}), std::nullopt);
    const auto rows = pkg.ws.object_rows(map).value();
    const auto now = pkg.ws.object_index(map).value();
    ASSERT_EQ(now->at({3, 7}).size(), 1u);
    EXPECT_EQ((*rows)[now->at({3, 7})[0]].kind, "thicket");
    ASSERT_EQ(now->at({9, 9}).size(), 1u);
    EXPECT_EQ((*rows)[now->at({9, 9})[0]].kind, "trees");
}

std::string sha_of(const studio::Workspace& ws, std::size_t terrain) {
    const auto b = ws.terrains[terrain].bytes();
    return digest::sha256(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

TEST(StudioBrush, ACommitIsOneStepOrNothing) {
    Copy pkg("pkg_small");
    const std::string map = "maps/coast/map.toml";
    const std::string text = pkg.text(map);
    const auto index = pkg.ws.open_terrain("coast").value();
    const std::string picture = sha_of(pkg.ws, index);
    const auto steps = pkg.ws.history.undo.size();

    using studio::edit::Edit;
    const Edit bad{Edit::Delete{studio::edit::Locator{map, studio::edit::Kind::Object, {}, 99}}};
    const Edit good{Edit::Delete{studio::edit::Locator{map, studio::edit::Kind::Object, {}, 0}}};
    const std::vector<studio::brush::Paint> paints{{5, 5, 13}, {6, 5, 13}};
    auto error = studio::brush::commit(pkg.ws, "forests", "coast", {good, bad}, paints);
    ASSERT_TRUE(error);
    EXPECT_EQ(pkg.text(map), text);
    EXPECT_EQ(sha_of(pkg.ws, index), picture);
    EXPECT_EQ(pkg.ws.history.undo.size(), steps);
    EXPECT_FALSE(pkg.ws.group);

    // A map whose terrain cannot be opened drops the edits.
    EXPECT_TRUE(studio::brush::commit(pkg.ws, "forests", "nowhere", {good}, paints));
    EXPECT_EQ(pkg.text(map), text);

    ASSERT_EQ(studio::brush::commit(pkg.ws, "burn everything", "coast", {good}, paints), std::nullopt);
    EXPECT_EQ(pkg.ws.history.undo.size(), steps + 1);
    EXPECT_EQ(pkg.ws.history.undo.back().label, "burn everything");
    EXPECT_NE(pkg.text(map), text);
    EXPECT_EQ(pkg.ws.terrains[index].grid.codes[5 * 50 + 6], 13);
    ASSERT_TRUE(pkg.ws.undo());
    EXPECT_EQ(pkg.text(map), text);
    EXPECT_EQ(sha_of(pkg.ws, index), picture);
}

}  // namespace
