// The studio's commands pressed on their keys (or run as the palette and
// buttons run them when they have none), each from a prepared state, with
// what they leave: brush and density steps, zooms, tools, exit, deletions,
// undo.
#include <gtest/gtest.h>

#include <functional>

#include "support/temp_dir.hpp"
#include "support/ui/screens/studio/studio_frames.hpp"
#include "ui/screens/studio/commands/commands.hpp"

namespace {

namespace fs = std::filesystem;
using studio_screen_test::Package;
using studio_screen_test::Studio;
using studio_screen_test::problem;
using ui::shell::Key;
namespace map_tab = ui::studio::map_tab;

// The command's own key, as a user presses it.
void press(Studio& t, std::string_view id) {
    namespace commands = ui::studio::commands;
    const std::optional<commands::Binding> b = commands::binding_of(commands::row(id), t.prefs.keys);
    if (!b) {
        t.frame();
        (void)t.s.run_command(id, t.prefs);
        t.frame();
        return;
    }
    if (uint16_t(b->key) >= uint16_t(Key::F1) && uint16_t(b->key) <= uint16_t(Key::F12)) {
        t.function_key(b->key);
        return;
    }
    std::vector<Key> held;
    if (b->ctrl) held.push_back(Key::LeftControl);
    if (b->shift) held.push_back(Key::LeftShift);
    if (b->alt) held.push_back(Key::LeftAlt);
    t.key(b->key, held);
}

size_t lines(const Studio& t) { return t.s.log.size(); }

TEST(StudioCommands, EachCommandFromItsStateGivesItsResult) {
    using Check = std::function<void(Studio&)>;
    struct Case {
        const char* name;
        std::string_view id;
        Check before, after;
    } cases[] = {
        {"brush smaller from 2", "brush-smaller", [](Studio& t) { t.s.canvas.brush_size = 2; },
         [](Studio& t) { EXPECT_EQ(t.s.canvas.brush_size, 1u); }},
        {"brush smaller from 1", "brush-smaller", [](Studio& t) { t.s.canvas.brush_size = 1; },
         [](Studio& t) { EXPECT_EQ(t.s.canvas.brush_size, 1u); }},
        {"brush smaller from 4", "brush-smaller", [](Studio& t) { t.s.canvas.brush_size = 4; },
         [](Studio& t) { EXPECT_EQ(t.s.canvas.brush_size, 3u); }},
        {"brush larger from 15", "brush-larger", [](Studio& t) { t.s.canvas.brush_size = 15; },
         [](Studio& t) { EXPECT_EQ(t.s.canvas.brush_size, 15u); }},
        {"brush size 9", "size-9", [](Studio&) {}, [](Studio& t) { EXPECT_EQ(t.s.canvas.brush_size, 9u); }},
        {"density less from 5", "density-less", [](Studio& t) { t.s.canvas.density = 5; },
         [](Studio& t) { EXPECT_EQ(t.s.canvas.density, 0u); }},
        {"density more from 95", "density-more", [](Studio& t) { t.s.canvas.density = 95; },
         [](Studio& t) { EXPECT_EQ(t.s.canvas.density, 100u); }},
        {"zoom in before the canvas is laid out", "zoom-in",
         [](Studio& t) {
             // The Story workspace shows no map: the canvas is never laid out.
             t.s.active = ui::studio::workspaces::Kind::Story;
             t.s.canvas.cam = {};
         },
         [](Studio& t) {
             EXPECT_FALSE(t.s.canvas.cam.valid);
             EXPECT_EQ(t.s.canvas.cam.zoom, 1.0f);
         }},
        {"zoom in from 2.2", "zoom-in",
         [](Studio& t) {
             t.s.canvas.cam.valid = true;
             t.s.canvas.cam.zoom = 2.2f;
             t.s.canvas.cam.cx = 7, t.s.canvas.cam.cy = 9;
         },
         [](Studio& t) {
             EXPECT_EQ(t.s.canvas.cam.zoom, 2.5f);
             EXPECT_EQ(t.s.canvas.cam.cx, 7.0f) << "the middle cell stays";
         }},
        {"zoom 100 from a zoom whose inverse misses 1", "zoom-100",
         [](Studio& t) {
             t.s.canvas.cam.valid = true;
             t.s.canvas.cam.zoom = 1.6707913f;
         },
         [](Studio& t) { EXPECT_EQ(t.s.canvas.cam.zoom, 1.0f); }},
        {"zoom fit", "zoom-fit",
         [](Studio& t) {
             t.s.canvas.fit_request = false;
             t.s.canvas.cam.zoom = 2.5f, t.s.canvas.cam.cx = 3;
         },
         [](Studio& t) {
             // The next frame's canvas takes the request: the 50 x 50 coast whole, centred.
             EXPECT_FALSE(t.s.canvas.fit_request);
             EXPECT_EQ(t.s.canvas.cam.cx, 25.0f);
             EXPECT_LT(t.s.canvas.cam.zoom, 1.0f);
         }},
        {"cancel with the building tool", "cancel",
         [](Studio& t) {
             t.s.canvas.tool = map_tab::BUILDING;
             t.s.canvas.paste_armed = true;
         },
         [](Studio& t) {
             EXPECT_EQ(t.s.canvas.tool, map_tab::SELECT);
             EXPECT_FALSE(t.s.canvas.paste_armed);
         }},
        {"cancel with the brush", "cancel", [](Studio& t) { t.s.canvas.tool = map_tab::BRUSH; },
         [](Studio& t) { EXPECT_EQ(t.s.canvas.tool, map_tab::BRUSH); }},
        {"the marquee tool", "tool-marquee",
         [](Studio& t) {
             t.s.canvas.move_option = true;
             t.s.canvas.gesture = map_tab::Canvas::Gesture::Dragging;
         },
         [](Studio& t) {
             EXPECT_EQ(t.s.canvas.tool, map_tab::MARQUEE);
             EXPECT_FALSE(t.s.canvas.move_option);
             EXPECT_EQ(t.s.canvas.gesture, map_tab::Canvas::Gesture::None);
         }},
        {"the brush takes the current pick", "tool-brush",
         [](Studio& t) { t.s.canvas.current = map_tab::Pick{map_tab::Pick::Terrain{8}}; },
         [](Studio& t) {
             EXPECT_EQ(t.s.canvas.tool, map_tab::BRUSH);
             EXPECT_EQ(t.s.canvas.terrain_code, 8);
         }},
        {"swapping the picks", "swap-picks", [](Studio&) {},
         [](Studio& t) {
             EXPECT_EQ(t.s.canvas.tool, map_tab::HILLS);
             EXPECT_EQ(t.s.canvas.previous, (map_tab::Pick{map_tab::Pick::Terrain{6}}));
         }},
        {"the stamp tool with nothing picked", "tool-stamp", [](Studio&) {},
         [](Studio& t) {
             EXPECT_EQ(t.s.canvas.tool, map_tab::STAMP);
             EXPECT_EQ(t.s.log.back(), "Pick a stamp in the Stamps tab first");
         }},
        {"saving a stamp with no cells selected", "save-stamp", [](Studio&) {},
         [](Studio& t) {
             EXPECT_EQ(t.s.log.back(), "Select cells first: M, L or W");
             EXPECT_FALSE(t.s.canvas.save_stamp_open);
         }},
        {"exit with an unsaved file", "exit",
         [](Studio& t) { t.s.workspace.docs[t.s.workspace.open_doc("texts/en.toml").value()].text += "#\n"; },
         [](Studio& t) {
             EXPECT_TRUE(t.s.leave_prompt);
             EXPECT_FALSE(t.action);
         }},
        {"save with no file in the Script tab and a map edit", "save",
         [](Studio& t) { t.s.workspace.docs[t.s.workspace.open_doc("maps/coast/map.toml").value()].text += "#\n"; },
         [](Studio& t) {
             ASSERT_FALSE(t.s.log.empty());
             EXPECT_EQ(t.s.log.back(),
                       "No file is open in the Script tab: Save all (Ctrl+Shift+S) saves the unsaved edits.");
             // Shown where the user looks: the drawer opens on it.
             EXPECT_TRUE(t.g.shown(t.s.log.back()));
             EXPECT_TRUE(t.s.workspace.any_dirty());
         }},
        {"save with nothing open or unsaved", "save", [](Studio&) {},
         [](Studio& t) { EXPECT_EQ(lines(t), 0u) << (t.s.log.empty() ? "" : t.s.log.back()); }},
        {"deleting the hero", "delete",
         [](Studio& t) { t.s.selection = studio::map::Selection{studio::map::Selection::Hero{}}; },
         [](Studio& t) {
             EXPECT_EQ(t.s.log.back(), "The hero cannot be removed: every map has one");
             EXPECT_TRUE(t.s.selection);
             EXPECT_TRUE(t.s.workspace.history.undo.empty());
         }},
        {"deleting an army", "delete",
         [](Studio& t) { t.s.selection = studio::map::Selection{studio::map::Selection::Army{"guards"}}; },
         [](Studio& t) {
             EXPECT_FALSE(t.s.selection);
             ASSERT_EQ(t.s.workspace.history.undo.size(), 1u);
             EXPECT_EQ(t.s.workspace.text_of("maps/coast/map.toml").value().find("id  = \"guards\""),
                       std::string::npos);
             EXPECT_EQ(t.s.accepted_generation, t.s.generation) << "the edit overtook every request before it";
         }},
        {"undo with no history", "undo", [](Studio&) {},
         [](Studio& t) { EXPECT_EQ(lines(t), 0u) << (t.s.log.empty() ? "" : t.s.log.back()); }},
        {"the drawer", "drawer", [](Studio&) {}, [](Studio& t) { EXPECT_TRUE(t.s.drawer_open); }},
        {"the side panels", "side-panels", [](Studio&) {}, [](Studio& t) { EXPECT_TRUE(t.s.solo); }},
        {"the settings", "settings", [](Studio&) {}, [](Studio& t) { EXPECT_TRUE(t.s.settings.open); }},
        {"the palette", "palette", [](Studio&) {}, [](Studio& t) { EXPECT_TRUE(t.s.palette.open); }},
    };
    for (const Case& c : cases) {
        Package p;
        Studio t(p.path());
        t.settle();
        t.s.log.clear();
        c.before(t);
        press(t, c.id);
        SCOPED_TRACE(c.name);
        c.after(t);
    }
}

// A cell selection is deleted only where it is seen: in the Map workspace.
TEST(StudioCommands, DeleteInTheStoryWorkspaceLeavesTheSelectedCellsAlone) {
    for (const bool story : {true, false}) {
        Package p;
        Studio t(p.path());
        t.settle();
        press(t, "select-all");
        ASSERT_TRUE(t.s.canvas.selection);
        if (story) press(t, "ws-story");
        press(t, "delete");
        EXPECT_EQ(t.s.workspace.history.undo.size(), story ? 0u : 1u) << (story ? "Story" : "Map");
        EXPECT_EQ(t.s.workspace.any_dirty(), !story);
    }
}

}  // namespace
