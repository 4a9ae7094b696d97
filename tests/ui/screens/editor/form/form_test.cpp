// The editor's form rows on their own, in scripted frames: which rows draw,
// how typed numbers fit their fields' types, the troop slots' write-back,
// thresholds and event lists; and the labels of the option lists.
#include <gtest/gtest.h>

#include "authoring/editor/palette.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "ui/screens/editor/editor_frames.hpp"
#include "ui/screens/editor/form/options.hpp"

namespace ui::editor::test {
namespace {

using form::Form;

constexpr shell::Rect CONTENT{100, 100, 380, 400};
// The middle of a row's number box: past the label column, min(0.42 width, 170), and the minus button.
constexpr float NUMBER_X = CONTENT.x + 0.42f * CONTENT.w + 60;

class FormRows : public EditorFrames {
protected:
    // Frames of one form over CONTENT with the rows `rows`; the form of the last frame is kept.
    void rows(int n, const std::function<void(Form&)>& body, const std::function<FrameScript(uint64_t)>& script = {},
              float scroll = 0) {
        frames_of(
            n,
            [&] {
                Form f = Form::over("p", CONTENT, scroll);
                body(f);
                last_form = f;
            },
            script);
    }
    // Types `text` into the number field whose row starts at `row_y` and ends it with Enter.
    void type_number(const std::function<void(Form&)>& body, float field_x, float row_y, std::string_view text) {
        rows(typing_frames(false), body, [&](uint64_t f) { return typing(f, field_x, row_y + 12, text, false); });
    }
    // A hand's click at a point of the rows (a drop-down opens so).
    void click_rows(const std::function<void(Form&)>& body, float x, float y) {
        rows(CLICK_FRAMES, body, [&](uint64_t f) { return FrameScript().click(f, 0, x, y); });
    }
    Form last_form;
};

TEST_F(FormRows, ARowIsDrawnWithinHalfAUnitOfTheBandAndTheCursorAlwaysAdvances) {
    struct Case {
        float scroll;
        bool drawn;
    };
    for (const Case c : {Case{0, true}, Case{0.4f, true}, Case{0.6f, false}, Case{30, false}}) {
        uint8_t v = 7;
        rows(
            1, [&](Form& f) { f.num("n", "Radius", v, 0, 24); }, {}, c.scroll);
        EXPECT_EQ(shows("Radius"), c.drawn) << c.scroll;
        EXPECT_FLOAT_EQ(last_form.height(), 28) << c.scroll;
        EXPECT_FLOAT_EQ(last_form.y, CONTENT.y - c.scroll + 28) << c.scroll;
    }
}

TEST_F(FormRows, ATypedNumberThatDoesNotFitTheFieldsTypeIsIgnored) {
    // The ranges reach past the types on purpose: the form, not the range, keeps the value whole.
    uint8_t u = 9;
    std::optional<std::string> marker;
    const auto u8_row = [&](Form& f) {
        f.num("u", "Count", u, 0, 300);
        if (f.changed) marker = f.changed;
    };
    type_number(u8_row, NUMBER_X, CONTENT.y, "256");
    EXPECT_EQ(u, 9);
    EXPECT_FALSE(marker);
    type_number(u8_row, NUMBER_X, CONTENT.y, "255");
    EXPECT_EQ(u, 255);
    EXPECT_EQ(marker, "p:u");
    int8_t i = -5;
    const auto i8_row = [&](Form& f) { f.num("i", "Speed", i, -128, 255); };
    type_number(i8_row, NUMBER_X, CONTENT.y, "200");
    EXPECT_EQ(i, -5);
    type_number(i8_row, NUMBER_X, CONTENT.y, "-100");
    EXPECT_EQ(i, -100);
}

TEST_F(FormRows, TroopSlotsStoreTheLevelLessOneAndAUnitPickedIntoAnEmptySlotComesOneStrong) {
    const auto names = ::editor::palette::Names::from_content(*builtin_content());
    ASSERT_GE(names.units.size(), 2u);
    const form::Options units = form::unit_options(names);
    std::array<qm::qmm::TroopSlot, 6> slots{};
    const uint8_t first = uint8_t(names.units[0].number);
    slots[1] = {first, 4, 12};
    std::optional<std::string> changed;
    const auto body = [&](Form& f) {
        f.troops("t", units, slots);
        if (f.changed) changed = f.changed;
    };
    rows(1, body);
    const float row0 = CONTENT.y + 20, row1 = row0 + 28;
    const std::string unit = units[1].second;
    // Slot 0 is empty with count 0: picking a unit gives one of it.
    click_rows(body, CONTENT.x + 40, row0 + 12);
    ASSERT_TRUE(widgets::popup_open());
    rows(1, body);
    const auto entry = where_last(unit);
    ASSERT_TRUE(entry);
    click_rows(body, entry->x, entry->y);
    rows(1, body);
    EXPECT_EQ(slots[0], (qm::qmm::TroopSlot{first, 0, 1}));
    EXPECT_EQ(changed, "p:ts0u");
    // A level shown as 1 is stored as 0.
    const float level_x = CONTENT.x + (CONTENT.w - 156) + 4 + 37;
    type_number(body, level_x, row1, "1");
    EXPECT_EQ(slots[1], (qm::qmm::TroopSlot{first, 0, 12}));
    // Clearing the unit of a full slot clears its level and count.
    click_rows(body, CONTENT.x + 40, row1 + 12);
    // The list opens at the slot's unit; its filter finds the first entry.
    rows(2, body, [&](uint64_t f) { return FrameScript().type(f, "(none)"); });
    const auto none = where_last("(none)");
    ASSERT_TRUE(none);
    click_rows(body, none->x, none->y);
    EXPECT_EQ(slots[1], qm::qmm::TroopSlot{});
}

TEST_F(FormRows, AThresholdsSwitchTurnsItsDirectionAndItsFieldSetsTheMagnitude) {
    struct Case {
        int16_t before;
        std::optional<std::string_view> typed;  // none: the switch is clicked
        int16_t after;
        std::optional<std::string> marker;
    };
    const Case cases[] = {
        {0, std::nullopt, 0, std::nullopt},  // at 0 the switch is off
        {300, std::nullopt, -300, "p:golds"}, {-300, std::nullopt, 300, "p:golds"}, {-300, "40", -40, "p:gold"},
        {12, "40000", 32767, "p:gold"},       {-12, "40000", -32767, "p:gold"},
    };
    for (const Case& c : cases) {
        int16_t v = c.before;
        std::optional<std::string> marker;
        const auto body = [&](Form& f) {
            f.threshold("gold", "Gold", v, 65535);
            if (f.changed) marker = f.changed;
        };
        rows(1, body);
        const float lw = last_form.label_width;
        if (c.typed) {
            const float fx = CONTENT.x + lw + 38 + 4 + 55;
            type_number(body, fx, CONTENT.y, *c.typed);
        } else {
            const float bx = CONTENT.x + lw + 19;
            click_rows(body, bx, CONTENT.y + 12);
        }
        EXPECT_EQ(v, c.after) << c.before;
        EXPECT_EQ(marker, c.marker) << c.before;
    }
}

TEST_F(FormRows, AnEventListNamesMissingEventsAndOffersOnlyTheOthers) {
    const form::Options options{{1, "#1 Dawn (Global)"}, {2, "#2 Toll (Quest)"}, {3, "#3 Dusk (Local)"}};
    const std::vector<uint16_t> listed{2, 12};
    form::ListAction got;
    const auto body = [&](Form& f) {
        const auto a = f.event_list("events", listed, options);
        if (!std::holds_alternative<std::monostate>(a)) got = a;
    };
    rows(1, body);
    EXPECT_TRUE(shows("#2 Toll (Quest)"));
    EXPECT_TRUE(shows("#12 (missing)"));
    // The add picker below the two rows.
    const float h = std::max(24 * form::scale() + 4, 28.0f), add_y = CONTENT.y + 2 * h + 12;
    click_rows(body, CONTENT.x + 40, add_y);
    ASSERT_TRUE(widgets::popup_open());
    const auto items = widgets::POPUP.with_borrow([](const auto& p) { return p->items; });
    EXPECT_EQ(items, (form::Options{{0, "Add an event..."}, {1, "#1 Dawn (Global)"}, {3, "#3 Dusk (Local)"}}));
    rows(1, body);
    const auto dusk = where_last("#3 Dusk (Local)");
    ASSERT_TRUE(dusk);
    click_rows(body, dusk->x, dusk->y);
    EXPECT_EQ(got, form::ListAction(form::list_action::Add{3}));
    // The second row's remove button.
    const float rx = CONTENT.x + CONTENT.w - 13, ry = CONTENT.y + h + h / 2;
    click_rows(body, rx, ry);
    EXPECT_EQ(got, form::ListAction(form::list_action::Remove{1}));
}

TEST(FormOptions, LabelsNameRecordsAsTheMapShowsThem) {
    qm::qmm::Scenario s;
    s.armies.resize(3);
    s.armies[0].name = "  Wolves ";
    s.armies[1].leader_name = "Ork";
    s.armies[2].leader_name = "Ork";
    qm::qmm::Point lantern;
    lantern.id = 7, lantern.model = 8, lantern.x = 12, lantern.y = 40;
    qm::qmm::Point spot;
    spot.id = 2, spot.model = 9, spot.x = 3, spot.y = 4;
    s.points = {spot, lantern};
    qm::qmm::Building b;
    b.type_code = 12;
    s.buildings = {b, b};
    s.buildings[1].name = "Keep";
    qm::qmm::Event e;
    e.kind = 3;
    e.title = " Toll %+paid";
    s.events = {e, qm::qmm::Event{}};
    s.events[1].kind = 1;
    s.named_characters = {{"Hilda", 4}};
    struct Case {
        std::string got, want;
    };
    s.armies[2].leader_name.clear();
    const Case cases[] = {
        {form::army_label(s, 1), "#1 Wolves"},
        {form::army_label(s, 2), "#2 Ork"},
        {form::army_label(s, 3), "#3 army"},
        {form::army_label(s, 9), "#9 army"},
        {form::point_options(s)[2].second, "#7 lantern (12, 40)"},
        {form::point_options(s)[1].second, "#2 event point (3, 4)"},
        {form::building_options(s)[1].second, "#1 Ruins"},
        {form::building_options(s)[2].second, "#2 Keep"},
        {form::event_options_none(s)[1].second, "#1 Toll (Quest)"},
        {form::event_options_none(s)[2].second, "#2 (Global)"},
        {form::named_options(s)[1].second, "1 Hilda"},
        {form::groups(0, 5)[5].second, "Group 6"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(form::point_options(s)[2].first, 7) << "a point is valued by its own number";
    EXPECT_EQ(form::event_options(s).size(), 2u) << "without (none)";
    EXPECT_EQ(form::army_options(s).front(), (std::pair<int64_t, std::string>{0, "(none)"}));
}

}  // namespace
}  // namespace ui::editor::test
