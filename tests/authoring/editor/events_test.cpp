#include "authoring/editor/events.hpp"

#include <gtest/gtest.h>

#include "authoring/editor/defaults.hpp"
#include "formats/qm/qmm/scenario.hpp"

namespace editor::events {
namespace {

using K = ParamKind;

TEST(Opcodes, TableRowByRow) {
    struct Row {
        uint8_t code;
        std::string_view name;
        std::array<K, 3> kinds;
        bool check;
        bool note;
    };
    const std::vector<Row> rows{
        {1, "Edit an event: add", {K::RelativeEvent, K::EventField, K::Number}, false, false},
        {2, "Edit an event: set", {K::RelativeEvent, K::EventField, K::Number}, false, false},
        {3, "Check an event: field at most", {K::RelativeEvent, K::EventField, K::Number}, true, false},
        {4, "Check an event: field equal", {K::RelativeEvent, K::EventField, K::Number}, true, false},
        {5, "Check an event: field at least", {K::RelativeEvent, K::EventField, K::Number}, true, false},
        {6, "Equip a unit", {K::ArmyOrBuilding, K::Number, K::Unused}, false, true},
        {7, "Replace a unit", {K::ArmyOrBuilding, K::Number, K::Unit}, false, false},
        {8, "Set an army's speed", {K::Army, K::Number, K::Unused}, false, false},
        {9, "Change faction", {K::ArmyOrBuilding, K::Number, K::Unused}, false, false},
        {10, "Change an attitude", {K::ArmyOrBuilding, K::Number, K::Number}, false, false},
        {11, "Lasting spells", {K::ArmyOrBuilding, K::Number, K::Unused}, false, true},
        {12, "Place a named character", {K::ArmyOrBuilding, K::Number, K::NamedCharacter}, false, false},
        {13, "Give experience", {K::ArmyOrBuilding, K::Number, K::Number}, false, false},
        {14, "Check spells", {K::Army, K::Number, K::Unused}, true, true},
        {15, "Campaign branch", {K::Number, K::Number, K::Unused}, false, true},
        {16, "Forget spells", {K::Unused, K::Unused, K::Unused}, false, true},
        {17, "Change the map figure", {K::Army, K::Number, K::Unused}, false, false},
        {18, "Random digit of its counter flag", {K::Number, K::Number, K::Unused}, false, false},
        {19, "AI army target / position check", {K::Army, K::Number, K::Number}, false, true},
        {20, "Teleport the player", {K::Number, K::Number, K::Unused}, false, false},
    };
    for (const auto& r : rows) {
        const auto info = opcode_info(r.code);
        ASSERT_TRUE(info) << int(r.code);
        EXPECT_EQ(info->code, r.code);
        EXPECT_EQ(info->name, r.name);
        EXPECT_EQ(info->check, r.check) << r.name;
        EXPECT_EQ(info->note.has_value(), r.note) << r.name;
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(info->params[k].kind, r.kinds[k]) << r.name << " " << k;
    }
    EXPECT_EQ(opcode_info(0), std::nullopt);
    EXPECT_EQ(opcode_info(21), std::nullopt);
    EXPECT_EQ(opcode_info(7)->params[2].label, "New unit");
    EXPECT_EQ(opcode_info(19)->note, "strength, gold and mana conditions: army and cell to check");
}

TEST(FlagScripts, Problems) {
    using V = std::vector<std::string>;
    EXPECT_EQ(flag_problems("Plain"), V{});
    EXPECT_EQ(flag_problems("A%+x=/y"), V{});
    EXPECT_EQ(flag_problems("A%"), V{"the title ends with % but has no flag script"});
    EXPECT_EQ(flag_problems("A%%+n"),
              (V{"the title has more than one %", "the flag action \"%+n\" must start with + (set) or - (clear)"}));
    EXPECT_EQ(flag_problems("A%+n="), V{"a flag name is empty"});
    EXPECT_EQ(flag_problems("A%+a b"), V{"the flag name \"a b\" contains a space"});
    EXPECT_EQ(flag_problems("A%+a\u00a0b"), V{"the flag name \"a\u00a0b\" contains a space"});
    EXPECT_EQ(flag_problems("A%=/"), V{"a flag name is empty"});
    EXPECT_EQ(bad_flag_name("a=b c"), "the flag name \"a=b c\" contains % or =");
    EXPECT_EQ(bad_flag_name("ok"), std::nullopt);
}

TEST(Events, SecondEditLabelsAndNew) {
    qm::qmm::Event e;
    e.results.no_meeting = 1;
    e.results.patrol_delta = 2;
    EXPECT_EQ(second_edit(e), std::nullopt);
    e.conditions.squad_count = 1;
    e.conditions.gold = uint16_t(-5);
    e.conditions.level = 83;
    e.conditions.holiness_mana = 7;
    EXPECT_EQ(second_edit(e), (Edit{1, -5, 83, 7}));
    EXPECT_EQ(kind_label(3), "Quest");
    EXPECT_EQ(kind_label(9), "Unknown type");
    const auto s = defaults::new_scenario(4, 4, 0);
    const auto n = new_event(s, 4);
    EXPECT_EQ(n.title, "New rumour event");
    EXPECT_EQ(n.kind, 4);
    EXPECT_EQ(n.once, 1);
    EXPECT_EQ(n.start_time, s.header.start_value);
    EXPECT_EQ(new_event(s, 0).title, "New unknown type event");
}

TEST(Titles, SplitComposeRenameAndFlags) {
    struct Row {
        std::string_view title;
        TitleParts parts;
        std::string_view composed;  // compose_title of the parts
    };
    const std::vector<Row> rows{
        {"A%+x=/y", {"A", "+x", "/y"}, "A%+x=/y"},
        {"Plain", {"Plain", "", ""}, "Plain"},
        {"A%-f", {"A", "-f", ""}, "A%-f"},
        {"A%", {"A", "", ""}, "A"},
        {"A%x=y", {"A", "x", "y"}, "A%=y"},  // an unsigned action is lost
        {"A%=y", {"A", "", "y"}, "A%=y"},
        {"A%+x=", {"A", "+x", ""}, "A%+x"},
        {"A%+x=y=z", {"A", "+x", "y=z"}, "A%+x=y=z"},
        {"%%+n", {"", "%+n", ""}, ""},
        {"", {"", "", ""}, ""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(split_title(r.title), r.parts) << r.title;
        EXPECT_EQ(compose_title(r.parts), r.composed) << r.title;
    }
    EXPECT_EQ(with_flags("Old%-f=g", "+h", ""), "Old%+h");
    EXPECT_EQ(with_flags("Old%-f", "", "/g"), "Old%=/g");
    EXPECT_EQ(with_flags("Old%-f", "", ""), "Old");
    EXPECT_EQ(with_name("Old%-f", "Ne%w"), "New%-f");
    EXPECT_EQ(with_name("Old", "100%"), "100");
    EXPECT_EQ(with_name("Old%", "N"), "N%");
}

TEST(Events, OpcodeModeSecondSettingThresholdsAndTimes) {
    qm::qmm::Event e;
    struct Row {
        uint8_t code, stored;
    };
    for (const Row r : {Row{0, 1}, Row{1, 1}, Row{20, 20}, Row{21, 20}, Row{200, 20}}) {
        set_opcode(e, true, r.code);
        EXPECT_EQ(e.results.no_meeting, 1);
        EXPECT_EQ(e.results.patrol_delta, r.stored) << int(r.code);
    }
    set_opcode(e, false, 0);
    EXPECT_EQ(e.results.patrol_delta, 0);
    EXPECT_EQ(e.results.no_meeting, 1);
    // Not in opcode mode: Patrol change is a patrol and stays.
    e.results.patrol_delta = 30;
    set_opcode(e, false, 0);
    EXPECT_EQ(e.results.patrol_delta, 30);

    set_opcode(e, true, 2);
    set_second_edit(e, Edit{9, -3, 83, -7});
    EXPECT_EQ(e.conditions.squad_count, 5);
    EXPECT_EQ(second_edit(e), (Edit{5, -3, 83, -7}));
    set_second_edit(e, Edit{0, 1, 2, 3});
    EXPECT_EQ(e.conditions.squad_count, 1);
    set_second_edit(e, std::nullopt);
    EXPECT_EQ(e.conditions.squad_count, 0);
    EXPECT_EQ(second_edit(e), std::nullopt);
    e.conditions.squad_count = 40;  // a squad condition, no setting
    set_second_edit(e, std::nullopt);
    EXPECT_EQ(e.conditions.squad_count, 40);

    EXPECT_EQ(Threshold::raw(40000, false), -32767);
    EXPECT_EQ(Threshold::raw(40000, true), 32767);
    EXPECT_EQ(Threshold::raw(12, false), -12);
    EXPECT_EQ(Threshold::raw(0, false), 0);

    set_repeat_days(e, 100);
    EXPECT_EQ(e.repeat, 64800);
    set_repeat_days(e, 2);
    EXPECT_EQ(e.repeat, 2880);
    set_duration_hours(e, 2000);
    EXPECT_EQ(e.duration, 65520);
    set_duration_hours(e, 3);
    EXPECT_EQ(e.duration, 180);
}

TEST(Events, LinksAndReferences) {
    auto s = defaults::new_scenario(8, 8, 0);
    for (int i = 0; i < 6; ++i) s.events.push_back(new_event(s, 1));
    auto& e5 = s.events[4];
    set_opcode(e5, true, 1);
    set_second_edit(e5, Edit{1, -5, 0, 0});
    EXPECT_EQ(event_links(5, e5), std::vector<Link>{});  // target 0
    set_second_edit(e5, Edit{1, -4, 0, 0});
    EXPECT_EQ(event_links(5, e5), (std::vector<Link>{{1, "edited by its opcode"}}));
    e5.results.experience = uint16_t(-2);  // the first edit's shift
    e5.conditions.not_happened = {0, 3};
    e5.results.chained_event = 1;
    EXPECT_EQ(
        event_links(5, e5),
        (std::vector<Link>{
            {3, "not happened"}, {1, "chained event"}, {3, "edited by its opcode"}, {1, "edited by its opcode"}}));

    s.events[1].conditions.happened_yes = {3, 3};
    s.buildings.push_back(defaults::new_building(s, 3, 3, 2, 2, 0, 2, 2));
    s.buildings.push_back(defaults::new_building(s, 6, 6, 2, 2, 0, 2, 2));
    s.buildings[0].local_events[0] = 3;
    s.buildings[0].local_events[1] = 3;
    s.buildings[0].local_event_count = 2;
    s.buildings[1].local_events[1] = 3;  // past its count of 1
    s.buildings[1].local_event_count = 1;
    qm::qmm::Point p{};
    p.id = 7;
    p.events[8] = 3;  // past the five the editor fills, past its count
    s.points.push_back(p);
    s.header.defeat_event = 3;
    using R = RefSite::Kind;
    const std::vector<RefSite> want{{R::Event, 2, "happened with yes"},
                                    {R::Event, 2, "happened with yes"},
                                    {R::Event, 5, "not happened"},
                                    {R::Event, 5, "edited by its opcode"},
                                    {R::Building, 1, {}},
                                    {R::Point, 7, {}},
                                    {R::Defeat, 0, {}}};
    EXPECT_EQ(references_to(s, 3), want);
    EXPECT_EQ(places_of(s, 3), (Places{{1}, {7}}));
    EXPECT_EQ(references_to(s, 0), std::vector<RefSite>{});  // empty slots name no event
    EXPECT_EQ(places_of(s, 0), Places{});
    s.header.victory_event = 6;
    EXPECT_EQ(references_to(s, 6), (std::vector<RefSite>{{R::Victory, 0, {}}}));

    EXPECT_EQ((RefSite{R::Event, 12, "chained event"}.text()), "event 12 (chained event)");
    EXPECT_EQ((RefSite{R::Building, 4, {}}.text()), "building 4");
    EXPECT_EQ((RefSite{R::Point, 2, {}}.text()), "point 2");
    EXPECT_EQ((RefSite{R::Victory, 0, {}}.text()), "the victory event");
    EXPECT_EQ((RefSite{R::Defeat, 0, {}}.text()), "the defeat event");
}

TEST(Events, LabelsAndFilter) {
    auto s = defaults::new_scenario(8, 8, 0);
    s.events.resize(4);
    s.events[0].title = "  Dragon's lair %+seen";
    s.events[0].kind = 3;
    s.events[1].title = "%+flag";
    s.events[2].title = "Old DRAGON";
    s.events[2].kind = 1;
    s.events[2].group_colour = 2;
    s.events[3].title = "Ёлка%=dragon";
    s.events[3].kind = 3;
    EXPECT_EQ(event_label(s, 1), "#1 Dragon's lair");
    EXPECT_EQ(event_label(s, 2), "#2");
    EXPECT_EQ(event_label(s, 0), "#0 (missing)");
    EXPECT_EQ(event_label(s, 5), "#5 (missing)");

    struct Row {
        EventFilter filter;
        std::vector<uint16_t> numbers;
    };
    const std::vector<Row> rows{
        {{"", {}, {}}, {1, 2, 3, 4}},   {{" \t ", {}, {}}, {1, 2, 3, 4}},
        {{" dragon ", {}, {}}, {1, 3}},  // the flag script is no title text
        {{"flag", {}, {}}, {}},         {{"dragon", 3, {}}, {1}},
        {{"", 3, {}}, {1, 4}},          {{"", {}, 2}, {3}},
        {{"ЁЛ", {}, {}}, {4}},          {{"", 2, {}}, {}},
    };
    for (const auto& r : rows) EXPECT_EQ(filtered(s, r.filter), r.numbers) << r.filter.search;
}

TEST(Events, PictureFromRgba) {
    const auto pixel = [](const std::vector<uint8_t>& pic, size_t r, size_t c) {
        const size_t at = 4 + (r * 128 + c) * 2;
        return uint16_t(pic[at] | pic[at + 1] << 8);
    };
    const std::vector<uint8_t> one{0x12, 0x34, 0x56, 0x00};
    const auto p1 = picture_from_rgba(1, 1, one);
    ASSERT_TRUE(p1);
    ASSERT_EQ(p1->size(), 32772u);
    EXPECT_EQ((std::vector<uint8_t>(p1->begin(), p1->begin() + 4)), (std::vector<uint8_t>{128, 0, 128, 0}));
    for (size_t r = 0; r < 128; r += 17)
        for (size_t c = 0; c < 128; c += 13) EXPECT_EQ(pixel(*p1, r, c), 0xF135);  // alpha ignored

    std::vector<uint8_t> big(256 * 256 * 4);
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x) {
            uint8_t* p = &big[(y * 256 + x) * 4];
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x + y);
        }
    const auto p2 = picture_from_rgba(256, 256, big);
    ASSERT_TRUE(p2);
    for (uint32_t r : {0u, 1u, 64u, 127u})
        for (uint32_t c : {0u, 1u, 77u, 127u}) {
            const uint32_t x = 2 * c, y = 2 * r;
            const uint16_t want = uint16_t(0xF000 | (x >> 4) << 8 | (y & 0xF0) | (uint8_t(x + y) >> 4));
            EXPECT_EQ(pixel(*p2, r, c), want) << r << " " << c;
        }
    // A wide strip: columns spread over its width, every row the one row.
    std::vector<uint8_t> strip(65535 * 4, 0);
    strip[(65535 * 127 / 128) * 4] = 0xFF;
    const auto p3 = picture_from_rgba(65535, 1, strip);
    ASSERT_TRUE(p3);
    EXPECT_EQ(pixel(*p3, 100, 127), 0xFF00);
    EXPECT_EQ(pixel(*p3, 100, 126), 0xF000);

    EXPECT_EQ(picture_from_rgba(0, 1, one), std::nullopt);
    EXPECT_EQ(picture_from_rgba(1, 0, one), std::nullopt);
    EXPECT_EQ(picture_from_rgba(1, 2, one), std::nullopt);  // too few bytes
    EXPECT_EQ(picture_from_rgba(1, 1, std::span(one).first(3)), std::nullopt);
    EXPECT_EQ(picture_from_rgba(0xFFFFFFFF, 0xFFFFFFFF, one), std::nullopt);
}

}  // namespace
}  // namespace editor::events
