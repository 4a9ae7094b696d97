// Each kind of control the map editor shows, clicked through the editor's
// frame in each way a hand gives a click (support/ui/kit/hand_ways.hpp).
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "authoring/editor/command.hpp"
#include "game/rules/world/map_bytes.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "ui/screens/editor/editor_frames.hpp"

namespace ui::editor::test {
// A namespace of its own: the files batched with this one keep their own Case and helpers.
namespace editor_hand {
namespace {

namespace cmd = ::editor::command;
namespace mb = rules::world::map_bytes;

using morvek_test::WAYS;

// The status line's message, at the bottom: on no control and off the map.
constexpr shell::Vec2 AWAY{800, 792};

class EditorHand : public EditorFrames {
public:
    // What the cases below reach.
    using EditorFrames::at_cell, EditorFrames::click_at, EditorFrames::e, EditorFrames::frames, EditorFrames::key,
        EditorFrames::click, EditorFrames::actions, EditorFrames::left_of, EditorFrames::type, EditorFrames::where,
        EditorFrames::where_last;

    // A fresh screen for the next case, as a test of its own would have.
    void restart() {
        TearDown();
        SetUp();
        actions.clear();
    }
    // An army placed at (20, 25) and selected on the map; a town at (30, 10) the same.
    void army_selected() {
        e->apply(cmd::PlaceArmy{20, 25}, "");
        select(20, 25);
    }
    void town_selected() {
        e->apply(cmd::PlaceBuilding{30, 10, 2, 2, 3, 3, 0}, "");
        select(30, 10);
    }
    void select(int32_t x, int32_t y) {
        const auto p = at_cell(x, y);
        click_at(p.x, p.y);
    }
    size_t armies() const { return e->doc.scenario().armies.size(); }
    // A map with two events.
    void two_events() {
        qm::qmm::Scenario s = ::editor::doc::EditorDoc::new_map(50, 50, 6).scenario();
        for (int i = 1; i <= 2; ++i) {
            qm::qmm::Event ev;
            ev.kind = 2;
            ev.title = "Event " + std::to_string(i);
            s.events.push_back(ev);
        }
        auto doc = ::editor::doc::EditorDoc::from_bytes(s.to_payload(), "", std::nullopt);
        ASSERT_TRUE(doc);
        e->set_doc(std::move(doc).value());
    }
    // The middle of terrain swatch i of the Terrain tool's options: four a
    // row, 72 apart across and 40 down, 68 by 36, from 8 below the baseline
    // of the "Surface" heading.
    std::optional<shell::Vec2> swatch(uint8_t i) {
        frames(1);
        return text_probe::LOG.with_borrow(
            [&](const std::vector<text_probe::Drawn>& log) -> std::optional<shell::Vec2> {
                for (const auto& d : log)
                    if (d.text == "Surface")
                        return shell::Vec2{d.x + 72 * float(i % 4) + 34, d.y + 8 + 40 * float(i / 4) + 18};
                return std::nullopt;
            });
    }
};

std::string yes_no(bool b) { return b ? "yes" : "no"; }

struct Case {
    const char* control;
    std::function<void(EditorHand&)> setup;
    std::function<std::optional<shell::Vec2>(EditorHand&)> at;
    // What the control changed (it may type into what took the caret).
    std::function<std::string(EditorHand&)> state;
    // The state after each way, in the order of WAYS.
    std::array<std::string, 5> after;
};

// The middle of the text reading exactly `text` drawn last (a window's over
// the bar's), or first.
std::function<std::optional<shell::Vec2>(EditorHand&)> on(std::string text, bool last = true) {
    return [text, last](EditorHand& h) -> std::optional<shell::Vec2> {
        h.frames(1);
        return last ? h.where_last(text) : h.where(text);
    };
}

TEST_F(EditorHand, EachControlActsOnceOnAClickAndNotOnAPressOrReleaseAlone) {
    const Case cases[] = {
        // Two armies placed: an Undo that acted twice would leave none.
        {"a button: Undo",
         [](EditorHand& h) {
             h.e->apply(cmd::PlaceArmy{20, 25}, "");
             h.e->apply(cmd::PlaceArmy{22, 25}, "");
         },
         on("Undo"),
         [](EditorHand& h) { return std::to_string(h.armies()) + " armies"; },
         {"1 armies", "1 armies", "2 armies", "2 armies", "2 armies"}},
        {"a tool's button: Army",
         {},
         on("Army (A)"),
         [](EditorHand& h) { return yes_no(std::holds_alternative<::editor::tools::Army>(h.e->tools.tool)); },
         {"yes", "yes", "no", "no", "no"}},
        {"a tab: the army's Troops",
         [](EditorHand& h) { h.army_selected(); },
         on("Troops"),
         [](EditorHand& h) { return std::to_string(h.e->panel.tab); },
         {"1", "1", "0", "0", "0"}},
        {"a checkbox: the town starts as the Knight's",
         [](EditorHand& h) { h.town_selected(); },
         on("Knight"),
         [](EditorHand& h) {
             return std::to_string(mb::get(h.e->doc.scenario().buildings[0], mb::building::STARTS_FOR[0]));
         },
         {"1", "1", "0", "0", "0"}},
        // The number box's plus: a plus that acted twice would give 3.
        {"a small button: the leader's level's +",
         [](EditorHand& h) { h.army_selected(); },
         on("+", false),
         [](EditorHand& h) {
             return std::to_string(mb::get(h.e->doc.scenario().armies[0], mb::army::LEADER_LEVEL) + 1);
         },
         {"2", "2", "1", "1", "1"}},
        {"a drop-down: the leader",
         [](EditorHand& h) { h.army_selected(); },
         on("(none)"),
         [](EditorHand&) { return yes_no(widgets::popup_open()); },
         {"yes", "yes", "no", "no", "no"}},
        // A text field takes the caret on the press, as text fields do.
        {"a text field: the army's name",
         [](EditorHand& h) { h.army_selected(); },
         [](EditorHand& h) -> std::optional<shell::Vec2> {
             h.frames(1);
             const auto label = h.left_of("Army name");
             if (!label) return std::nullopt;
             return shell::Vec2{label->x + 200, label->y};
         },
         [](EditorHand& h) {
             h.type("Zed");
             h.key(Key::Enter);
             return h.e->doc.scenario().armies[0].name;
         },
         {"Zed", "Zed", "Zed", "", ""}},
        {"the panel's close button",
         [](EditorHand& h) { h.army_selected(); },
         on("x"),
         [](EditorHand& h) { return yes_no(h.e->tools.selection.kind != ::editor::doc::Selection::Kind::Nothing); },
         {"no", "no", "yes", "yes", "yes"}},
        {"a list row: an event",
         [](EditorHand& h) {
             h.two_events();
             ASSERT_TRUE(h.click("Events"));
         },
         on("   2 L  Event 2"),
         [](EditorHand& h) {
             return h.e->events.selected ? std::to_string(*h.e->events.selected) : std::string("none");
         },
         {"2", "2", "none", "none", "none"}},
        {"a list row: a find hit",
         [](EditorHand& h) {
             h.two_events();
             h.key(Key::F, {Key::LeftControl});
             h.type("Event 2");
         },
         on("Event 2: "),
         [](EditorHand& h) { return h.e->find_current ? std::to_string(*h.e->find_current) : std::string("none"); },
         {"0", "0", "none", "none", "none"}},
        {"a list row: a terrain swatch",
         [](EditorHand& h) { h.key(Key::T); },
         [](EditorHand& h) { return h.swatch(5); },
         [](EditorHand& h) { return std::to_string(h.e->terrain_code); },
         {"5", "5", "6", "6", "6"}},
        {"a dialog's button: the hero chooser's Knight",
         [](EditorHand& h) { h.e->modal = modal::ChooseHero{}; },
         on("Knight"),
         [](EditorHand& h) {
             return yes_no(std::any_of(h.actions.begin(), h.actions.end(), [](const EditorAction& a) {
                 return std::holds_alternative<action::TestPlay>(a);
             }));
         },
         {"yes", "yes", "no", "no", "no"}},
        // The minimap steers the view while a press that began on it is held
        // over it: one that began elsewhere (a stroke on the map) passes over
        // it without moving the view.
        {"the minimap",
         {},
         [](EditorHand& h) -> std::optional<shell::Vec2> {
             h.frames(1);
             // 0.3 of the way across the map's picture: cell 15 of 50.
             const shell::Rect a = canvas::minimap_area(h.e->doc.scenario(), Frame::now().minimap());
             return shell::Vec2{a.x + a.w * 0.3f, a.y + a.h / 2};
         },
         [](EditorHand& h) { return std::to_string(std::lround(h.e->cam->cx)); },
         {"15", "15", "15", "25", "25"}},
        // The map takes the press: the Army tool places on it, as a brush
        // paints on it; the right button pans and places nothing.
        {"the map: the Army tool",
         [](EditorHand& h) { h.key(Key::A); },
         [](EditorHand& h) -> std::optional<shell::Vec2> { return h.at_cell(20, 25); },
         [](EditorHand& h) { return std::to_string(h.armies()) + " armies"; },
         {"1 armies", "1 armies", "1 armies", "0 armies", "0 armies"}},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < std::size(WAYS); ++i) {
            SCOPED_TRACE(std::string(c.control) + ", " + morvek_test::name_of(WAYS[i]));
            restart();
            frames(1);
            if (c.setup) c.setup(*this);
            const std::optional<shell::Vec2> at = c.at(*this);
            ASSERT_TRUE(at);
            frames(morvek_test::WAY_FRAMES, [&](uint64_t f) { return morvek_test::way_script(WAYS[i], f, *at, AWAY); });
            EXPECT_EQ(c.state(*this), c.after[i]);
        }
}


// The pointer goes on to another cell in the frame after the click, as a
// hand does once it has clicked: the Rectangle tool fills the one cell it
// was clicked on, a quick click as a held one, not the cells up to where
// the pointer went next.
TEST_F(EditorHand, AClickOnTheMapActsWhereItWasLetGoAQuickOneAsAHeldOne) {
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "pressed and let go within one frame" : "held");
        restart();
        frames(1);
        key(Key::T);
        ASSERT_TRUE(click("Rectangle"));
        const auto swatch5 = swatch(5);
        ASSERT_TRUE(swatch5);
        click_at(swatch5->x, swatch5->y);
        ASSERT_EQ(e->terrain_code, 5);
        const shell::Vec2 at = at_cell(10, 10), next = at_cell(14, 12);
        frames(morvek_test::WAY_FRAMES + 2, [&](uint64_t f) {
            FrameScript s =
                morvek_test::way_script(quick ? morvek_test::Way::OneFrame : morvek_test::Way::Held, f, at, AWAY);
            const uint64_t up = quick ? f + 1 : FrameScript::click_end(f);
            return s.mouse_move(up + 1, next.x, next.y);
        });
        size_t painted = 0;
        const auto& m = e->doc.scenario();
        for (uint32_t y = 0; y < m.header.height; ++y)
            for (uint32_t x = 0; x < m.header.width; ++x) painted += (m.terrain_at(x, y).value_or(0) & 0xF) == 5;
        EXPECT_EQ(painted, 1u);
    }
}


// A drag with the right or the middle button moves the view with the hand
// when it began on the map, and not when it began on the tool panel.
TEST_F(EditorHand, ARightOrMiddleDragFromTheMapMovesTheViewWithTheHand) {
    for (const uint8_t button : {uint8_t(2), uint8_t(1)})
        for (const bool on_map : {true, false}) {
            SCOPED_TRACE(std::string(button == 2 ? "right" : "middle") +
                         (on_map ? ", from the map" : ", from the panel"));
            restart();
            frames(1);
            const canvas::Cam was = *e->cam;
            const shell::Vec2 from = on_map ? shell::Vec2{500, 600} : shell::Vec2{1100, 600};
            frames(8, [&](uint64_t f) {
                return FrameScript()
                    .mouse_move(f, from.x, from.y)
                    .mouse_down(f + 1, button, from.x, from.y)
                    .mouse_move(f + 2, from.x - 40, from.y - 20)
                    .mouse_move(f + 3, from.x - 100, from.y - 50)
                    .mouse_up(f + 5, button, from.x - 100, from.y - 50);
            });
            const float dx = on_map ? 100 / (canvas::CELL_W * was.zoom) : 0;
            const float dy = on_map ? 50 / (canvas::CELL_H * was.zoom) : 0;
            EXPECT_FLOAT_EQ(e->cam->cx, was.cx + dx);
            EXPECT_FLOAT_EQ(e->cam->cy, was.cy + dy);
        }
}

}  // namespace
}  // namespace editor_hand
}  // namespace ui::editor::test
