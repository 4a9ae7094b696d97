// The canvas and its pieces: zooming about the pointer, the drawing order
// and culling band, the overview texture, point numbers, the minimap's
// letterbox, the top bar's rows and the picture grid's pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "authoring/editor/command.hpp"
#include "ui/screens/editor/canvas.hpp"
#include "ui/screens/editor/editor_frames.hpp"
#include "ui/screens/editor/palette_panel.hpp"
#include "ui/screens/editor/toolbar.hpp"

namespace ui::editor::test {
namespace {

namespace cmd = ::editor::command;
using canvas::Cam;
using canvas::Drawn;
using ::editor::geometry::CellRect;

TEST(EditorCam, ZoomingKeepsTheMapPointUnderThePointerAndStaysInItsRange) {
    struct Case {
        float factor, px, py;
    };
    for (const Case c :
         {Case{1.12f, 490, 409}, Case{1.12f, 0, 44}, Case{0.89285713f, 970, 760}, Case{1.12f, 123, 456}}) {
        Cam cam{{0, 44, 980, 730}, 25, 25, 0.75f};
        const shell::Vec2 before = cam.to_map(c.px, c.py);
        cam.zoom_at(c.factor, c.px, c.py);
        const shell::Vec2 after = cam.to_map(c.px, c.py);
        EXPECT_NEAR(after.x, before.x, 1e-4) << c.px;
        EXPECT_NEAR(after.y, before.y, 1e-4) << c.py;
        EXPECT_FLOAT_EQ(cam.zoom, 0.75f * c.factor);
    }
    Cam at_centre{{0, 44, 980, 730}, 25, 25, 0.75f};
    at_centre.zoom_at(1.12f, 490, 409);
    EXPECT_EQ(std::pair(at_centre.cx, at_centre.cy), std::pair(25.0f, 25.0f));
    Cam cam{{0, 44, 980, 730}, 25, 25, 2.4f};
    cam.zoom_at(1.12f, 10, 10);
    EXPECT_EQ(cam.zoom, 2.5f);
    for (int i = 0; i < 40; ++i) cam.zoom_at(0.89285713f, 10, 10);
    EXPECT_EQ(cam.zoom, 0.12f);
}

qm::qmm::Building building_at(uint16_t x, uint16_t y, uint8_t picture_type) {
    qm::qmm::Building b;
    b.x = x, b.y = y, b.width = 2, b.height = 1, b.type_code = b.picture_type = picture_type;
    return b;
}

TEST(EditorCanvas, BridgesBeneathThenRowByRowObjectsBuildingsArmies) {
    qm::qmm::Scenario s;
    s.header.width = s.header.height = 40;
    s.terrain.assign(1600, 6);
    s.objects = {{5, 10, 0, 9}, {6, 9, 0, 9}, {7, 10, 1, 9}};
    s.buildings = {building_at(5, 10, 3), building_at(5, 12, 13)};
    qm::qmm::Army a;
    a.x = 5, a.y = 10;
    s.armies = {a};
    canvas::RowIndex rows;
    const auto got = canvas::collect(s, rows, 0, {0, 0, 39, 39}, 1);
    using K = Drawn::Kind;
    const std::vector<std::pair<K, uint32_t>> want{{K::Building, 1}, {K::Object, 1},   {K::Object, 0},
                                                   {K::Object, 2},   {K::Building, 0}, {K::Army, 0}};
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(std::pair(got[i].kind, got[i].index), want[i]) << i;
}

TEST(EditorCanvas, ThingsUpTo12RowsBelowAnd10ColumnsBesideTheViewAreDrawn) {
    qm::qmm::Scenario s;
    s.header.width = s.header.height = 100;
    s.terrain.assign(10000, 6);
    const CellRect view{30, 20, 50, 40};
    // A mountain 12 rows below the view's last row, one 13 below, and
    // columns 10 and 11 beside it.
    s.objects = {{40, 52, 0, 5}, {40, 53, 0, 5}, {20, 30, 0, 5}, {19, 30, 0, 5}, {61, 19, 0, 5}};
    canvas::RowIndex rows;
    const auto got = canvas::collect(s, rows, 0, view, 1);
    std::vector<uint32_t> drawn;
    for (const Drawn& d : got) drawn.push_back(d.index);
    EXPECT_EQ(drawn, (std::vector<uint32_t>{2, 0}));
    // Zoomed out on a crowded map, no objects are gathered at all.
    s.objects.assign(20000, {40, 30, 0, 5});
    EXPECT_TRUE(canvas::collect(s, rows, 1, view, 0.29f).empty());
    EXPECT_EQ(canvas::collect(s, rows, 1, view, 0.3f).size(), 20000u);
}

class EditorCanvasFrames : public EditorFrames {};

TEST_F(EditorCanvasFrames, TheOverviewHoldsTheGroundColoursAndIsMadeOnceAFrame) {
    qm::qmm::Scenario s = e->doc.scenario();
    s.header.width = 3, s.header.height = 2;
    s.terrain = {0, 2, 7, 9, 15, 31};
    e->set_doc(::editor::doc::EditorDoc::from_bytes(s.to_payload(), tmp.path() / "x.QMm", std::nullopt).value());
    frames(1);
    ASSERT_TRUE(e->overview.tex);
    const auto* t = screen.shell.recording().texture(e->overview.tex->id);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->size, (shell::Size{3, 2}));
    EXPECT_EQ(t->filter, shell::Filter::Nearest);
    const std::vector<uint8_t> want{120, 170, 200, 255, 28,  60,  130, 255, 176, 170, 100, 255,
                                    52,  70,  52,  255, 250, 250, 255, 255, 250, 250, 255, 255};
    EXPECT_EQ(t->rgba, want);
    const uint64_t made = e->overview.rebuilds;
    frames(2);
    EXPECT_EQ(e->overview.rebuilds, made);
    e->apply(cmd::PaintTerrain{0, 0, 1, 4}, "");
    e->apply(cmd::PaintTerrain{1, 0, 1, 4}, "");
    frames(1);
    EXPECT_EQ(e->overview.rebuilds, made + 1);
    e->doc.undo();
    frames(1);
    EXPECT_EQ(e->overview.rebuilds, made + 2);
    EXPECT_EQ(screen.shell.recording().texture(e->overview.tex->id)->rgba[0], 176) << "road at (0, 0) still";

