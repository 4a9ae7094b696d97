// The right-hand tool panel: options remembered per tool, the terrain
// brush's modes, the building kinds and the plain swatches without an install.
#include <gtest/gtest.h>

#include <algorithm>

#include "authoring/editor/palette.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/screens/editor/canvas.hpp"
#include "ui/screens/editor/editor_frames.hpp"
#include "ui/screens/editor/palette_panel.hpp"

namespace ui::editor::test {
namespace {

namespace tl = ::editor::tools;

// The colours of the ground table, by code.
constexpr uint8_t GROUND_TABLE[16][3] = {{120, 170, 200}, {60, 110, 180}, {28, 60, 130},   {190, 70, 30},
                                         {176, 150, 104}, {96, 146, 64},  {112, 160, 70},  {176, 170, 100},
                                         {86, 112, 80},   {52, 70, 52},   {222, 204, 140}, {160, 116, 80},
                                         {140, 132, 122}, {92, 66, 54},   {230, 234, 240}, {250, 250, 255}};

class ToolPanel : public EditorFrames {};

TEST_F(ToolPanel, ABrushSizeUnderFloodFillGoesBackToTheBrush) {
    frames(1);
    key(Key::T);
    ASSERT_TRUE(click("Flood fill"));
    EXPECT_EQ(std::get<tl::Terrain>(e->tools.tool).mode, tl::Terrain::Mode::Fill);
    ASSERT_TRUE(click("5x5"));
    EXPECT_EQ(e->tools.tool, tl::Tool(tl::Terrain{tl::Terrain::Mode::Brush, 5, 6}));
    EXPECT_EQ(e->terrain_mode, 0u);
}

TEST_F(ToolPanel, ObjectsEraseObjectsKeepsClassSpriteAndSize) {
    frames(1);
    key(Key::O);
    ASSERT_TRUE(click("3x3"));
    // The third sprite of the class in the grid.
    std::vector<uint8_t> sprites;
    for (const auto& o : e->palette.objects)
        if (o.first == e->object_class) sprites.push_back(o.second);
    ASSERT_GE(sprites.size(), 3u);
    const Frame f = Frame::now();
    const float yg = f.T + 12 + f.minimap_height() + 6 + 4 * (26 + 4) + 6 + 8 + 30 + 26 + 6;
    click_at(f.W - 292 + 2 * 66 + 31, yg + 31);
    const tl::Tool chosen = e->tools.tool;
    EXPECT_EQ(chosen, tl::Tool(tl::Objects{3, e->object_class, sprites[2]}));
    key(Key::E);
    EXPECT_TRUE(std::holds_alternative<tl::Erase>(e->tools.tool));
    key(Key::O);
    EXPECT_EQ(e->tools.tool, chosen);
}

TEST_F(ToolPanel, AClassWithoutObjectsKeepsTheSprite) {
    frames(1);
    key(Key::O);
    const uint8_t sprite = e->object_sprite;
    // A pick the list hands back for a class the palette has no object of.
    widgets::PICKED.with_borrow_mut([](auto& p) { p = std::pair{widgets::field_id("palette:class"), int64_t(200)}; });
    frames(1);
    EXPECT_EQ(e->object_class, 200);
    EXPECT_EQ(e->object_sprite, sprite);
    EXPECT_EQ(e->grid_scroll, 0u);
}

TEST_F(ToolPanel, TheBuildingKindsDropRepeatsInARowOnly) {
    ::editor::palette::Palette p;
    p.buildings = {{2, 2, 3, 0}, {2, 2, 3, 1}, {1, 1, 5, 0}, {3, 3, 3, 2}};
    EXPECT_EQ(palette_panel::building_kinds(p), (std::vector<uint8_t>{3, 5, 3}));
}

TEST_F(ToolPanel, SelectStaysLitForTheStartTool) {
    frames(1);
    e->tools.tool = tl::Start{1};
    screen.shell.recording().clear_records();
    frames(1);
    EXPECT_TRUE(shows("Click the start cell of the Archmage."));
    // The lit toggle's fill behind its label.
    const auto select = where("Select (V)");
    ASSERT_TRUE(select);
    const auto& quads = screen.shell.recording().quads();
    const bool lit = std::any_of(quads.begin(), quads.end(), [&](const auto& q) {
        return q.rect.x <= select->x && select->x <= q.rect.x + q.rect.w && q.rect.y <= select->y &&
               select->y <= q.rect.y + q.rect.h && q.rect.w == 140 && q.color == shell::Color{0.55f, 0.42f, 0.18f, 1};
    });
    EXPECT_TRUE(lit);
}

TEST_F(ToolPanel, WithoutAnInstallTheSwatchesArePlainGroundColours) {
    frames(1);
    key(Key::T);
    screen.shell.recording().clear_records();
    frames(1);
    const Frame f = Frame::now();
    const float yo = f.T + 12 + f.minimap_height() + 6 + 4 * (26 + 4) + 6 + 8;
    const auto& quads = screen.shell.recording().quads();
    for (int i = 0; i < 16; ++i) {
        const shell::Rect sw{f.W - 292 + 72 * float(i % 4), yo + 22 + 40 * float(i / 4), 68, 36};
        const bool found = std::any_of(quads.begin(), quads.end(), [&](const auto& q) {
            return q.rect == sw && std::abs(q.color.r * 255 - GROUND_TABLE[i][0]) < 0.5f &&
                   std::abs(q.color.g * 255 - GROUND_TABLE[i][1]) < 0.5f &&
                   std::abs(q.color.b * 255 - GROUND_TABLE[i][2]) < 0.5f;
        });
        EXPECT_TRUE(found) << "swatch " << i;
    }
}

}  // namespace
}  // namespace ui::editor::test
