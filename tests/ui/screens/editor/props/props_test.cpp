// The property panels as the mapmaker meets them: records selected on the
// canvas, their tabs, fields typed and picked, and what the undo history
// makes of it.
#include <gtest/gtest.h>

#include "authoring/editor/command.hpp"
#include "game/rules/world/map_bytes.hpp"
#include "ui/screens/editor/form/options.hpp"
#include "ui/screens/editor/editor_frames.hpp"

namespace ui::editor::test {
namespace {

namespace mb = rules::world::map_bytes;

qm::qmm::Building panel_building(uint16_t x, uint16_t y, uint8_t type) {
    qm::qmm::Building b;
    b.x = x, b.y = y, b.width = b.height = 2;
    b.type_code = b.picture_type = type;
    b.faction = 3;
    return b;
}

// Three buildings (the second ruins), three armies (the third led by Ork),
// a point with five events and one with seven, and eight events.
qm::qmm::Scenario panel_map() {
    qm::qmm::Scenario s = ::editor::doc::EditorDoc::new_map(50, 50, 6).scenario();
    s.buildings = {panel_building(30, 10, 3), panel_building(35, 10, 12), panel_building(40, 10, 1)};
    s.buildings[2].faction = 2;
    s.buildings[2].attitudes = s.header.relations[1];
    s.buildings[2].barracks[0] = {1, 3, 6};
    for (uint8_t i = 0; i < 3; ++i) {
        qm::qmm::Army a;
        a.x = uint16_t(30 + 5 * i), a.y = 20, a.id = uint8_t(i + 1), a.model = 4, a.faction = 4;
        s.armies.push_back(a);
    }
    s.armies[2].leader_name = "Ork";
    for (uint8_t i = 0; i < 2; ++i) {
        qm::qmm::Point p;
        p.x = uint16_t(30 + 5 * i), p.y = 30, p.id = uint8_t(i + 1), p.model = 9;
        p.event_count = i == 0 ? 5 : 7;
        for (uint16_t k = 0; k < p.event_count; ++k) p.events[k] = uint16_t(k + 1);
        s.points.push_back(p);
    }
    for (int i = 0; i < 8; ++i) {
        qm::qmm::Event e;
        e.kind = 2;
        e.title = "Event " + std::to_string(i + 1);
        s.events.push_back(e);
    }
    return s;
}

class Panels : public EditorFrames {
protected:
    void SetUp() override {
        EditorFrames::SetUp();
        open_map(panel_map());
    }
    void open_map(const qm::qmm::Scenario& s) {
        auto doc = ::editor::doc::EditorDoc::from_bytes(s.to_payload(), "", std::nullopt);
        ASSERT_TRUE(doc);
        e->set_doc(std::move(doc).value());
        frames(1);
    }
    void select_cell(int32_t x, int32_t y) {
        const auto p = at_cell(x, y);
        click_at(p.x, p.y);
    }
    const qm::qmm::Scenario& map() const { return e->doc.scenario(); }
    size_t steps() const { return e->doc.undo_list().size(); }
    // Types into the field drawn right of `label` and ends with Enter.
    void type_into(std::string_view label, std::string_view text, float dx = 200) {
        frames(1);
        const auto at = where(label);
        ASSERT_TRUE(at) << label;
        type_at(at->x + dx, at->y, text, false);
    }
};

TEST_F(Panels, AnotherRecordStartsAtTheTopOnTheTabLastUsed) {
    // A low window, so that the barracks and garrison are longer than the panel.
    screen.shell.set_screen_size({1280, 600});
    frames(1);
    select_cell(40, 10);
    ASSERT_TRUE(click("Troops"));
    wheel_at(200, 400, -3);
    EXPECT_EQ(e->panel.scroll, 120) << "40 a step";
    wheel_at(200, 400, -30);
    const float most = e->panel.scroll;
    wheel_at(200, 400, -30);
    EXPECT_EQ(e->panel.scroll, most) << "the scroll stops at the end";
    // There the last row ends 20 above the content's bottom: the frame's
    // bottom less the delete button's room, 16 + 30.
    const float baseline = text_probe::LOG.with_borrow([](const auto& log) {
        for (const auto& d : log)
            if (d.text == "Garrison serves the AI only") return d.y;
        return 0.0f;
    });
    const shell::Rect panel = Frame::now().props();
    // The disabled switch's row is 28 high with its text 18 below its top.
    EXPECT_FLOAT_EQ(baseline - 18 + 28, panel.y + panel.h - 16 - 30 - 20);
    select_cell(40, 20);
    frames(1);
    EXPECT_EQ(e->panel.key, "a3");
    EXPECT_EQ(e->panel.scroll, 0);
    EXPECT_EQ(e->panel.tab, 1u);
    EXPECT_TRUE(shows("Army #3 Ork"));
}

TEST_F(Panels, AttitudesFromTheFactionsRowChangeOnlyWhatDiffers) {
    // Building 3's attitudes are its faction's row already: the click changes nothing.
    select_cell(40, 10);
    ASSERT_TRUE(click("Faction"));
    const size_t before = steps();
    ASSERT_TRUE(click("Attitudes from the faction's row"));
    EXPECT_EQ(steps(), before);
    // Building 1 (neighbour, attitudes 0) takes the neighbours' row under the key "relations".
    select_cell(30, 10);
    ASSERT_TRUE(click("Attitudes from the faction's row"));
    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(map().buildings[0].attitudes, map().header.relations[2]);
    EXPECT_EQ(e->doc.undo_list().back().merge_key, "b1:relations");
}

TEST_F(Panels, TypingAnArmysNameIsOneUndoStepAndTheTitleFollows) {
    select_cell(40, 20);
    const size_t before = steps();
    frames(1);
    const auto field = where("Army name");
    ASSERT_TRUE(field);
    click_at(field->x + 200, field->y);
    type("Wol");
    type("f");
    EXPECT_EQ(map().armies[2].name, "Wolf");
    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(e->doc.undo_list().back().label, "Edit army");
    EXPECT_EQ(e->doc.undo_list().back().merge_key, "a3:name");
    frames(1);
    EXPECT_TRUE(shows("Army #3 Wolf"));
    // Undo takes both keystrokes back.
    widgets::clear_focus();
    key(Key::Z, {Key::LeftControl});
    EXPECT_EQ(map().armies[2].name, "");
}

TEST_F(Panels, DeleteInTheFrameOfAnEditDropsTheEdit) {
    select_cell(40, 20);
    frames(1);
    const auto field = where("Army name");
    const auto remove = where("Delete army");
    ASSERT_TRUE(field && remove);
    click_at(field->x + 200, field->y);
    frames(3, [&](uint64_t f) {
        return FrameScript()
            .mouse_move(f, remove->x, remove->y)
            .mouse_down(f + 1, 0, remove->x, remove->y)
            .type(f + 2, "x")
            .mouse_up(f + 2, 0, remove->x, remove->y);
    });
    ASSERT_EQ(map().armies.size(), 2u);
    for (const auto& entry : e->doc.undo_list()) EXPECT_NE(entry.label, "Edit army");
    EXPECT_EQ(e->doc.undo_list().back().label, "Delete army");
    EXPECT_EQ(e->tools.selection.kind, ::editor::doc::Selection::Kind::Nothing) << "the panel goes with its record";
}

TEST_F(Panels, APointTakesAtMostFiveEventsButSevenFromAFileCanBeRemoved) {
    select_cell(30, 30);
    const size_t before = steps();
    ASSERT_TRUE(choose("Add an event...", "#6 Event 6 (Local)"));
    frames(1);
    EXPECT_EQ(steps(), before) << "five are there already";
    EXPECT_EQ(map().points[0].event_count, 5);
    select_cell(35, 30);
    frames(1);
    EXPECT_TRUE(shows("#7 Event 7 (Local)"));
    // The remove button at the end of the seventh row.
    const auto row = where("#7 Event 7 (Local)");
    ASSERT_TRUE(row);
    click_at(398 - 18 - 13, row->y);
    EXPECT_EQ(map().points[1].event_count, 6);
    EXPECT_EQ(e->doc.undo_list().back().merge_key, "p2:events");
}

TEST_F(Panels, RuinsTradeTreasureGoldForTheirRandomGoods) {
    select_cell(35, 10);
    ASSERT_TRUE(click("Trade"));
    EXPECT_TRUE(shows("Treasure (artefacts)"));
    EXPECT_FALSE(shows("How many"));
    EXPECT_FALSE(shows("Random goods"));
    type_into("Treasure gold", "1234");
    EXPECT_EQ(map().buildings[1].highest_price, 1234);
    select_cell(30, 10);
    frames(1);
    EXPECT_TRUE(shows("How many"));
    EXPECT_FALSE(shows("Treasure gold"));
}

TEST_F(Panels, AnEmptiedBarracksSlotKeepsNoNumbers) {
    select_cell(40, 10);
    ASSERT_TRUE(click("Troops"));
    const std::string unit = *form::label_of(form::unit_options(e->names_in_use()), 1);
    ASSERT_TRUE(choose(unit, "(none)", "(none)"));
    EXPECT_EQ(map().buildings[2].barracks[0], qm::qmm::HireSlot{});
    EXPECT_EQ(e->doc.undo_list().back().merge_key, "b3:bar0u");
}

TEST_F(Panels, ANewPictureBringsItsFootprint) {
    e->palette.buildings = {{4, 4, 3, 0}, {3, 2, 3, 1}};
    select_cell(30, 10);
    ASSERT_TRUE(choose("Picture 0 (4x4)", "Picture 1 (3x2)"));
    const auto& b = map().buildings[0];
    EXPECT_EQ(b.picture_variant, 1);
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.height, 2);
    EXPECT_EQ(steps(), 1u) << "picture and footprint are one edit";
}

TEST_F(Panels, AnOwnerArmyIsOneOfTheFirst254OrNone) {
    qm::qmm::Scenario s = panel_map();
    s.armies.resize(255);
    for (size_t i = 0; i < s.armies.size(); ++i) s.armies[i].id = uint8_t(i + 1), s.armies[i].model = 4;
    s.armies[253].name = "Last";
    open_map(s);
    select_cell(30, 10);
    frames(1);
    const auto field = where("(none: the neutral owner)");
    ASSERT_TRUE(field);
    click_at(field->x, field->y);
    ASSERT_TRUE(widgets::popup_open());
    const auto items = widgets::POPUP.with_borrow([](const auto& p) { return p->items; });
    ASSERT_EQ(items.size(), 255u);
    EXPECT_EQ(items.front(), (std::pair<int64_t, std::string>{255, "(none: the neutral owner)"}));
    EXPECT_EQ(items[1].first, 1);
    EXPECT_EQ(items.back(), (std::pair<int64_t, std::string>{254, "#254 Last"}));
}

TEST_F(Panels, AnArmysStartingGoldStopsWhereTheGameWouldReadADebt) {
    select_cell(40, 20);
    ASSERT_TRUE(click("Troops"));
    type_into("Starting gold", "40000", 230);
    const auto& a = map().armies[2];
    EXPECT_EQ(mb::get(a, mb::army::GOLD), 32767);
    std::array<uint8_t, qm::qmm::Army::SIZE> raw{};
    a.write(raw);
    EXPECT_EQ(raw[6], 0xFF);
    EXPECT_EQ(raw[7], 0x7F);
}

}  // namespace
}  // namespace ui::editor::test
