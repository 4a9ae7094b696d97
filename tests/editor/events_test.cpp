#include "editor/events.hpp"

#include <gtest/gtest.h>

#include "editor/defaults.hpp"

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
    EXPECT_EQ(flag_problems("A%%+n"), (V{"the title has more than one %",
                                         "the flag action \"%+n\" must start with + (set) or - (clear)"}));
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

}  // namespace
}  // namespace editor::events
