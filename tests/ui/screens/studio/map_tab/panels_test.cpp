// The command palette's state over a made-up key list, the tool strip's
// enabled commands and counts, the frame's messages, and the Palette and
// Stamps tabs' choices.
#include <gtest/gtest.h>

#include "ui/screens/studio/grid/grid.hpp"
#include "ui/screens/studio/map_tab/frame.hpp"
#include "ui/screens/studio/map_tab/palette_tab.hpp"
#include "ui/screens/studio/palette/palette.hpp"

namespace {

namespace map_tab = ui::studio::map_tab;
namespace palette = ui::studio::palette;
using map_tab::Pick;

std::vector<palette::Row> rows(size_t n, const std::string& label) {
    std::vector<palette::Row> out;
    for (size_t i = 0; i < n; ++i) {
        palette::Row r;
        r.label = label + " " + std::to_string(i);
        r.terms = {r.label};
        r.command = "cmd-" + std::to_string(i);
        out.push_back(r);
    }
    return out;
}

palette::Keys down(int n) {
    palette::Keys k;
    k.down = n;
    return k;
}

TEST(StudioCommandPalette, KeysMoveTheHighlightTypingPutsItBackEscapeCloses) {
    palette::Palette p;
    p.open_empty();
    p.take_request(rows(400, "zoom"));
    ASSERT_TRUE(p.open && p.focus);
    ASSERT_TRUE(p.keys_before(down(4)));
    EXPECT_EQ(p.highlighted, 4u);
    EXPECT_EQ(p.ranked.size(), 400u);
    EXPECT_EQ(p.shown(), 300u) << "at most 300 rows";
    // Typing a letter after moving the highlight puts it on the first row.
    p.query = "z";
    EXPECT_FALSE(p.settle({}, true, std::nullopt));
    EXPECT_EQ(p.highlighted, 0u);
    // ArrowDown stops at the 300th row.
    ASSERT_TRUE(p.keys_before(down(1000)));
    EXPECT_EQ(p.highlighted, 299u);
    palette::Keys enter;
    enter.enter = true;
    EXPECT_EQ(p.settle(enter, false, std::nullopt), "cmd-299");
    EXPECT_FALSE(p.open);

    p.open_empty();
    p.take_request(rows(3, "a"));
    p.rows[1].enabled = false;
    ASSERT_TRUE(p.keys_before(down(1)));
    EXPECT_FALSE(p.settle(enter, false, std::nullopt)) << "a disabled row is never chosen";
    EXPECT_EQ(p.settle({}, false, size_t{2}), "cmd-2") << "a click";
    p.open_empty();
    p.take_request(rows(3, "a"));
    palette::Keys escape;
    escape.escape = true;
    EXPECT_FALSE(p.keys_before(escape));
    EXPECT_FALSE(p.open);
    // Nothing matches: no row to choose.
    p.open_empty();
    p.take_request(rows(3, "a"));
    p.query = "qqq";
    ASSERT_TRUE(p.keys_before(down(1)));
    EXPECT_TRUE(p.ranked.empty());
    EXPECT_EQ(p.highlighted, 0u);
    EXPECT_FALSE(p.settle(enter, false, std::nullopt));
}

TEST(StudioCommandPalette, EveryStudioCommandIsARowInTableOrder) {
    const std::vector<palette::Row> list = palette::command_rows({});
    ASSERT_EQ(list.size(), ui::studio::commands::COMMANDS.size());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].command, ui::studio::commands::COMMANDS[i].id);
    palette::Palette p;
    p.open_with = std::string("las");
    p.take_request(list);
    ASSERT_TRUE(p.keys_before({}));
    ASSERT_FALSE(p.ranked.empty());
    EXPECT_EQ(p.rows[p.ranked.front()].command, "tool-lasso");
}

TEST(StudioMapStrip, WithoutASelectionOnlyWholeMapCommandsAreEnabled) {
    map_tab::Canvas c;
    c.tool = map_tab::MARQUEE;
    std::vector<std::string_view> on;
    for (std::string_view id : map_tab::SELECTION_COMMANDS)
        if (map_tab::command_enabled(id, c)) on.push_back(id);
    EXPECT_EQ(on, (std::vector<std::string_view>{"select-all", "invert"}));
    EXPECT_EQ(map_tab::selection_count(c), "No selection");
    c.clip = studio::region::Clip{};
    on.clear();
    for (std::string_view id : map_tab::SELECTION_COMMANDS)
        if (map_tab::command_enabled(id, c)) on.push_back(id);
    EXPECT_EQ(on, (std::vector<std::string_view>{"select-all", "invert", "paste"}));
    c.selection = studio::select::Mask::of_rect(10, 10, studio::select::CellRect{1, 1, 3, 2});
    EXPECT_EQ(map_tab::selection_count(c), "6 cells");
    EXPECT_EQ(map_tab::BRUSH_SIZES, (std::array<uint32_t, 7>{1, 2, 3, 4, 5, 6, 9}));
}

