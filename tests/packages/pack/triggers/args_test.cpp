#include "packages/pack/triggers/args.hpp"

#include <gtest/gtest.h>

#include "core/record/record.hpp"
#include "packages/pack/triggers/toml_table.hpp"

namespace pt = pack::triggers;
using story_test::table;
using story_test::value;

namespace {

template <class T>
std::string message(const pt::Parsed<T>& r) {
    return r.ok() ? "(ok)" : r.error().message;
}
template <class T>
std::string hint(const pt::Parsed<T>& r) {
    return r.ok() ? "(ok)" : r.error().hint;
}

}  // namespace

TEST(StoryArgs, EditDistanceAndClosest) {
    struct Case {
        const char* a;
        const char* b;
        std::size_t d;
    };
    for (const Case& c : {Case{"kitten", "sitting", 3}, Case{"Var", "var", 1}, Case{"", "var", 3},
                          Case{"caf\xC3\xA9", "cafe", 1}, Case{"ta", "at", 2}})
        EXPECT_EQ(pt::edit_distance(c.a, c.b), c.d) << c.a << " / " << c.b;
    EXPECT_EQ(pt::closest("garison", {"in", "garrison"}), "garrison");
    EXPECT_EQ(pt::closest("ta", {"at", "in"}), std::nullopt);
    EXPECT_EQ(pt::closest("x", {"in", "garrison"}), std::nullopt);
    // The length floor never hides a candidate the full search would take.
    EXPECT_EQ(pt::closest("abcdef", {"abcdefghi", "abcdxy", "abcdex"}), "abcdex");
}

TEST(StoryArgs, KeyChecksAndKindWords) {
    const std::vector<std::string_view> conds{"var", "random", "hero_at"};
    struct Case {
        const char* table;
        int reader;  // 0 check_args event [at], 1 check_args event [], 2 kind_of conditions
        const char* message;
        const char* hint;
    };
    const Case cases[] = {
        {"{ event = 'x', atx = 1 }", 0, "`atx` is not a key of `event`", "did you mean `at`?"},
        {"{ event = 'x', q = 1 }", 1, "`q` is not a key of `event`", "`event` takes no other keys"},
        {"{ event = 'x', zed = 1, abc = 2 }", 0, "`abc` is not a key of `event`", "`event` takes: at"},
        {"{ abc = 2, zed = 1, event = 'x' }", 0, "`abc` is not a key of `event`", "`event` takes: at"},
        {"{}", 2, "unknown condition ``", "did you mean `var`?"},
        {"{ op = '>=' }", 2, "unknown condition ``", "did you mean `var`?"},
        {"{ var = 'x', random = 30 }", 2, "a condition names one kind, not random and var",
         "split it into one table per condition"},
        {"{ zzzzzzzz = 1 }", 2, "unknown condition `zzzzzzzz`", "the conditions are: var, random, hero_at"},
    };
    for (const Case& c : cases) {
        const auto t = table(c.table);
        pt::Parsed<std::string> r = std::string();
        if (c.reader == 2) r = pt::kind_of(t, conds, "condition");
        else {
            auto k = pt::check_args(
                t, "event", c.reader == 0 ? std::vector<std::string_view>{"at"} : std::vector<std::string_view>{});
            if (!k) r = base::err(k.error());
        }
        EXPECT_EQ(message(r), c.message) << c.table;
        EXPECT_EQ(hint(r), c.hint) << c.table;
        if (!r.ok()) {
            EXPECT_EQ(r.error().code, std::nullopt);
        }
    }
    EXPECT_EQ(pt::kind_of(table("{ random = 30, in = 'x' }"), conds, "condition").value(), "random");
}

TEST(StoryArgs, Places) {
    EXPECT_EQ(pt::place_of(value("[0, 0]")).value(), (pt::Place{pt::place::Cell{0, 0}}));
    EXPECT_EQ(pt::place_of(value("[10, 5, 4, 3]")).value(), (pt::Place{pt::place::Area{10, 5, 4, 3}}));
    const char* shape = "a place is [x, y] (not negative) or [x, y, w, h] (w and h at least 1)";
    struct Case {
        const char* toml;
        const char* message;
    };
    for (const Case& c :
         {Case{"[3, 4, 0, 1]", shape}, Case{"[1, 2, 3]", shape}, Case{"[]", shape}, Case{"[-1, 2]", shape},
          Case{"[2147483648, 0]", shape}, Case{"[0, 0, 1, 4294967297]", shape},
          Case{"'here'", "a place is [x, y] or [x, y, w, h]"}, Case{"[1.5, 2]", "a coordinate must be a whole number"},
          Case{"[9223372036854775808, 2]", "a coordinate must be a whole number"}})
        EXPECT_EQ(message(pt::place_of(value(c.toml))), c.message) << c.toml;
    EXPECT_EQ(pt::place_of(value("[2147483647, 0]")).value(), (pt::Place{pt::place::Cell{2147483647, 0}}));
    EXPECT_EQ(message(pt::at_of(table("{ event = 'hero_enters' }"), "hero_enters")), "`hero_enters` needs `at`");
    EXPECT_EQ(hint(pt::at_of(table("{}"), "hero_enters")), "add `at = \u2026` to the table");
}

