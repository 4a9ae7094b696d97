#include "authoring/difftest/action.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.hpp"

namespace {

using namespace difftest;

// One line read as the list reads it, its error as the list words it after the line number.
base::Result<Action, std::string> parse_action(std::string_view line) {
    auto a = read_action_line(line);
    if (!a) return base::err(a.error().text());
    return std::move(a).value();
}

struct Good {
    const char* line;
    Action action;
};

TEST(ActionLine, ReadsEveryKindInBothForms) {
    const Good cases[] = {
        {R"({"op":"new_game","map":"demo","hero":1})", act::NewGame{"demo", 1, std::nullopt, std::nullopt}},
        {R"({"op":"new_game","map":"demo","hero":1,"carry":{}})", act::NewGame{"demo", 1, Carry{}, std::nullopt}},
        {R"({"op":"new_game","map":"m","hero":2,"carry":null})", act::NewGame{"m", 2, std::nullopt, std::nullopt}},
        {R"({"x":1,"op":"wait","hours":2})", act::Wait{2}},
        {R"({"op":"ok","x":1})", act::Ok{}},
        {R"(  {"op":"click_map","x":-3,"y":7}  )", act::ClickMap{-3, 7}},
        {R"(["click_map", 12, 7])", act::ClickMap{12, 7}},
        {R"(["new_game", "demo", 1, null])", act::NewGame{"demo", 1, std::nullopt, std::nullopt}},
        {R"(["new_game", "m", 2, null, "pkg"])", act::NewGame{"m", 2, std::nullopt, "pkg"}},
        {R"(["ok"])", act::Ok{}},
        {R"({"op":"key","key":"Esc"})", act::Key{"Esc"}},
        {R"({"op":"answer","yes":false})", act::Answer{false}},
        {R"({"op":"battle_act","side":2,"row":1,"col":6})", act::BattleAct{2, 1, 6}},
        {R"({"op":"buy","slot":18446744073709551615})", act::Buy{UINT64_MAX}},
        {R"({"op":"heal","unit":3})", act::Heal{3}},
        {R"({"op":"cast","slot":0})", act::Cast{0, std::nullopt}},
        {R"({"op":"cast","slot":0,"army":null})", act::Cast{0, std::nullopt}},
        {R"({"op":"cast","army":-2,"slot":1})", act::Cast{1, -2}},
        {R"(["equip", 4, 1])", act::Equip{4, 1}},
        {R"({"op":"snapshot"})", act::Snapshot{}},
    };
    for (const Good& c : cases) {
        auto a = parse_action(c.line);
        ASSERT_TRUE(a) << c.line << ": " << a.error();
        EXPECT_EQ(*a, c.action) << c.line;
    }
}

TEST(ActionLine, ReadsACarryInFullAndAsAnArray) {
    Carry full{100, -5, 2, {{10, 0}, {11, 3}}, {0, 4}, {7, 9}, {300}, {"a", "b"}, true};
    auto a = parse_action(
        R"({"op":"new_game","map":"x","hero":3,"carry":{"gold":100,"mana":-5,"hero_level":2,)"
        R"("units":[[10,0],[11,3]],"named":[0,4],"pack":[7,9],"book":[300],"flags":["a","b"],"reveal":true,"other":1}})");
    ASSERT_TRUE(a) << a.error();
    EXPECT_EQ(std::get<act::NewGame>(*a).carry, full);
    auto b = parse_action(R"(["new_game","x",3,[100,-5,2,[[10,0],[11,3]],[0,4],[7,9],[300],["a","b"],true]])");
    ASSERT_TRUE(b) << b.error();
    EXPECT_EQ(std::get<act::NewGame>(*b).carry, full);
}

struct Bad {
    const char* line;
    const char* message;
};

TEST(ActionLine, RefusesWithTheReadersMessages) {
    const Bad cases[] = {
        {"5", "invalid type: integer 5, expected internally tagged enum Action at line 1 column 1"},
        {R"({"hours":2})", "missing field `op` at line 1 column 11"},
        {R"({"op":"ok","op":"ok"})", "duplicate field `op` at line 1 column 15"},
        {R"({"op":3})", "invalid type: integer 3, expected variant identifier at line 1 column 8"},
        {R"({"op":"OK"})",
         "unknown variant `OK`, expected one of `new_game`, `click_map`, `wait`, `key`, `answer`, `ok`, `battle_auto`, "
         "`battle_act`, `battle_pass`, `snapshot`, `buy`, `sell`, `hire`, `heal`, `resurrect`, `learn`, `take`, "
         "`cast`, "
         "`equip` at line 1 column 10"},
        {R"({"op":"click_map","x":1})", "missing field `y` at line 1 column 24"},
        {R"({"op":"click_map","x":1,"y":2,"x":3})", "duplicate field `x` at line 1 column 36"},
        {R"({"op":"wait","hours":-1})", "invalid value: integer -1, expected u32 at line 1 column 24"},
        {R"({"op":"wait","hours":1.5})", "invalid type: floating point 1.5, expected u32 at line 1 column 25"},
        {R"({"op":"wait","hours":2.0})", "invalid type: floating point 2, expected u32 at line 1 column 25"},
        {R"({"op":"wait","hours":"2"})", "invalid type: string \"2\", expected u32 at line 1 column 25"},
        {R"({"op":"new_game","map":"demo"})", "missing field `hero` at line 1 column 30"},
        {R"({"op":"new_game","map":"demo","hero":256})", "invalid value: integer 256, expected u8 at line 1 column 41"},
        {R"({"op":"answer","yes":1})", "invalid type: integer 1, expected a boolean at line 1 column 23"},
        {R"({"op":"buy","slot":-1})", "invalid value: integer -1, expected usize at line 1 column 22"},
        {R"({"op":"click_map","x":2147483648,"y":0})",
         "invalid value: integer 2147483648, expected i32 at line 1 column 39"},
        {R"(["click_map", 12])",
         "invalid length 1, expected struct variant Action::ClickMap with 2 elements at line 1 column 17"},
        {R"(["wait"])", "invalid length 0, expected struct variant Action::Wait with 1 element at line 1 column 8"},
        // The package is a new game's late fourth value: a short line names the three before it.
        {R"(["new_game", "m", 2])",
         "invalid length 2, expected struct variant Action::NewGame with 3 elements at line 1 column 20"},
        {R"(["new_game", "m", 2, null, "p", 1])",
         "invalid length 5, expected struct variant Action::NewGame with 4 elements at line 1 column 34"},
        {R"({"op":"new_game","map":"x","hero":1,"carry":{"gold":1,"gold":2}})",
         "duplicate field `gold` at line 1 column 64"},
        {R"({"op":"new_game","map":"x","hero":1,"carry":5})",
         "invalid type: integer 5, expected struct Carry at line 1 column 46"},
        {R"({"op":"new_game","map":"x","hero":1,"carry":{"units":[[1]]}})",
         "invalid length 1, expected a tuple of size 2 at line 1 column 60"},
        {R"({"op":"new_game","map":"x","hero":1,"carry":{"units":[1]}})",
         "invalid type: integer 1, expected a tuple of size 2 at line 1 column 58"},
        {R"({"op":"new_game","map":"x","hero":1,"carry":{"pack":7}})",
         "invalid type: integer 7, expected a sequence at line 1 column 55"},
    };
    for (const Bad& c : cases) {
        auto a = parse_action(c.line);
        ASSERT_FALSE(a) << c.line;
        EXPECT_EQ(a.error(), c.message) << c.line;
    }
}

TEST(ActionLine, SyntaxFaultsNameTheirColumn) {
    auto trailing = parse_action(R"({"op":"ok"} # done)");
    ASSERT_FALSE(trailing);
    EXPECT_EQ(trailing.error().rfind("trailing characters at line 1 column ", 0), 0u) << trailing.error();
    for (const char* line : {R"({"op":"ok")", "op", R"({"op":"ok",})"}) {
        auto a = parse_action(line);
        ASSERT_FALSE(a) << line;
        EXPECT_NE(a.error().find(" at line 1 column "), std::string::npos) << a.error();
    }
    // A fault of the value's own fields comes before the text after it.
    struct Ordered {
        const char* line;
        const char* message;
    };
    for (const Ordered& c : {
             Ordered{R"({"op":"wait","hours":-1} x)", "invalid value: integer -1, expected u32 at line 1 column 24"},
             Ordered{R"({"op":"nope"} {"op":"ok"})", "unknown variant `nope`"},
             Ordered{R"(["wait"] 1)",
                     "invalid length 0, expected struct variant Action::Wait with 1 element at line 1 column 8"},
             Ordered{R"({"op":"ok"} 12)", "trailing characters at line 1 column "},
             Ordered{R"({"op":"ok"}})", "trailing characters at line 1 column "},
             Ordered{R"(5 x)", "invalid type: integer 5, expected internally tagged enum Action at line 1 column 1"},
         }) {
        auto a = parse_action(c.line);
        ASSERT_FALSE(a) << c.line;
        EXPECT_EQ(a.error().rfind(c.message, 0), 0u) << c.line << ": " << a.error();
    }
    // A line that ends inside a value says what it was parsing.
    for (const Ordered& c : {Ordered{R"({"op":"ok")", "EOF while parsing an object at line 1 column "},
                             Ordered{R"({"op":"wait","hours":-1)", "EOF while parsing an object at line 1 column "},
                             Ordered{R"(["wait", 1)", "EOF while parsing a list at line 1 column "},
                             Ordered{R"({"op":"o)", "EOF while parsing a string at line 1 column "}}) {
        auto a = parse_action(c.line);
        ASSERT_FALSE(a) << c.line;
        EXPECT_EQ(a.error().rfind(c.message, 0), 0u) << c.line << ": " << a.error();
    }
    // Deep nesting is refused by the tokenizer, not by the stack.
    auto deep = parse_action(std::string(100000, '['));
    ASSERT_FALSE(deep);
}

std::string list_file(const morvek_test::TempDir& dir, const std::string& text) {
    const std::string path = (dir.path() / "list.jsonl").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(ActionList, SkipsBlanksAndCommentsAndCountsEveryLine) {
    morvek_test::TempDir dir;
    const std::string path = list_file(dir, "# a demo\n\n   # still a comment\r\n{\"op\":\"ok\"}\r\n[\"wait\", 3]");
    auto list = read_action_list(path, std::nullopt, std::string("bad"));
    ASSERT_TRUE(list) << list.error();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1], Action(act::Wait{3}));

    const std::string bad = list_file(dir, "# one\n\n{\"op\":\"ok\"}\n\n{\"op\":\"wait\"}\n{\"op\":\"nope\"}\n");
    auto e = read_action_list(bad, std::nullopt, std::nullopt);
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error(), "line 5: missing field `hours` at line 1 column 13");