    qm::qmm::Scenario empty;
    EXPECT_FALSE(canvas::overview_pixels(empty));
    qm::qmm::Scenario short_grid;
    short_grid.header.width = 4, short_grid.header.height = 4;
    short_grid.terrain.assign(15, 6);
    EXPECT_FALSE(canvas::overview_pixels(short_grid));
}

TEST_F(EditorCanvasFrames, PointNumbersShowFromZoom06) {
    frames(1);
    for (int i = 0; i < 3; ++i) e->apply(cmd::PlacePoint{uint16_t(10 + i), 25, i % 2 == 0}, "");
    for (const auto& [zoom, shown] : {std::pair{0.59f, false}, std::pair{0.6f, true}}) {
        e->cam->zoom = zoom;
        e->cam->cx = e->cam->cy = 25;
        frames(1);
        EXPECT_EQ(where("1").has_value(), shown) << zoom;
        EXPECT_EQ(where("3").has_value(), shown) << zoom;
    }
}

// Without an install a building is its body with its type's letter. The
// castle just placed stays selected under the pointer: the Building tool's
// preview, the type's whole name, is not drawn over that letter, and comes
// back on the next cell.
TEST_F(EditorCanvasFrames, AJustPlacedCastleShowsItsLetterAndThePreviewMovesOn) {
    frames(1);
    key(Key::B);
    const shell::Vec2 at = at_cell(30, 20);
    click_at(at.x, at.y);
    ASSERT_EQ(e->doc.scenario().buildings.size(), 1u);
    ASSERT_EQ(e->tools.selection.kind, ::editor::doc::Selection::Kind::Building);
    const auto& b = e->doc.scenario().buildings[0];
    const CellRect body = ::editor::geometry::Footprint::of(b.x, b.y, b.width, b.height).bounds();
    // The texts whose middle lies on a screen rectangle.
    const auto texts_on = [&](float x0, float y0, float x1, float y1) {
        return text_probe::LOG.with_borrow([&](const std::vector<text_probe::Drawn>& log) {
            std::vector<std::string> got;
            for (const auto& d : log) {
                const float mx = d.x + d.width / 2, my = d.y - d.height / 2;
                if (mx >= x0 && mx < x1 && my >= y0 && my < y1) got.push_back(d.text);
            }
            return got;
        });
    };
    frames(1);
    EXPECT_EQ(texts_on(e->cam->sx(float(body.x0)), e->cam->sy(float(body.y0)), e->cam->sx(float(body.x1 + 1)),
                       e->cam->sy(float(body.y1 + 1))),
              std::vector<std::string>{"C"});
    const shell::Vec2 away = at_cell(40, 32);
    frames(2, [&](uint64_t f) { return FrameScript().mouse_move(f, away.x, away.y); });
    const shell::Rect canvas = Frame::now().canvas();
    const auto shown =
        texts_on(Frame::now().props().x + Frame::now().props().w, canvas.y, canvas.x + canvas.w, canvas.y + canvas.h);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Castle"), 1) << "the preview on the cell it would take";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "C"), 1);
}

TEST_F(EditorCanvasFrames, AClickInTheMinimapsLetterboxMovesNothing) {
    e->run(then::NewMap{100, 20, 6});
    frames(1);
    const Frame f = Frame::now();
    const shell::Rect area = canvas::minimap_area(e->doc.scenario(), f.minimap());
    ASSERT_GT(area.y, f.minimap().y + 10) << "a wide map leaves bars above and below";
    const canvas::Cam before = *e->cam;
    click_at(area.x + area.w / 2, f.minimap().y + 3);
    EXPECT_EQ(*e->cam, before);
    click_at(area.x + area.w / 4, area.y + area.h / 2);
    EXPECT_NEAR(e->cam->cx, 25, 0.5);
    EXPECT_NEAR(e->cam->cy, 10, 0.5);
}

TEST(EditorBar, OneRowShrunkAtScaleOneWrappedRowsAtLargerText) {
    const std::vector<float> widths{100, 200, 300, 400};
    // 1000 of buttons in 600 - 12 - 12: one factor for all.
    const BarLayout one = toolbar_layout_widths(widths, 600, 1);
    ASSERT_EQ(one.rows, 1u);
    const float k = (600.0f - 12 - 12) / 1000;
    float x = 6;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(one.entries[i].width, widths[i] * k);
        EXPECT_FLOAT_EQ(one.entries[i].x, x);
        x += widths[i] * k + 4;
    }
    const BarLayout wrapped = toolbar_layout_widths(widths, 600, 1.5f);
    EXPECT_EQ(wrapped.rows, 3u);
    std::vector<std::pair<size_t, float>> at;
    for (const auto& en : wrapped.entries) at.emplace_back(en.row, en.x);
    EXPECT_EQ(at, (std::vector<std::pair<size_t, float>>{{0, 6}, {0, 110}, {1, 6}, {2, 6}}));
    EXPECT_EQ(toolbar_layout_widths(widths, 2000, 1.5f).rows, 1u) << "what fits stays on one row";
}

