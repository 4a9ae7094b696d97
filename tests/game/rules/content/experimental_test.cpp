#include "game/rules/content/experimental_json.hpp"

#include <gtest/gtest.h>

namespace rules::content {
namespace {

ExperimentalRules read_rules(std::string_view text) {
    auto r = record::read<ExperimentalRules>(text);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text());
    return r.ok() ? *r : ExperimentalRules{};
}

constexpr uint32_t ALL_SIX = 63;

TEST(ExperimentalRules, WrittenInFixedOrderWithOmissions) {
    ExperimentalRules off;
    EXPECT_EQ(record::to_text(off),
              R"({"simultaneous_bonuses":false,"two_potions":false,"six_cells":false,"unlimited_items":false,)"
              R"("free_units":false,"auto_promotion":false,"undying_units":false,"fast_ai":false,"bless_once":false,)"
              R"("undead_poison_immune":false,"unlimited_spells":false,"merchant_item":false,)"
              R"("rear_service_flat":false,"building_store":false,"death_curse_counter":false})");
    EXPECT_EQ(read_rules(record::to_text(off)), off);

    ExperimentalRules on;
    on.set_fixes(true);
    on.inherited = INHERIT_BLESS_ONCE | INHERIT_BUILDING_STORE;
    std::string text = record::to_text(on);
    EXPECT_NE(text.find(R"("no_corpse_garrison":true,"strict_initiative":true,"arrange_new_units":true,)"
                        R"("keep_xp":true,"inherited":["bless_once","building_store"]})"),
              std::string::npos)
        << text;
    EXPECT_EQ(read_rules(text), on);
    EXPECT_EQ(record::from_value<ExperimentalRules>(record::to_value(on)).value(), on);
}

TEST(ExperimentalRules, ReadsOlderAndMissingKeys) {
    ExperimentalRules empty = read_rules("{}");
    EXPECT_EQ(empty.inherited, ALL_SIX);
    EXPECT_TRUE(empty.bless_once && empty.building_store && empty.merchant_item);
    EXPECT_FALSE(empty.fast_ai || empty.keep_xp || empty.six_cells || empty.death_curse_counter);

    struct Case {
        const char* text;
        bool six_cells, unlimited_items;
    } cases[] = {
        {R"({"multiple_rings":true})", true, true},
        {R"({"multiple_rings":true,"six_cells":false})", false, true},
        {R"({"no_duplicate_items":false})", false, true},
        {R"({"allow_duplicate_items":false,"no_duplicate_items":false})", false, false},
        {R"({"multiple_weapons":true,"six_cells":null})", false, true},
    };
    for (const Case& c : cases) {
        ExperimentalRules r = read_rules(c.text);
        EXPECT_EQ(r.six_cells, c.six_cells) << c.text;
        EXPECT_EQ(r.unlimited_items, c.unlimited_items) << c.text;
    }

    ExperimentalRules listed = read_rules(R"({"bless_once":false,"inherited":["bless_once","other"]})");
    EXPECT_FALSE(listed.bless_once);
    EXPECT_EQ(listed.inherited & INHERIT_BLESS_ONCE, INHERIT_BLESS_ONCE);
    std::string back = record::to_text(listed);
    EXPECT_NE(back.find(R"("bless_once":false)"), std::string::npos);
    EXPECT_NE(back.find(R"("inherited":["bless_once","undead_poison_immune")"), std::string::npos);

    EXPECT_FALSE(read_rules(R"({"keep_xp":null})").keep_xp);
    EXPECT_EQ(record::to_text(read_rules(R"({"keep_xp":false})")).find("keep_xp"), std::string::npos);

    ExperimentalRules arr = read_rules("[true, false]");
    ExperimentalRules expect = empty;
    expect.simultaneous_bonuses = true;
    EXPECT_EQ(arr, expect);
}

TEST(ExperimentalRules, RefusesDuplicatesAndWrongTypes) {
    auto dup = record::read<ExperimentalRules>(R"({"fast_ai":true,"fast_ai":false})");
    ASSERT_FALSE(dup.ok());
    EXPECT_EQ(dup.error().kind, record::ErrorKind::DuplicateField);
    EXPECT_NE(dup.error().message.find("fast_ai"), std::string::npos);

    auto scalar = record::read<ExperimentalRules>("7");
    ASSERT_FALSE(scalar.ok());
    EXPECT_NE(scalar.error().text().find("struct RulesWire"), std::string::npos);
    EXPECT_FALSE(record::read<ExperimentalRules>(R"({"two_potions":1})").ok());
}

TEST(ExperimentalRules, PresetsJudgeFixesOnly) {
    ExperimentalRules r;
    EXPECT_EQ(r.preset(), Preset::Source);
    r.set_morvek_preset(true);
    EXPECT_EQ(r.preset(), Preset::Morvek);
    r.simultaneous_bonuses = true;
    r.undying_units = true;
    EXPECT_EQ(r.preset(), Preset::Morvek);
    r.keep_xp = false;
    EXPECT_EQ(r.preset(), Preset::Custom);
    r.set_fixes(false);
    EXPECT_EQ(r.preset(), Preset::Source);
    EXPECT_TRUE(r.simultaneous_bonuses);

    size_t fixes = 0;
    for (const Switch& s : SWITCHES) fixes += s.group == Group::Fix;
    EXPECT_EQ(fixes, 12u);
    EXPECT_EQ(SWITCHES[5].title, "Rear Service always \u221230%");
}

TEST(ExperimentalRules, SmallEnumsByName) {
    EXPECT_EQ(record::to_text(WageKind::Mercenary), "\"Mercenary\"");
    EXPECT_EQ(record::read<HeroClass>(R"({"Ranger":null})").value(), HeroClass::Ranger);
    auto bad = record::read<WageKind>("\"leader\"");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().kind, record::ErrorKind::UnknownVariant);
    EXPECT_EQ(hero_class_of_unit(2), HeroClass::Archmage);
    EXPECT_FALSE(hero_class_of_unit(0) || hero_class_of_unit(4));
}

}  // namespace
}  // namespace rules::content