TEST(StudioMapFrame, MessagesComeInTheirOrderAndTheCanvasKeepsItsHeight) {
    using map_tab::PackageRead;
    struct Case {
        PackageRead read;
        bool build_failed, has_map;
        const char* says;
    };
    const Case cases[] = {
        {PackageRead::Reading, true, false, "Reading the package..."},
        {PackageRead::Failed, true, false, "The package could not be read: see Output."},
        {PackageRead::Read, true, false, "The map does not compile: see Problems."},
        {PackageRead::Read, false, false, "No map in the package."},
        {PackageRead::Read, false, true, "Compiling the map..."},
    };
    for (const Case& c : cases) EXPECT_EQ(map_tab::no_map_message(c.read, c.build_failed, c.has_map), c.says) << c.says;
    EXPECT_FLOAT_EQ(map_tab::canvas_height(20, 17), 60);
    EXPECT_FLOAT_EQ(map_tab::canvas_height(500, 17), 477);
}

TEST(StudioPaletteTab, PanelsFollowTheToolAndTheSearchNarrowsThem) {
    const std::pair<uint8_t, uint8_t> panels[] = {
        {map_tab::SELECT, 4},   {map_tab::ARMY, 5},       {map_tab::POINT, 4}, {map_tab::OBJECT, 3},
        {map_tab::BUILDING, 4}, {map_tab::BRUSH, 0},      {map_tab::HILLS, 1}, {map_tab::FOREST, 2},
        {map_tab::FILL, 0},     {map_tab::MARQUEE, 4},    {map_tab::LASSO, 4}, {map_tab::WAND, 0},
        {map_tab::ERASER, 0},   {map_tab::EYEDROPPER, 0}, {map_tab::STAMP, 6}, {map_tab::HAND, 4},
    };
    for (const auto& [tool, panel] : panels) EXPECT_EQ(map_tab::panel_for(tool, 4), panel) << int(tool);
    EXPECT_EQ(map_tab::terrain_rows(map_tab::search_of(" SAND ")), (std::vector<uint8_t>{10}));
    EXPECT_EQ(map_tab::terrain_title(10), "Sand dunes");
    EXPECT_TRUE(map_tab::terrain_rows(map_tab::search_of("nothing like it")).empty());
    EXPECT_EQ(map_tab::terrain_rows("").size(), 16u);
    const auto objects = map_tab::panel_items(map_tab::OBJECTS_PANEL);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].key, "mountains");
    EXPECT_EQ(objects[1].label, "Stones");
    EXPECT_EQ(map_tab::panel_items(map_tab::BUILDINGS_PANEL).size(), 16u);
    EXPECT_EQ(map_tab::panel_items(map_tab::ARMIES_PANEL).back().key, "zombies");
    EXPECT_EQ(ui::studio::grid::filter("  ", {"b", "a"}), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(ui::studio::grid::filter("rn", {"ruins", "church", "tavern"}), (std::vector<size_t>{2, 0}))
        << "contiguous first";
    EXPECT_EQ(ui::studio::grid::columns(150, 96), 2u);
    EXPECT_EQ(ui::studio::grid::columns(300, 72), 4u);
    EXPECT_EQ(ui::studio::grid::columns(300, 0), 2u);
}

TEST(StudioPaletteTab, ChoosingKeepsTheLastTwoPicks) {
    map_tab::Canvas c;
    c.choose(Pick{Pick::Terrain{6}});  // plain grass, already current
    EXPECT_EQ(c.previous, Pick{Pick::Hills{}});
    c.choose(Pick{Pick::Terrain{8}});  // marsh
    EXPECT_EQ(c.previous, Pick{Pick::Terrain{6}});
    EXPECT_EQ(c.tool, map_tab::BRUSH);
    c.choose(Pick{Pick::Forest{0, 3}});
    c.choose(Pick{Pick::Forest{1, 0}});
    EXPECT_EQ(c.previous, (Pick{Pick::Forest{0, 3}}));
    EXPECT_EQ(c.tool, map_tab::FOREST);
    c.choose(map_tab::pick_of(map_tab::BUILDINGS_PANEL, "tavern"));
    EXPECT_EQ(c.tool, map_tab::BUILDING);
    EXPECT_EQ(c.building_type, "tavern");
}

}  // namespace
