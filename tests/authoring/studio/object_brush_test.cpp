// Object rows, entry texts and the edits of the forest, hill, burn and
// erase brushes, on the coast map of the fixture package.
#include <gtest/gtest.h>

#include <random>

#include "authoring/studio/brush/object_brush.hpp"
#include "game/rules/rng/trace.hpp"
#include "map_fixture.hpp"

namespace {

using namespace studio_map_test;
using studio::brush::Cell;
using studio::brush::ObjectRow;
using studio::edit::Edit;

const std::string COAST_FILE = "maps/coast/map.toml";

std::vector<ObjectRow> coast_rows() {
    return studio::brush::object_rows(read_all(data("pkg_small/maps/coast/map.toml")));
}

// The edits as text: "delete 4", "add <fragment>", "set kind of 2 = ...".
std::vector<std::string> described(const std::vector<Edit>& edits) {
    std::vector<std::string> out;
    for (const Edit& e : edits) {
        if (std::holds_alternative<Edit::Delete>(e.what)) out.push_back("delete " + std::to_string(e.at().index));
        else if (const auto* a = std::get_if<Edit::Add>(&e.what)) out.push_back("add " + a->fragment);
        else if (const auto* s = std::get_if<Edit::Set>(&e.what))
            out.push_back("set " + s->key + " of " + std::to_string(e.at().index) + " = " + s->value.written());
        else out.push_back("?");
        EXPECT_EQ(e.at().file, COAST_FILE);
        EXPECT_EQ(e.at().kind, studio::edit::Kind::Object);
    }
    return out;
}

TEST(StudioObjectBrush, CellDrawsFollowTheTables) {
    for (const toml_doc::Value c : table("cell_draw").elements()) {
        const auto v = ints_of(c);
        EXPECT_EQ(studio::brush::cell_draw(v[0], v[1]), v[2]) << v[0] << "," << v[1];
    }
    const auto grid = ints_of(table("cell_draw_8x8"));
    for (std::int64_t i = 0; i < 64; ++i) EXPECT_EQ(studio::brush::cell_draw(i % 8, i / 8), grid[std::size_t(i)]) << i;
    // Only the low 32 bits of a cell count.
    EXPECT_EQ(studio::brush::cell_draw((std::int64_t(1) << 32) + 3, 7), studio::brush::cell_draw(3, 7));
    // The draw is the rules' generator's: traced when tracing is on.
    rules::rng::trace::DRAWS.slot().borrow_mut([](auto& d) { d.emplace(); });
    studio::brush::cell_draw(1, 2);
    const std::size_t traced = rules::rng::trace::DRAWS.slot().borrow([](const auto& d) { return d->size(); });
    rules::rng::trace::DRAWS.slot().borrow_mut([](auto& d) { d.reset(); });
    EXPECT_EQ(traced, 1u);
}

TEST(StudioObjectBrush, RowsSkipUnreadableEntriesButCountThem) {
    const std::string text =
        "[[object]]\nkind = \"trees\"\ncell = [1, 2]\n"
        "[[object]]\ncell = [1, 2]\n"
        "[[object]]\nkind = \"stones\"\ncell = [3]\n"
        "[[object]]\nkind = \"hills\"\ncell = [4, 5, 9]\nsprite = 30\n"
        "[[object]]\nkind = \"hills\"\ncell = [-9223372036854775808, 9223372036854775807]\nsprite = \"big\"\n";
    EXPECT_EQ(studio::brush::object_rows(text),
              (std::vector<ObjectRow>{{0, "trees", {1, 2}, std::nullopt},
                                      {3, "hills", {4, 5}, 30},
                                      {4, "hills", {INT64_MIN, INT64_MAX}, std::nullopt}}));
    EXPECT_TRUE(studio::brush::object_rows("object = 3").empty());
    EXPECT_TRUE(studio::brush::object_rows("[[object]\n").empty());
    EXPECT_EQ(coast_rows().size(), 5u);
    EXPECT_EQ(coast_rows()[2], (ObjectRow{2, "hills", {12, 12}, 30}));
}

TEST(StudioObjectBrush, FragmentsAndCopiedEntries) {
    EXPECT_EQ(studio::brush::object_fragment("trees", 3, 7, true, 29),
              "[[object]]\nkind = \"trees\"\ncell = [3, 7]\nsprite = 29\n");
    EXPECT_EQ(studio::brush::object_fragment("trees", -3, 7, false, 29),
              "[[object]]\nkind = \"trees\"\ncell = [-3, 7]\n");
    EXPECT_EQ(studio::brush::cell_of_fragment("[[army]]\ncell = [3, 4, 5]\n"), (Cell{3, 4}));
    EXPECT_EQ(studio::brush::cell_of_fragment("[[army]]\nx = 1\n"), std::nullopt);
    EXPECT_EQ(studio::brush::cell_of_fragment("[hero]\ncell = [1, 1]\n"), std::nullopt);
    EXPECT_EQ(studio::brush::cell_of_fragment("not toml ["), std::nullopt);

    const std::string army =
        "# raiders, copied\n[[army]]\nid = \"raiders\"   # keep me\nname = \"n\"\ncell = [10, 10]  # gate\n"
        "leader = { unit = \"qm:knight\", name = \"coast.leader\", level = 2 }\n";
    EXPECT_EQ(studio::brush::retarget(army, 4, 5, std::string("raiders_2")),
              "# raiders, copied\n[[army]]\nid = \"raiders_2\"   # keep me\nname = \"n\"\ncell = [4, 5]  # gate\n"
              "leader = { unit = \"qm:knight\", level = 2 }\n");
    EXPECT_EQ(studio::brush::retarget("[[point]]\ncell = [1, 1]\nradius = 2\n", -1, 2, std::nullopt),
              "[[point]]\ncell = [-1, 2]\nradius = 2\n");
    EXPECT_EQ(studio::brush::retarget("[hero]\ncell = [1, 1]\n", 2, 2, std::nullopt), std::nullopt);
    EXPECT_EQ(studio::brush::retarget("x = 1\n[[army]]\ncell = [1, 1]\n", 2, 2, std::nullopt), std::nullopt);
    EXPECT_EQ(studio::brush::retarget("[[army\n", 2, 2, std::nullopt), std::nullopt);

    // An id from outside goes through the string encoder and reads back as it was.
    const std::string odd = "a\"b\nc\\";
    const auto moved = studio::brush::retarget("[[building]]\nid = \"x\"\ncell = [1, 1]\n", 2, 2, odd).value();
    auto doc = toml_doc::parse(moved);
    ASSERT_TRUE(doc) << moved;
    for (const toml_doc::Value b : doc.value().root().find("building").value().elements())
        EXPECT_EQ(b.find("id").value().text(), odd);
}

TEST(StudioObjectBrush, ForestsPlantByFamilyAndReplaceTheirGroup) {
    const auto rows = coast_rows();
    for (const toml_doc::Value c : table("forest_at_3_7").elements()) {
        std::vector<toml_doc::Value> v;
        for (const toml_doc::Value e : c.elements()) v.push_back(e);
        const std::string kind(v[1].text());
        const auto sprite = int_of(v[2]);
        EXPECT_EQ(described(studio::brush::forest_edits(COAST_FILE, rows, {{3, 7}}, false, std::uint32_t(int_of(v[0])),
                                                        false, 1)),
                  (std::vector<std::string>{"delete 1", "delete 0",
                                            "add [[object]]\nkind = \"" + kind +
                                                "\"\ncell = [3, 7]\nsprite = " + std::to_string(sprite) + "\n"}));
    }
    // Replacing trees with a larger brush keeps the thicket on the cell.
    EXPECT_EQ(described(studio::brush::forest_edits(COAST_FILE, rows, {{3, 7}, {3, 7}}, false, 2, true, 3)),
              (std::vector<std::string>{"delete 0", "add [[object]]\nkind = \"trees\"\ncell = [3, 7]\nsprite = 29\n"}));
    EXPECT_EQ(described(studio::brush::forest_edits(COAST_FILE, rows, {{3, 7}}, true, 2, true, 3)),
              (std::vector<std::string>{"delete 1", "add [[object]]\nkind = \"thicket\"\ncell = [3, 7]\n"}));
    // Hills are never this brush's to delete.
    EXPECT_EQ(described(studio::brush::forest_edits(COAST_FILE, rows, {{12, 12}}, true, 0, false, 1)),
              (std::vector<std::string>{"add [[object]]\nkind = \"thicket\"\ncell = [12, 12]\n"}));
    // The index gives the same edits as the scan.
    const studio::brush::RowIndex index(rows);
    const std::vector<Cell> cells{{3, 7}, {8, 3}, {12, 12}, {0, 0}};
    EXPECT_EQ(described(studio::brush::forest_edits(COAST_FILE, rows, cells, false, 4, false, 2, &index)),
              described(studio::brush::forest_edits(COAST_FILE, rows, cells, false, 4, false, 2)));
}

TEST(StudioObjectBrush, TheRowIndexGivesTheScansEdits) {
    std::mt19937 rng(15);
    const char* kinds[] = {"trees", "dead_trees", "thicket", "hills"};
    std::vector<ObjectRow> rows;
    for (std::size_t i = 0; i < 5000; ++i)
        if (rng() % 10)
            rows.push_back({i, kinds[rng() % 4], {std::int64_t(rng() % 40), std::int64_t(rng() % 40)}, std::nullopt});
    const studio::brush::RowIndex index(rows);
    for (int round = 0; round < 20; ++round) {
        std::vector<Cell> cells;
        for (int i = 0; i < 60; ++i) cells.emplace_back(std::int64_t(rng() % 44) - 2, std::int64_t(rng() % 44) - 2);
        const bool thicket = rng() % 2, replace = rng() % 2;
        const auto size = std::uint32_t(1 + rng() % 15), family = std::uint32_t(rng() % 12);
        ASSERT_EQ(
            described(studio::brush::forest_edits(COAST_FILE, rows, cells, thicket, family, replace, size, &index)),
            described(studio::brush::forest_edits(COAST_FILE, rows, cells, thicket, family, replace, size)))
            << "round " << round;
    }
}

TEST(StudioObjectBrush, BurningHillsAndErasing) {
    const auto rows = coast_rows();
    // Trees at (3, 7) and (8, 3) burn; the thicket stays.
    const auto burn = described(studio::brush::burn_tree_edits(COAST_FILE, rows));
    ASSERT_EQ(burn.size(), 4u);
    EXPECT_EQ(burn[0], "set kind of 0 = \"dead_trees\"");
    EXPECT_EQ(burn[1], "set sprite of 0 = 113");
    EXPECT_EQ(burn[2], "set kind of 4 = \"dead_trees\"");
    EXPECT_TRUE(studio::brush::burn_tree_edits(COAST_FILE, {}).empty());

    EXPECT_EQ(
        described(studio::brush::hill_edits(COAST_FILE, rows, 12, 12, 30)),
        (std::vector<std::string>{"delete 2", "add [[object]]\nkind = \"hills\"\ncell = [12, 12]\nsprite = 250\n"}));

    std::vector<std::string> none;
    EXPECT_EQ(described(studio::brush::plant_erase_edits(COAST_FILE, rows, {{3, 7}, {9, 9}})),
              (std::vector<std::string>{"delete 1", "delete 0"}));
    EXPECT_EQ(described(studio::brush::plant_erase_edits(COAST_FILE, rows, {{12, 12}})), none);
    // The hill of sprite 30 at (12, 12) covers 10..12 × 10..12; the mountain is not erased.
    EXPECT_EQ(described(studio::brush::hills_erase_edits(COAST_FILE, rows, {{10, 10}})),
              (std::vector<std::string>{"delete 2"}));
    EXPECT_EQ(described(studio::brush::hills_erase_edits(COAST_FILE, rows, {{9, 10}, {25, 25}})), none);

    std::vector<Edit> edits;
    studio::brush::finish(edits, COAST_FILE, {4, 1, 4}, {});
    EXPECT_EQ(described(edits), (std::vector<std::string>{"delete 4", "delete 1"}));
}

TEST(StudioObjectBrush, SquaresOfAnySpriteAreRanges) {
    const struct {
        std::optional<std::int64_t> sprite;
        Cell cell;
        Cell probe;
        bool holds;
    } cases[] = {
        {35, {5, 5}, {3, 3}, true},
        {35, {5, 5}, {2, 5}, false},
        {5, {5, 5}, {5, 5}, true},
        {5, {5, 5}, {4, 5}, false},
        {std::nullopt, {5, 5}, {4, 4}, false},
        {-90, {5, 5}, {5, 5}, true},
        {INT64_MAX, {INT64_MAX, 0}, {INT64_MIN, 0}, false},  // a side of 9.2e17 does not reach back 1.8e19
        {INT64_MAX, {0, 0}, {-922337203685477579, -5}, true},
        {INT64_MAX, {0, 0}, {-922337203685477580, 0}, false},
        {30, {INT64_MIN, 0}, {INT64_MAX, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(studio::brush::square_holds(ObjectRow{0, "hills", c.cell, c.sprite}, c.probe.first, c.probe.second),
                  c.holds)
            << c.sprite.value_or(-1) << " at " << c.cell.first << " probe " << c.probe.first;
}

TEST(StudioObjectBrush, BuildingsUnderACellAndMountainsUnderABuilding) {
    const std::vector<studio::brush::BuildingAt> buildings{
        {"market_1", 20, 5, 3, 2}, {"flat", 4, 4, 0, 3}, {"tall", 19, 5, 1, 3}};
    EXPECT_EQ(studio::brush::building_erase_ids(buildings, 19, 3), (std::vector<std::string>{"market_1", "tall"}));
    EXPECT_EQ(studio::brush::building_erase_ids(buildings, 19, 2), std::vector<std::string>{});
    EXPECT_EQ(studio::brush::building_erase_ids(buildings, 4, 4), std::vector<std::string>{});

    std::vector<ObjectRow> rows{{0, "mountains", {3, 4}, 20}};
    EXPECT_FALSE(studio::brush::covers_mountains(rows, 5, 5, 2, 1));
    rows[0].cell = {4, 4};
    EXPECT_TRUE(studio::brush::covers_mountains(rows, 5, 5, 2, 1));
    rows[0].kind = "hills";
    EXPECT_FALSE(studio::brush::covers_mountains(rows, 5, 5, 2, 1));
    EXPECT_FALSE(studio::brush::covers_mountains({{0, "mountains", {INT64_MAX, INT64_MAX}, INT64_MAX}}, 5, 5, 0, 0));
    EXPECT_TRUE(studio::brush::covers_mountains({{0, "mountains", {INT64_MAX, INT64_MAX}, INT64_MAX}}, INT64_MAX - 5,
                                                INT64_MAX, 1, 1));
}

}  // namespace
