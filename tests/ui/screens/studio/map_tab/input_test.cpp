// The Map tab's canvas input on the coast fixture, one input record a
// frame: what each tool gives for a press, a drag, a release and a click,
// the camera's fit, zoom and pan, and the story form's map pick.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "authoring/studio/geometry/geometry.hpp"
#include "support/ui/screens/studio/studio_frames.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/studio/map_tab/frame.hpp"
#include "ui/screens/studio/map_tab/input.hpp"
#include "ui/screens/studio/selection/selection.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace {

using studio_screen_test::Package;
using studio_screen_test::Studio;
namespace map_tab = ui::studio::map_tab;
using map_tab::Act;
using map_tab::Input;
using map_tab::Results;
using Cell = studio::geometry::Cell;
using Combine = studio::select::Combine;

const std::array<float, 4> RECT{0, 0, 1600, 1100};

std::filesystem::path prepared(Package& p, const std::function<void(Package&)>& before) {
    if (before) before(p);
    return p.path();
}

struct Board {
    Package p;
    Studio t;
    explicit Board(const std::function<void(Package&)>& before = {}) : t(prepared(p, before)) {
        t.settle();
        t.s.log.clear();
        t.s.canvas.pixels_per_point = 1;
        frame(Input{});
    }
    map_tab::Canvas& c() { return t.s.canvas; }
    Results frame(const Input& in) {
        ui::studio::Viewer v = ui::studio::Viewer::lend(t.s);
        Results out;
        map_tab::canvas_input(v, in, RECT, out);
        return out;
    }
    // The middle of a cell, in points.
    map_tab::Point at(int64_t x, int64_t y) const {
        const auto [sx, sy] = t.s.canvas.cam.screen_of(double(x) + 0.5, double(y) + 0.5);
        return {sx, sy};
    }
    Input hover(Cell k) const {
        Input in;
        in.hovered = true;
        in.hover = at(k.first, k.second);
        return in;
    }
    Input click(Cell k) const {
        Input in = hover(k);
        in.clicked = true;
        in.interact = in.origin = in.hover;
        return in;
    }
    // Press at a, drag to b (a frame each), release there: the three frames' results.
    std::vector<Results> drag(Cell a, Cell b, const std::function<void(Input&)>& mods = {}) {
        std::vector<Results> out;
        Input in = hover(a);
        in.interact = in.origin = at(a.first, a.second);
        in.primary = true;
        in.drag_started = in.dragged = true;
        if (mods) mods(in);
        out.push_back(frame(in));
        in.drag_started = false;
        in.hover = at(b.first, b.second);
        out.push_back(frame(in));
        in.dragged = false;
        in.primary = false;
        in.drag_stopped = true;
        out.push_back(frame(in));
        return out;
    }
    uint8_t code(int64_t x, int64_t y) {
        return *t.s.map_view.current()->compiled.scenario.terrain_at(uint32_t(x), uint32_t(y));
    }
    // The map's terrain picture, where the brush paints.
    uint8_t painted(int64_t x, int64_t y) {
        auto& ws = t.s.workspace;
        const auto& grid = ws.terrains[ws.open_terrain("coast").value()].grid;
        return grid.codes[size_t(y) * grid.width + size_t(x)];
    }
    std::string text() { return t.s.workspace.text_of("maps/coast/map.toml").value(); }
};

template <class T>
std::optional<T> act_of(const Results& r) {
    if (const T* a = r.act ? std::get_if<T>(&r.act->what) : nullptr) return *a;
    return std::nullopt;
}

