// The scenario settings window as the mapmaker uses it: the relation
// presets, the class starts typed or picked on the map, the clock, the
// named characters, and what survives a save.
#include <gtest/gtest.h>

#include "ui/screens/editor/editor_frames.hpp"
#include "ui/screens/editor/form/options.hpp"
#include "ui/screens/editor/scenario_settings/scenario_settings.hpp"

namespace ui::editor::test {
namespace {

class SettingsWindow : public EditorFrames {
protected:
    void open_settings() {
        frames(1);
        ASSERT_TRUE(click("Settings"));
        ASSERT_TRUE(open<modal::Settings>());
    }
    void open_map(const qm::qmm::Scenario& s) {
        auto doc = ::editor::doc::EditorDoc::from_bytes(s.to_payload(), "", std::nullopt);
        ASSERT_TRUE(doc);
        e->set_doc(std::move(doc).value());
    }
    // Types into the number box or text right of a label (the window's label column is 170 wide) and ends with Enter.
    void type_into(std::string_view label, std::string_view text) {
        frames(1);
        const auto at = left_of(label);
        ASSERT_TRUE(at) << label;
        type_at(at->x + 170 + 60, at->y, text, true);
    }
    const qm::qmm::Header& header() const { return e->doc.scenario().header; }
};

TEST_F(SettingsWindow, AllAtWarThenDefaultIsTheDefaultMatrixInOneStep) {
    open_settings();
    ASSERT_TRUE(click("Factions"));
    ASSERT_TRUE(click("All at war"));
    EXPECT_EQ(header().relations[0][1], -3);
    ASSERT_TRUE(click("Default"));
    const scenario_settings::Relations defaults{{{3, 2, 1, -2}, {2, 3, 1, -2}, {1, 1, 3, 1}, {-2, -2, 1, 3}}};
    EXPECT_EQ(header().relations, defaults);
    ASSERT_EQ(e->doc.undo_list().size(), 1u);
    EXPECT_EQ(e->doc.undo_list().back().merge_key, "settings:relations");
}

TEST_F(SettingsWindow, AStartCellStaysOnTheMapAndCanBePickedOnIt) {
    open_settings();
    ASSERT_TRUE(click("Archmage"));
    type_into("X", "60");
    EXPECT_EQ(header().hero_classes[1].start_x, 49) << "a 50 x 50 map's cells are 0 to 49";
    type_into("Y", "0");
    EXPECT_EQ(header().hero_classes[1].start_y, 0);
    ASSERT_TRUE(click("Pick the start on the map"));
    EXPECT_FALSE(e->modal);
    EXPECT_EQ(status(), "Click the hero's start cell on the map.");
    ASSERT_TRUE(std::holds_alternative<::editor::tools::Start>(e->tools.tool));
    EXPECT_EQ(std::get<::editor::tools::Start>(e->tools.tool).hero_class, 1);
    const auto cell = at_cell(30, 20);
    click_at(cell.x, cell.y);
    EXPECT_EQ(header().hero_classes[1].start_x, 30);
    EXPECT_EQ(header().hero_classes[1].start_y, 20);
    EXPECT_EQ(header().hero_classes[0].start_x, 25) << "the Knight's start stays";
    EXPECT_TRUE(std::holds_alternative<::editor::tools::Select>(e->tools.tool)) << "for one click";
}

TEST_F(SettingsWindow, TheClocksYearStopsWhereItsMinutesFit32Bits) {
    open_settings();
    type_into("Year", "9999");
    type_into("Month", "12");
    type_into("Day (0-29)", "29");
    type_into("Hour", "23");
    // Year 8284, month 12, day 29, 23:00 with the new clock's minute part, 0:
    // ((8284 x 12 + 11) x 30 + 29) x 1440 + 23 x 60 + 0 = 4,294,943,940.
    EXPECT_EQ(header().start_value, 4294943940u);
}

TEST_F(SettingsWindow, NamedCharactersComeAndGoUpTo32) {
    qm::qmm::Scenario s = ::editor::doc::EditorDoc::new_map(50, 50, 6).scenario();
    s.named_characters = {{"Ada", 1}, {"Bo", 1}, {"Cy", 1}};
    open_map(s);
    open_settings();
    ASSERT_TRUE(click("Characters"));
    // The second character's Remove.
    frames(1);
    const auto second = where("Character 2");
    ASSERT_TRUE(second);
    const float below = second->y;
    std::optional<shell::Vec2> remove;
    text_probe::LOG.with_borrow([&](const auto& log) {
        for (const auto& d : log)
            if (d.text == "Remove" && d.y > below && !remove)
                remove = shell::Vec2{d.x + d.width / 2, d.y - d.height / 2};
    });
    ASSERT_TRUE(remove);
    click_at(remove->x, remove->y);
    ASSERT_EQ(e->doc.scenario().named_characters.size(), 2u);
    EXPECT_EQ(e->doc.scenario().named_characters[1].name, "Cy");
    frames(1);
    EXPECT_TRUE(shows("Character 2"));
    EXPECT_FALSE(shows("Character 3"));
    // Thirty-two leave no room for another.
    s.named_characters.assign(32, {"Extra", 1});
    open_map(s);
    frames(1);
    ASSERT_TRUE(click("Characters"));
    wheel_at(640, 400, -200);
    ASSERT_TRUE(click("Add a named character"));
    EXPECT_EQ(e->doc.scenario().named_characters.size(), 32u);
    s.named_characters.resize(31);
    open_map(s);
    frames(1);
    wheel_at(640, 400, -200);
    ASSERT_TRUE(click("Add a named character"));
    ASSERT_EQ(e->doc.scenario().named_characters.size(), 32u);
    EXPECT_EQ(e->doc.scenario().named_characters[31].name, "New character");
}

TEST_F(SettingsWindow, ACharactersUnitSurvivesSavingAndOpening) {
    qm::qmm::Scenario s = ::editor::doc::EditorDoc::new_map(50, 50, 6).scenario();
    s.named_characters = {{"Ada", 1}};
    open_map(s);
    open_settings();
    ASSERT_TRUE(click("Characters"));
    const form::Options units = form::unit_options(e->names_in_use());
    ASSERT_GE(units.size(), 4u);
    const auto& [unit, label] = units[3];
    ASSERT_TRUE(choose(units[1].second, label, label));
    ASSERT_EQ(e->doc.scenario().named_characters[0].unit, unit);
    const auto bytes = e->doc.file_bytes();
    ASSERT_TRUE(bytes);
    const auto payload = e->doc.scenario().to_payload();
    EXPECT_EQ(payload[238], 1) << "one character";
    EXPECT_EQ(payload[239], unit) << "its unit at the first character byte";
    auto reopened = ::editor::doc::EditorDoc::from_bytes(bytes.value(), "", std::nullopt);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->scenario().named_characters[0].unit, unit);
}

TEST_F(SettingsWindow, EscapeInAFocusedFieldLeavesEitherWindowOpen) {
    struct Case {
        std::string_view button, field;
        float dx;
    };
    for (const Case c : {Case{"Settings", "Title", 300}, Case{"Events", "Find", 80}}) {
        frames(1);
        ASSERT_TRUE(click(c.button));
        ASSERT_TRUE(e->modal);
        frames(1);
        const auto field = left_of(c.field);
        ASSERT_TRUE(field) << c.field;
        click_at(field->x + c.dx, field->y);
        key(Key::Escape);
        EXPECT_TRUE(e->modal) << c.button;
        key(Key::Escape);
        EXPECT_FALSE(e->modal) << c.button;
    }
}

}  // namespace
}  // namespace ui::editor::test