    // The line is named once, and the column counts within the file's line.
    const std::string twice = list_file(dir, "# one\n\n  {\"op\":\"ok\",\"op\":\"ok\"}\n");
    auto d = read_action_list(twice, std::nullopt, std::nullopt);
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error(), "line 3: duplicate field `op` at line 1 column 17");

    auto missing = read_action_list((dir.path() / "none.jsonl").string(), std::nullopt, std::nullopt);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().rfind((dir.path() / "none.jsonl").string() + ": ", 0), 0u);

    auto latin = read_action_list(list_file(dir, "{\"op\":\"key\",\"key\":\"\xe9\"}\n"), std::nullopt, std::nullopt);
    EXPECT_FALSE(latin);
}

TEST(ActionList, AMapPutsANewGameInFront) {
    morvek_test::TempDir dir;
    const std::string path = list_file(dir, "{\"op\":\"new_game\",\"map\":\"demo\",\"hero\":2}\n");
    struct Hero {
        std::optional<std::string> text;
        int hero;  // -1: refused
    };
    const Hero heroes[] = {{std::nullopt, 1}, {"+2", 2},   {"002", 2}, {"0", 0},    {"255", 255}, {"-1", -1},
                           {"", -1},          {"two", -1}, {" 2", -1}, {"256", -1}, {"+", -1}};
    for (const Hero& h : heroes) {
        auto list = read_action_list(path, std::string(" Map.QMm"), h.text);
        if (h.hero < 0) {
            ASSERT_FALSE(list) << *h.text;
            EXPECT_EQ(list.error(), "--hero: 1, 2 or 3");
            continue;
        }
        ASSERT_TRUE(list) << list.error();
        ASSERT_EQ(list->size(), 2u);
        EXPECT_EQ((*list)[0],
                  Action(act::NewGame{" Map.QMm", static_cast<uint8_t>(h.hero), std::nullopt, std::nullopt}));
        EXPECT_EQ((*list)[1], Action(act::NewGame{"demo", 2, std::nullopt, std::nullopt}));
    }
}

}  // namespace
