// The editor screen's frame: its keys, the canvas's pointer input and what a
// modal keeps away, in scripted frames.
#include <gtest/gtest.h>

#include <functional>

#include "authoring/editor/command.hpp"
#include "ui/screens/editor/editor_frames.hpp"

namespace ui::editor::test {
namespace {

namespace cmd = ::editor::command;
namespace tl = ::editor::tools;
using Sel = ::editor::doc::Selection;

class EditorKeys : public EditorFrames {};

TEST_F(EditorKeys, EachKeyOfTheTableDoesItsOneThing) {
    struct Case {
        const char* name;
        std::function<void(EditorScreen&)> before;
        Key key;
        std::vector<Key> held;
        std::function<bool(const EditorScreen&)> after;
    };
    const auto painted = [](EditorScreen& s) { s.apply(cmd::PaintTerrain{10, 10, 1, 2}, ""); };
    const auto code_at = [](const EditorScreen& s) { return *s.doc.scenario().terrain_at(10, 10); };
    const auto placed_and_selected = [](EditorScreen& s) {
        s.apply(cmd::PlaceBuilding{20, 20, 2, 2, 3, 3, 0}, "");
        s.tools.selection = {Sel::Kind::Building, 1};
    };
    const std::vector<Case> cases{
        {"Ctrl+Z undoes", painted, Key::Z, {Key::LeftControl}, [&](const auto& s) { return code_at(s) == 6; }},
        {"Ctrl+Shift+Z redoes",
         [&](EditorScreen& s) { painted(s), s.doc.undo(); },
         Key::Z,
         {Key::LeftControl, Key::LeftShift},
         [&](const auto& s) { return code_at(s) == 2; }},
        {"Ctrl+Y redoes",
         [&](EditorScreen& s) { painted(s), s.doc.undo(); },
         Key::Y,
         {Key::RightControl},
         [&](const auto& s) { return code_at(s) == 2; }},
        {"undoing the selected building's placement clears the selection",
         placed_and_selected,
         Key::Z,
         {Key::LeftControl},
         [](const auto& s) { return s.tools.selection == Sel{}; }},
        {"redoing a removal re-checks the selection",
         [&](EditorScreen& s) {
             placed_and_selected(s);
             s.apply(cmd::DeleteBuilding{1}, "");
             s.doc.undo();
             s.tools.selection = {Sel::Kind::Building, 1};
         },
         Key::Y,
         {Key::LeftControl},
         [](const auto& s) { return s.tools.selection == Sel{}; }},
        {"Ctrl+O opens the Open dialog",
         {},
         Key::O,
         {Key::LeftControl},
         [](const auto& s) { return s.modal && std::holds_alternative<modal::Open>(*s.modal); }},
        {"O alone picks Objects",
         {},
         Key::O,
         {},
         [](const auto& s) { return !s.modal && std::holds_alternative<tl::Objects>(s.tools.tool); }},
        {"Ctrl+N opens New map at 50 x 50 on ground 6",
         {},
         Key::N,
         {Key::LeftControl},
         [](const auto& s) {
             const auto* m = s.modal ? std::get_if<modal::NewMap>(&*s.modal) : nullptr;
             return m && m->preset == 0 && m->width == 50 && m->height == 50 && m->ground == 6;
         }},
        {"Ctrl+Shift+S opens Save as with the suggested name",
         {},
         Key::S,
         {Key::LeftControl, Key::LeftShift},
         [](const auto& s) {
             const auto* m = s.modal ? std::get_if<modal::SaveAs>(&*s.modal) : nullptr;
             return m && m->name == "New scenario" && s.doc.suggested_name() == m->name;
         }},
        {"T picks Terrain with the remembered mode, size and code",
         [](EditorScreen& s) { s.terrain_code = 4; },
         Key::T,
         {},
         [](const auto& s) {
             return s.tools.tool == tl::Tool(tl::Terrain{tl::Terrain::Mode::Brush, 3, 4});
         }},
        {"G switches the grid", {}, Key::G, {}, [](const auto& s) { return s.show_grid && !s.show_hills; }},
        {"= zooms in by 1.25", {}, Key::Equal, {}, [](const auto& s) { return s.cam->zoom == 0.75f * 1.25f; }},
        {"- zooms out by 0.8", {}, Key::Minus, {}, [](const auto& s) { return s.cam->zoom == 0.75f * 0.8f; }},
        {"Delete removes the selected army",
         [](EditorScreen& s) {
             s.apply(cmd::PlaceArmy{5, 5}, "");
             s.tools.selection = {Sel::Kind::Army, 1};
         },
         Key::Delete,
         {},
         [](const auto& s) { return s.doc.scenario().armies.empty() && s.tools.selection == Sel{}; }},
    };
    for (const Case& c : cases) {
        e.emplace(EditorScreen::make(nullptr, nullptr, builtin_content()));
        // The focus a case's Save as gave its name field goes with that screen.
        widgets::clear_focus();
        frames(1);
        if (c.before) c.before(*e);
        key(c.key, c.held);
        EXPECT_TRUE(c.after(*e)) << c.name;
    }
}

TEST_F(EditorKeys, EscapeClosesFindThenClearsTheSelectionThenPicksSelect) {
    frames(1);
    e->apply(cmd::PlaceArmy{5, 5}, "");
    e->tools.selection = {Sel::Kind::Army, 1};
    e->pick_tool(ToolKind::Army);
    e->find_open = true;
    key(Key::Escape);
    EXPECT_FALSE(e->find_open);
    EXPECT_EQ(e->tools.selection, (Sel{Sel::Kind::Army, 1}));
    key(Key::Escape);
    EXPECT_EQ(e->tools.selection, Sel{});
    EXPECT_TRUE(std::holds_alternative<tl::Army>(e->tools.tool));
    key(Key::Escape);
    EXPECT_TRUE(std::holds_alternative<tl::Select>(e->tools.tool));
}

TEST_F(EditorKeys, HomeFitsTheWholeMapIntoTheCanvas) {
    // A bar of one row (44) leaves 980 x 734 for the canvas.
    screen.shell.set_screen_size({1280, 804});
    for (const auto& [side, zoom] : {std::pair{200u, 0.153125f}, std::pair{800u, 0.12f}}) {
        e->run(then::NewMap{side, side, 6});
        frames(1);
        ASSERT_EQ(e->cam->view, (shell::Rect{0, 44, 980, 734}));
        key(Key::Home);
        EXPECT_FLOAT_EQ(e->cam->zoom, zoom) << side;
        EXPECT_EQ(e->cam->cx, float(side) / 2);
        EXPECT_EQ(e->cam->cy, float(side) / 2);
    }
}

class EditorPointer : public EditorFrames {};

TEST_F(EditorPointer, ADragThatLeavesTheCanvasGoesOnAndEndsWhereTheButtonIsLetGo) {
    frames(1);
    e->apply(cmd::PlaceArmy{20, 25}, "");
    const shell::Vec2 from = at_cell(20, 25);
    // x = 1000 is over the right-hand panel; the map goes on under it.
    const float outside = 1000;
    const auto [to_x, to_y] = canvas::cell_at(*e->cam, outside, from.y);
    ASSERT_GT(outside, e->cam->view.x + e->cam->view.w);
    frames(6, [&](uint64_t f) {
        return FrameScript()
            .mouse_move(f, from.x, from.y)
            .mouse_down(f + 1, 0, from.x, from.y)
            .mouse_move(f + 2, 700, from.y)
            .mouse_move(f + 3, outside, from.y)
            .mouse_up(f + 4, 0, outside, from.y);
    });
    const auto& a = e->doc.scenario().armies.at(0);
    EXPECT_EQ(std::pair(int32_t(a.x), int32_t(a.y)), std::pair(to_x, to_y));
    EXPECT_FALSE(e->pressing);
    ASSERT_EQ(e->doc.undo_list().size(), 2u) << "the placement and one move";
}

TEST_F(EditorPointer, PressesAndTheWheelOverThePanelsReachNoTool) {
    frames(1);
    e->apply(cmd::PlaceArmy{5, 5}, "");
    e->tools.selection = {Sel::Kind::Army, 1};
    e->terrain_code = 1;
    e->pick_tool(ToolKind::Terrain);
    const auto terrain = e->doc.scenario().terrain;
    const float zoom = e->cam->zoom;
    // The property panel, then the find panel.
    click_at(200, 400);
    wheel_at(200, 400, 1);
    e->tools.selection = {};
    e->find_open = true;
    frames(1);
    const shell::Rect find = Frame::now().find();
    click_at(find.x + find.w / 2, find.y + find.h - 20);
    wheel_at(find.x + find.w / 2, find.y + find.h - 20, 1);
    EXPECT_EQ(e->doc.scenario().terrain, terrain);
    EXPECT_EQ(e->cam->zoom, zoom);
    // The same press on the open canvas paints.
    click_at(500, 600);
    EXPECT_NE(e->doc.scenario().terrain, terrain);
}

TEST_F(EditorPointer, NothingActsUnderAModal) {
    frames(1);
    e->modal = modal::ChooseHero{};
    const auto terrain = e->doc.scenario().terrain;
    const canvas::Cam cam = *e->cam;
    key(Key::T);
    key(Key::Z, {Key::LeftControl});
    key(Key::Home);
    click_at(500, 600);
    wheel_at(500, 600, 1);
    frames(4, [](uint64_t f) {
        return FrameScript().mouse_down(f, 2, 500, 600).mouse_move(f + 1, 300, 500).mouse_up(f + 2, 2, 300, 500);
    });
    frames(1);
    const auto open_button = where("Open");
    ASSERT_TRUE(open_button);
    click_at(open_button->x, open_button->y);
    EXPECT_TRUE(std::holds_alternative<tl::Select>(e->tools.tool));
    EXPECT_EQ(e->doc.scenario().terrain, terrain);
    EXPECT_EQ(*e->cam, cam);
    EXPECT_TRUE(open<modal::ChooseHero>());
}

TEST_F(EditorPointer, ARefusedPlacementShowsWhyInTheStatusLine) {
    frames(1);
    e->pick_tool(ToolKind::Building);
    e->cam->zoom = 0.3f;
    // A building anchored in the corner cell: its footprint reaches off the map.
    ASSERT_GT(e->palette.footprint(e->building_type, e->building_picture).first, 1);
    const shell::Vec2 corner = at_cell(0, 0);
    click_at(corner.x, corner.y);
    EXPECT_TRUE(e->doc.scenario().buildings.empty());
    EXPECT_EQ(status().rfind("Refused: ", 0), 0u) << status();
    EXPECT_EQ(status().back(), '.');
}

}  // namespace
}  // namespace ui::editor::test