TEST(StudioCanvasInput, EachToolGivesItsResult) {
    struct Case {
        const char* name;
        std::function<void(Board&)> run;
    };
    const Case cases[] = {
        {"the hand pans and paints nothing",
         [](Board& b) {
             b.c().set_tool(map_tab::BRUSH);
             const float before = b.c().cam.cx;
             Input in = b.hover({20, 20});
             in.dragged = in.middle = true;
             in.delta = {64, 0};
             const Results r = b.frame(in);
             EXPECT_TRUE(r.panned);
             EXPECT_TRUE(r.painted.empty());
             EXPECT_FLOAT_EQ(b.c().cam.cx, before - 64 / (32 * b.c().cam.zoom));
         }},
        {"a brush click paints its footprint",
         [](Board& b) {
             b.c().set_tool(map_tab::BRUSH);
             b.c().terrain_code = 14;
             b.c().brush_size = 3;
             const Results r = b.frame(b.click({30, 20}));
             ASSERT_EQ(r.painted.size(), 9u);
             EXPECT_EQ(r.painted.front(), (map_tab::Painted{29, 19, 14}));
             EXPECT_EQ(b.painted(31, 21), 14);
             EXPECT_EQ(b.c().last_stroke_cell, (Cell{30, 20}));
             EXPECT_EQ(b.t.s.workspace.history.undo.size(), 1u);
         }},
        {"Shift+click with the brush paints the line from the last stroke cell",
         [](Board& b) {
             b.c().set_tool(map_tab::BRUSH);
             b.c().terrain_code = 14;
             b.frame(b.click({30, 20}));
             Input in = b.click({34, 20});
             in.shift = true;
             const Results r = b.frame(in);
             ASSERT_EQ(r.painted.size(), 5u);
             for (int x = 30; x <= 34; ++x) EXPECT_EQ(b.painted(x, 20), 14) << x;
         }},
        {"Alt at the drag start takes the code and paints nothing",
         [](Board& b) {
             b.c().set_tool(map_tab::BRUSH);
             const auto r = b.drag({30, 20}, {33, 20}, [](Input& in) { in.alt = true; });
             EXPECT_EQ(r[0].eyedropper, b.code(30, 20));
             for (const Results& x : r) EXPECT_TRUE(x.painted.empty());
         }},
        {"a brush drag paints from the press along the pointer, one undo step",
         [](Board& b) {
             b.c().set_tool(map_tab::BRUSH);
             b.c().terrain_code = 13;
             b.drag({30, 20}, {33, 20});
             for (int x = 30; x <= 33; ++x) EXPECT_EQ(b.painted(x, 20), 13) << x;
             EXPECT_EQ(b.t.s.workspace.history.undo.size(), 1u);
         }},
        {"the marquee's drag selects the rectangle in the gesture's mode",
         [](Board& b) {
             b.c().set_tool(map_tab::MARQUEE);
             const std::pair<std::function<void(Input&)>, Combine> modes[] = {
                 {[](Input&) {}, Combine::Replace},
                 {[](Input& in) { in.shift = true; }, Combine::Add},
                 {[](Input& in) { in.alt = true; }, Combine::Subtract},
                 {[](Input& in) { in.shift = in.alt = true; }, Combine::Replace},
             };
             for (const auto& [mods, mode] : modes) {
                 const auto r = b.drag({5, 6}, {8, 9}, mods);
                 EXPECT_EQ(b.c().preview, std::nullopt);
                 const auto sel = act_of<Act::Select>(r[2]);
                 ASSERT_TRUE(sel);
                 EXPECT_EQ(sel->mode, mode);
                 const auto& rect = std::get<map_tab::Shape::Rect>(sel->shape.what);
                 EXPECT_EQ(rect.from, (Cell{5, 6}));
                 EXPECT_EQ(rect.to, (Cell{8, 9}));
             }
             // The strip's mode when both or neither are held.
             b.c().selection_mode = 2;
             const auto r = b.drag({5, 6}, {8, 9}, [](Input& in) { in.shift = in.alt = true; });
             EXPECT_EQ(act_of<Act::Select>(r[2])->mode, Combine::Subtract);
         }},
        {"a marquee click deselects in Replace only",
         [](Board& b) {
             b.c().set_tool(map_tab::MARQUEE);
             EXPECT_TRUE(act_of<Act::Deselect>(b.frame(b.click({5, 5}))));
             b.c().selection_mode = 1;
             EXPECT_FALSE(b.frame(b.click({5, 5})).act);
         }},
        {"the lasso selects the polygon of its points",
         [](Board& b) {
             b.c().set_tool(map_tab::LASSO);
             Input in = b.hover({5, 5});
             in.origin = in.interact = b.at(5, 5);
             in.primary = in.drag_started = in.dragged = true;
             b.frame(in);
             in.drag_started = false;
             for (Cell k : {Cell{9, 5}, Cell{9, 9}}) {
                 in.hover = b.at(k.first, k.second);
                 b.frame(in);
             }
             in.dragged = in.primary = false;
             in.drag_stopped = true;
             const auto sel = act_of<Act::Select>(b.frame(in));
             ASSERT_TRUE(sel);
             const auto& points = std::get<map_tab::Shape::Lasso>(sel->shape.what).points;
             // The press origin, then the pointer of every dragged frame, the first too.
             ASSERT_EQ(points.size(), 4u);
             EXPECT_NEAR(points[0].first, 5.5, 1e-4);
             EXPECT_NEAR(points[3].first, 9.5, 1e-4);
             EXPECT_NEAR(points[3].second, 9.5, 1e-4);
         }},
        {"the wand, the fill and the eyedropper act on the clicked cell",
         [](Board& b) {
             b.c().set_tool(map_tab::WAND);
             b.c().contiguous = false;
             const auto wand = act_of<Act::Select>(b.frame(b.click({7, 8})));
             ASSERT_TRUE(wand);
             EXPECT_EQ(std::get<map_tab::Shape::Wand>(wand->shape.what).cell, (Cell{7, 8}));
             EXPECT_FALSE(std::get<map_tab::Shape::Wand>(wand->shape.what).contiguous);
             b.c().set_tool(map_tab::FILL);
             const auto fill = act_of<Act::Fill>(b.frame(b.click({7, 8})));
             ASSERT_TRUE(fill);
             EXPECT_EQ(fill->cell, (Cell{7, 8}));
             b.c().set_tool(map_tab::EYEDROPPER);
             EXPECT_EQ(b.frame(b.click({7, 8})).eyedropper, b.code(7, 8));
         }},
        {"hills: a click puts one, with Erase it erases the cell",
         [](Board& b) {
             b.c().set_tool(map_tab::HILLS);
             b.c().brush_size = 3;
             const auto hill = act_of<Act::Hill>(b.frame(b.click({20, 20})));
             ASSERT_TRUE(hill);
             EXPECT_EQ(hill->cell, (Cell{20, 20}));
             EXPECT_EQ(hill->size, 3u);
             EXPECT_FALSE(b.frame(b.click({0, 0})).act);
             EXPECT_EQ(b.t.s.log.back(), "The brush square reaches outside the map");
             b.c().erase_option = true;
             const auto erase = act_of<Act::Erase>(b.frame(b.click({0, 0})));
             ASSERT_TRUE(erase);
             EXPECT_EQ(erase->cells, (std::vector<Cell>{{0, 0}}));
         }},
        {"a forest stroke scatters its cells, the eraser erases them",
         [](Board& b) {
             b.c().set_tool(map_tab::FOREST);
             const uint64_t seed = b.c().stroke_seed;
             const auto r = b.drag({30, 20}, {32, 20});
             const auto forest = act_of<Act::Forest>(r[2]);
             ASSERT_TRUE(forest);
             EXPECT_EQ(forest->cells, (std::vector<Cell>{{30, 20}, {31, 20}, {32, 20}}));
             EXPECT_EQ(b.c().stroke_seed, seed * 6364136223846793005ull + 1442695040888963407ull);
             b.c().set_tool(map_tab::ERASER);
             b.c().brush_size = 2;
             const auto erase = act_of<Act::Erase>(b.drag({30, 20}, {31, 20})[2]);
             ASSERT_TRUE(erase);
             EXPECT_EQ(erase->cells, (std::vector<Cell>{{30, 20}, {31, 20}, {30, 21}, {31, 21}, {32, 20}, {32, 21}}));
         }},
        {"placement tools ask for a placement; Building with Erase deletes; a right click returns to select",
         [](Board& b) {
             b.c().set_tool(map_tab::BUILDING);
             EXPECT_EQ(b.frame(b.click({30, 30})).place, (Cell{30, 30}));
             b.c().erase_option = true;
             const auto gone = act_of<Act::DeleteBuilding>(b.frame(b.click({10, 10})));
             ASSERT_TRUE(gone);
             EXPECT_EQ(gone->cell, (Cell{10, 10}));
             for (uint8_t tool : {map_tab::ARMY, map_tab::POINT, map_tab::BUILDING, map_tab::OBJECT}) {
                 b.c().set_tool(tool);
                 Input in = b.hover({30, 30});
                 in.secondary_click = true;
                 EXPECT_EQ(b.frame(in).to_select, tool != map_tab::OBJECT) << int(tool);
             }
         }},
        {"a select click takes the top pickable entry, an empty cell clears",
         [](Board& b) {
             const Results r = b.frame(b.click({15, 15}));
             EXPECT_EQ(r.sel, Results::Sel::Select);
             EXPECT_EQ(r.chosen, (studio::map::Selection{studio::map::Selection::Army{"guards"}}));
             b.c().layer_sets["coast"].toggle_visible("armies");
             EXPECT_EQ(b.frame(b.click({15, 15})).sel, Results::Sel::Clear);
             b.c().layer_sets["coast"].toggle_visible("armies");
             const Results point = b.frame(b.click({30, 30}));
             EXPECT_EQ(point.chosen, (studio::map::Selection{studio::map::Selection::Point{1}}));
             EXPECT_EQ(b.frame(b.click({40, 2})).sel, Results::Sel::Clear);
         }},
        {"dragging the selected entry moves it; dropping on its own cell makes no edit",
         [](Board& b) {
             b.t.s.selection = studio::map::Selection{studio::map::Selection::Point{1}};
             const std::string before = b.text();
             b.drag({30, 30}, {30, 30});
             EXPECT_EQ(b.text(), before);
             const auto r = b.drag({30, 30}, {33, 31});
             ASSERT_EQ(r[2].moves.size(), 1u);
             EXPECT_NE(b.text().find("cell = [33, 31]"), std::string::npos) << b.text();
             EXPECT_EQ(b.c().gesture, map_tab::Canvas::Gesture::Moved);
         }},
        {"dragging an entry that is not the selection moves nothing",
         [](Board& b) {
             const std::string before = b.text();
             b.drag({30, 30}, {33, 31});
             EXPECT_EQ(b.text(), before);
         }},
        {"Move picks up on a click and drops on the next; hidden layers keep their entries",
         [](Board& b) {
             b.c().move_option = true;
             b.c().layer_sets["coast"].toggle_visible("armies");
             b.frame(b.click({15, 15}));
             EXPECT_EQ(b.c().gesture, map_tab::Canvas::Gesture::None);
             b.c().layer_sets["coast"].toggle_visible("armies");
             b.frame(b.click({15, 15}));
             EXPECT_EQ(b.c().gesture, map_tab::Canvas::Gesture::Dragging);
             b.frame(b.click({17, 16}));
             EXPECT_NE(b.text().find("cell = [17, 16]"), std::string::npos);
         }},
        {"an armed paste takes the click before the tool",
         [](Board& b) {
             b.c().set_tool(map_tab::BRUSH);
             b.c().clip = studio::region::Clip{};
             b.c().paste_armed = true;
             const Results r = b.frame(b.click({12, 3}));
             const auto paste = act_of<Act::CommitPaste>(r);
             ASSERT_TRUE(paste);
             EXPECT_EQ(paste->cell, (Cell{12, 3}));
             EXPECT_TRUE(r.painted.empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board b;
        c.run(b);
    }
}

// From the toolkit's events through the studio's frame: a right click,
// pressed and released frames apart without moving, takes the Army, Point
// and Building tools back to Select, the Object tool keeps its tool; a
// right drag pans and keeps the tool.
TEST(StudioCanvasInput, ARightClickTakesThePlacementToolsBackToSelectAndARightDragPans) {
    struct Case {
        uint8_t tool, after;
    };
    for (const Case c : {Case{map_tab::ARMY, map_tab::SELECT}, Case{map_tab::POINT, map_tab::SELECT},
                         Case{map_tab::BUILDING, map_tab::SELECT}, Case{map_tab::OBJECT, map_tab::OBJECT}}) {
        SCOPED_TRACE(int(c.tool));
        Board b;
        b.c().set_tool(c.tool);
        b.t.frame();
        ASSERT_TRUE(b.c().canvas_shown);
        const std::string before = b.text();
        // The drag: down on a cell, three moves of 40 points left, up.
        const auto [x, y] = b.at(20, 14);
        using ui::shell::MouseButtonEvent, ui::shell::MouseMoveEvent;
        b.t.frames({{MouseMoveEvent{x, y}},
                    {MouseButtonEvent{2, true, x, y}},
                    {MouseMoveEvent{x - 40, y}},
                    {MouseMoveEvent{x - 80, y}},
                    {MouseMoveEvent{x - 120, y}},
                    {MouseButtonEvent{2, false, x - 120, y}},
                    {}});
        EXPECT_EQ(b.c().tool, c.tool) << "a drag is no click";
        EXPECT_EQ(b.c().cam.cell_at(x - 120, y), (std::pair<int32_t, int32_t>{20, 14}))
            << "the map went with the pointer";
        const float cx = b.c().cam.cx;
        b.t.frames(morvek_test::GuiFrames::click(b.at(20, 14), 2));
        b.t.frame();
        EXPECT_EQ(b.c().tool, c.after);
        EXPECT_EQ(b.c().cam.cx, cx) << "a click pans nothing";
        EXPECT_EQ(b.text(), before) << "nor places";
    }
}

TEST(StudioCanvasInput, CtrlAndTheWheelZoomAboutThePointer) {
    Board b;
    map_tab::Canvas& c = b.c();
    c.cam.zoom = 1;
    Input in = b.hover({20, 14});
    const map_tab::Point p = *in.hover;
    in.hover = map_tab::Point{p.first + 7, p.second + 3};
    in.wheel = 1;
    b.frame(in);
    EXPECT_FLOAT_EQ(c.cam.zoom, 1.0f) << "the wheel alone";
    const auto under = c.cam.cell_at(in.hover->first, in.hover->second);
    in.ctrl = true;
    b.frame(in);
    EXPECT_FLOAT_EQ(c.cam.zoom, 1.4142135f);
    EXPECT_EQ(c.cam.cell_at(in.hover->first, in.hover->second), under);
    for (int i = 0; i < 8; ++i) b.frame(in);
    EXPECT_FLOAT_EQ(c.cam.zoom, map_tab::MAX_ZOOM);
    in.wheel = -40;
    b.frame(in);
    EXPECT_FLOAT_EQ(c.cam.zoom, map_tab::MIN_ZOOM);
    // Held by the input layer, the wheel reads as nothing.
    ui::frame_input::HELD.slot() = true;
    EXPECT_EQ(map_tab::wheel_of(3), 0.0f);
    ui::frame_input::HELD.slot() = false;
    EXPECT_EQ(map_tab::wheel_of(3), 3.0f);
}

TEST(StudioCanvasInput, FitShowsTheWholeMap) {
    EXPECT_FLOAT_EQ(map_tab::fit_zoom(1600, 1100, 1, 1), map_tab::MAX_ZOOM);
    EXPECT_FLOAT_EQ(map_tab::fit_zoom(1600, 1100, 100, 100), 0.5f);
    EXPECT_FLOAT_EQ(map_tab::fit_zoom(1600, 1100, 1000, 1000), map_tab::MIN_ZOOM);
    EXPECT_FLOAT_EQ(map_tab::fit_zoom(0, 0, 50, 40), 1.0f);
    EXPECT_FLOAT_EQ(map_tab::fit_zoom(800, 600, 0, 40), 1.0f);
    map_tab::Canvas c;
    c.cam.valid = true;
    c.cam.zoom = 1.6707913f;
    c.zoom_to(1);
    EXPECT_EQ(c.cam.zoom, 1.0f);
}

TEST(StudioCanvasInput, AHillMustFitItsOwnSquare) {
    // The square of a size: odd sizes centred, even ones one more right and down.
    for (uint32_t size = 1; size <= 4; ++size) {
        const int64_t left = (size - 1) / 2, reach = size - 1 - left;
        const uint32_t w = 12, h = 9;
        SCOPED_TRACE(size);
        EXPECT_TRUE(map_tab::hill_fits({left, 4}, size, w, h));
        EXPECT_EQ(map_tab::hill_fits({left - 1, 4}, size, w, h), false);
        EXPECT_TRUE(map_tab::hill_fits({int64_t(w) - 1 - reach, 4}, size, w, h));
        EXPECT_FALSE(map_tab::hill_fits({int64_t(w) - reach, 4}, size, w, h));
        EXPECT_TRUE(map_tab::hill_fits({5, left}, size, w, h));
        EXPECT_FALSE(map_tab::hill_fits({5, left - 1}, size, w, h));
        EXPECT_TRUE(map_tab::hill_fits({5, int64_t(h) - 1 - reach}, size, w, h));
        EXPECT_FALSE(map_tab::hill_fits({5, int64_t(h) - reach}, size, w, h));
    }
    EXPECT_FALSE(map_tab::hill_fits({0, 0}, 3, 40, 40));
    EXPECT_TRUE(map_tab::hill_fits({1, 1}, 3, 3, 3));
}

TEST(StudioCanvasInput, AStoryPickWritesTheCellOrAreaIntoItsRow) {
    const char* TRIGGERS =
        "[[trigger]]\n"
        "id = \"watch\"\n"
        "when = { event = \"hero_enters\", area = [9, 9, 1, 1] }\n"
        "if = [{ hero_at = [9, 9] }]\n"
        "then = [{ message = \"hello\" }, { teleport = [9, 9, 1, 1] }]\n";
    Board b([&](Package& p) {
        std::filesystem::create_directories(p.path() / "triggers");
        p.write("triggers/picks.toml", TRIGGERS);
    });
    const std::string file = "triggers/picks.toml";
    using Section = studio::story::Section;
    auto request = [&](Section section, std::optional<size_t> row, std::string key, bool area) {
        b.t.s.pick_request = ui::studio::story_forms::PickRequest{section, row, std::move(key), area, "watch", file};
    };
    auto text = [&] { return b.t.s.workspace.text_of(file).value(); };
    // A press left of the map: both corners are kept inside it.
    request(Section::When, std::nullopt, "area", true);
    b.drag({-3, 0}, {1, 0});
    EXPECT_FALSE(b.t.s.pick_request);
    EXPECT_NE(text().find("area = [0, 0, 2, 1]"), std::string::npos) << text();
    // A cell for an `if` row; a plain click on an area pick is 1 by 1.
    request(Section::If, 0, "hero_at", false);
    b.frame(b.click({4, 5}));
    EXPECT_NE(text().find("hero_at = [4, 5]"), std::string::npos) << text();
    request(Section::Then, 1, "teleport", true);
    b.frame(b.click({6, 7}));
    EXPECT_NE(text().find("teleport = [6, 7, 1, 1]"), std::string::npos) << text();
    EXPECT_NE(text().find("message = \"hello\""), std::string::npos) << "the other row kept\n" << text();
    // While a pick waits, no tool acts.
    b.c().set_tool(map_tab::FILL);
    request(Section::Then, 5, "teleport", false);
    const Results r = b.frame(b.click({6, 7}));
    EXPECT_FALSE(r.act);
    EXPECT_EQ(b.t.s.log.back(), "The pick lost its row.");
    EXPECT_EQ(b.t.s.workspace.history.undo.size(), 3u);
}

TEST(StudioCanvasInput, APlacedBuildingIsSelectedAndAnnounced) {
    Board b;
    b.c().set_tool(map_tab::BUILDING);
    const Results r = b.frame(b.click({30, 30}));
    ASSERT_TRUE(r.place);
    ui::studio::Viewer v = ui::studio::Viewer::lend(b.t.s);
    map_tab::place_at(v, *r.place);
    EXPECT_EQ(b.t.s.log.back(), "Added building village_1 at (30, 30)");
    EXPECT_EQ(b.t.s.selection, (studio::map::Selection{studio::map::Selection::Building{"village_1"}}));
    EXPECT_NE(b.text().find("id = \"village_1\""), std::string::npos);
    // A hidden layer takes nothing.
    b.c().layer_sets["coast"].toggle_locked("buildings");
    ui::studio::Viewer again = ui::studio::Viewer::lend(b.t.s);
    map_tab::place_at(again, {31, 30});
    EXPECT_EQ(b.t.s.log.back(), "The layer is hidden or locked: nothing is placed");
}

TEST(StudioMapFrame, TheBurnQuestionAndTheStagingShapes) {
    {
        Board b;
        const std::string before = b.text();
        b.c().burn_open = true;
        ui::studio::Viewer v = ui::studio::Viewer::lend(b.t.s);
        map_tab::answer_burn(v, false);
        EXPECT_FALSE(b.c().burn_open);
        EXPECT_EQ(b.text(), before);
        EXPECT_TRUE(b.t.s.workspace.history.undo.empty());
        b.c().burn_open = true;
        map_tab::answer_burn(v, true);
        EXPECT_FALSE(b.c().burn_open);
        ASSERT_EQ(b.t.s.workspace.history.undo.size(), 1u) << "burnt in the same call";
        EXPECT_EQ(b.painted(30, 20), 13);
    }
    struct Case {
        const char* shape;
        uint8_t tool;
        size_t cells;  // selected
    };
    // The coast is 50 wide: the middle is (25, h / 2), the rectangle 19 by 13.
    const Case cases[] = {
        {"rect", map_tab::MARQUEE, 19 * 13},
        {"paint", map_tab::BRUSH, 19 * 13},
        {"float", map_tab::MARQUEE, 19 * 13},
        {"lasso", map_tab::LASSO, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        Board b;
        b.c().selection_request = c.shape;
        ui::studio::Viewer v = ui::studio::Viewer::lend(b.t.s);
        map_tab::stage(v);
        EXPECT_FALSE(b.c().selection_request);
        EXPECT_EQ(b.c().tool, c.tool);
        ASSERT_TRUE(b.c().selection);
        if (c.cells) EXPECT_EQ(b.c().selection->count(), c.cells);
        else EXPECT_GT(b.c().selection->count(), 300u);
        const auto h = b.t.s.map_view.current()->compiled.scenario.header.height;
        if (std::string(c.shape) == "paint") {
            EXPECT_EQ(b.painted(25, h / 2), 14);
            EXPECT_NE(b.painted(25 - 14, h / 2 - 3), 14) << "kept inside the rectangle";
        }
        if (std::string(c.shape) == "float") {
            EXPECT_TRUE(b.c().paste_armed && b.c().clip);
            EXPECT_EQ(b.c().cursor_override, (Cell{25 + 14, int64_t(h / 2) + 2}));
        }
    }
    Board wand;
    wand.c().selection_request = "wand";
    wand.c().cursor_override = Cell{30, 20};
    ui::studio::Viewer v = ui::studio::Viewer::lend(wand.t.s);
    map_tab::stage(v);
    EXPECT_EQ(wand.c().tool, map_tab::WAND);
    ASSERT_TRUE(wand.c().selection);
    EXPECT_TRUE(wand.c().selection->get(30, 20));
    wand.c().selection_request = "circle";
    map_tab::stage(v);
    EXPECT_EQ(wand.t.s.log.back(), "no selection \"circle\": rect, lasso, wand, paint or float");
}

}  // namespace