TEST_F(EditorCanvasFrames, TheBarGrowsARowAtATimeAndDropsTheTitleWhereNoRowHasRoom) {
    screen.shell.set_screen_size({800, 600});
    display::TEXT_SIZE = 1.5f;
    const Top t = top();
    ASSERT_GT(t.layout.rows, 1u);
    EXPECT_FLOAT_EQ(t.height, 28 * 1.5f * float(t.layout.rows) + 4 * float(t.layout.rows - 1) + 16);
    frames(1);
    EXPECT_TRUE(shows("* New scenario  (50 x 50)")) << "the last row leaves room";
    // A window too narrow for it on every row: no title.
    screen.shell.set_screen_size({200, 600});
    frames(1);
    EXPECT_FALSE(shows("(50 x 50)"));
    display::TEXT_SIZE = 1;
    screen.shell.set_screen_size({1280, 800});
    EXPECT_FLOAT_EQ(top().height, 44);
}

TEST(EditorGrid, PagesAndCaptions) {
    const shell::Rect r{0, 0, 284, 200};
    // 4 columns of 62 in 284, 3 rows of 62 in 200.
    const auto g = palette_panel::grid_shape(r, 30, 62);
    EXPECT_EQ(g, (palette_panel::GridShape{4, 8, 3}));
    EXPECT_EQ(palette_panel::grid_caption(g, 0), "wheel: more (1/6)");
    EXPECT_EQ(palette_panel::grid_caption(palette_panel::grid_shape(r, 0, 62), 0), "");
    EXPECT_EQ(palette_panel::grid_caption(palette_panel::grid_shape(r, 12, 62), 0), "");
}

TEST_F(EditorCanvasFrames, TheGridsWheelStaysWithinItsPages) {
    const shell::Rect r{100, 100, 284, 200};
    size_t first = 0;
    std::optional<std::pair<bool, size_t>> clicked;
    const auto grid = [&](float dy, int n) {
        for (int i = 0; i < n; ++i) {
            screen.shell.set_script(FrameScript()
                                        .mouse_move(screen.shell.frames_begun(), 150, 150)
                                        .wheel(screen.shell.frames_begun(), 0, dy));
            auto task = [&](shell::HeadlessShell&) -> shell::FrameTask {
                frame_input::begin_frame();
                clicked = palette_panel::sprite_grid(
                    r, 30, first, true, 0, [](size_t, shell::Rect) {}, 62);
                co_await shell::next_frame();
            };
            shell::drive(screen.shell, task(screen.shell));
        }
    };
    grid(1, 2);
    EXPECT_EQ(first, 0u);
    grid(-1, 9);
    EXPECT_EQ(first, 5u) << "the last page";
}

}  // namespace
}  // namespace ui::editor::test