TEST(StoryArgs, SingleValues) {
    const auto gold = pt::int_of(value("'many'"), "`gold`");
    EXPECT_EQ(message(gold), "`gold` must be a whole number");
    EXPECT_EQ(hint(gold), "write e.g. ``gold` = 3`");
    EXPECT_EQ(message(pt::int_of(value("-9223372036854775809"), "`gold`")), "`gold` must be a whole number");
    EXPECT_EQ(pt::int_of(value("-9223372036854775808"), "x").value(), INT64_MIN);
    EXPECT_EQ(message(pt::faction_of(value("0"))), "a faction is 1 to 4");
    EXPECT_EQ(message(pt::faction_of(value("5"))), "a faction is 1 to 4");
    EXPECT_EQ(message(pt::faction_of(value("'Player'"))), "`Player` is not a faction");
    EXPECT_EQ(message(pt::faction_of(value("true"))), "a faction must be a whole number");
    EXPECT_EQ(pt::faction_of(value("'neighbour'")).value(), 3);
    EXPECT_EQ(pt::faction_of(value("4")).value(), 4);
    EXPECT_EQ(message(pt::cmp_of("=>")), "`=>` is not a comparison");
    EXPECT_EQ(message(pt::cmp_of("== ")), "`== ` is not a comparison");
    EXPECT_EQ(pt::cmp_of(">=").value(), pt::Cmp::Ge);
    EXPECT_EQ(message(pt::name_of(value("''"), "army")), "`` is not a valid army name");
    EXPECT_EQ(message(pt::name_of(value("3"), "army")), "army must be text in quotes");
    EXPECT_EQ(message(pt::value2_of(value("'high'"))), "a variable's value is a whole number or true/false");
    EXPECT_EQ(pt::value2_of(value("true")).value(), pt::VarValue{pt::Bool{true}});
    EXPECT_EQ(pt::flag_of(table("{}"), "army_alive").value(), true);
    EXPECT_EQ(message(pt::flag_of(table("{ value = 1 }"), "army_alive")), "`army_alive`'s `value` is true or false");
}

TEST(StoryArgs, Holders) {
    struct Case {
        const char* table;
        pt::Holder holder;
        const char* message;
    };
    const Case cases[] = {
        {"{}", pt::holder::Player{}, ""},
        {"{ in = 'player' }", pt::holder::Player{}, ""},
        {"{ in = 'pack' }", pt::holder::Pack{}, ""},
        {"{ in = 'rebels' }", pt::holder::Army{"rebels"}, ""},
        {"{ in = 'named:kord' }", pt::holder::Named{"kord"}, ""},
        {"{ garrison = 'castle' }", pt::holder::Garrison{"castle"}, ""},
        {"{ in = 'named:' }", {}, "`` is not a valid named character name"},
        {"{ in = 'Rebels' }", {}, "`Rebels` is not a valid army name"},
        {"{ in = 3 }", {}, "`in` must be text in quotes"},
        {"{ in = 'x', garrison = 'castle' }", {}, "`has_item` takes `in` or `garrison`, not both"},
        {"{ garrison = 'Castle' }", {}, "`Castle` is not a valid building name"},
    };
    for (const Case& c : cases) {
        const auto r = pt::holder_key(table(c.table), "has_item", "in", pt::holder::Player{});
        if (*c.message) {
            EXPECT_EQ(message(r), c.message) << c.table;
        } else {
            ASSERT_TRUE(r.ok()) << c.table << ": " << message(r);
            EXPECT_EQ(r.value(), c.holder) << c.table;
        }
    }
}

TEST(StoryArgs, References) {
    struct Case {
        int reader;  // 0 item, 1 unit, 2 spell
        const char* toml;
        const char* text;  // the reference, or the message
        bool ok;
    };
    const Case cases[] = {
        {0, "'qm:item/viking_sword'", "qm:item/viking_sword", true},
        {0, "'sword'", "sword", true},
        {0, "'qm:archer'", "`qm:archer` is not an item", false},
        {1, "'qm:archer'", "qm:archer", true},
        {1, "'other:ranger'", "other:ranger", true},
        {1, "'qm:item/sword'", "`qm:item/sword` is not a unit", false},
        {2, "'qm:spell/fireball'", "qm:spell/fireball", true},
        {2, "'fireball'", "`fireball` is not a base spell", false},
        {1, "5", "a unit must be text in quotes", false},
    };
    for (const Case& c : cases) {
        const auto v = value(c.toml);
        const auto r = c.reader == 0 ? pt::item_ref(v) : c.reader == 1 ? pt::unit_ref(v) : pt::spell_ref(v);
        EXPECT_EQ(r.ok(), c.ok) << c.toml;
        EXPECT_EQ(r.ok() ? r.value().text() : message(r), c.text) << c.toml;
    }
    const auto broken = pt::unit_ref(value("''"));
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().hint, "a unit is qm:<alias> or a package's unit id");
}

TEST(StoryArgs, VarValueJson) {
    EXPECT_EQ(record::to_text(pt::VarValue{pt::Int{-5}}), R"({"Int":-5})");
    EXPECT_EQ(record::to_text(pt::VarValue{pt::Bool{true}}), R"({"Bool":true})");
    EXPECT_EQ(record::read<pt::VarValue>(R"( { "Int" : -5 } )").value(), pt::VarValue{pt::Int{-5}});
    for (const char* bad : {R"({"Float":1})", R"({"Int":1,"Bool":true})", R"("Int")", R"({"int":1})", R"({"Bool":1})",
                            R"({"Int":9223372036854775808})", R"({"Int":true})", R"({})"})
        EXPECT_FALSE(record::read<pt::VarValue>(bad).ok()) << bad;
}
