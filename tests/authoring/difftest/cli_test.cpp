// The differential runs' command line as a user meets it: which arguments
// it takes, and the plain words of its errors.
#include <gtest/gtest.h>

#include "authoring/difftest/cli.hpp"
#include "formats/qm/install/install.hpp"

namespace {

using difftest::read_options;

TEST(DiffOptions, EveryArgumentIsAnOptionWithItsValue) {
    auto o = read_options({"morvek", "--look", "--replay", "l.jsonl", "--map", "Isle", "--hero", "--out", "--out",
                           "o", "--map", "ignored", "--rng-from", "t.jsonl"});
    ASSERT_TRUE(o) << o.error();
    EXPECT_EQ(o->list, "l.jsonl");
    EXPECT_TRUE(o->look);
    EXPECT_EQ(o->map, "Isle");  // the first of a repeated option
    EXPECT_EQ(o->hero, "--out");  // a value may look like an option
    EXPECT_EQ(o->out, "o");
    EXPECT_EQ(o->rng_from, "t.jsonl");

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    for (const Case& c : {Case{{"morvek", "--replay"}, "--replay needs an action list"},
                          Case{{"morvek", "--replay", "l", "-look"}, "unknown argument \"-look\""},
                          Case{{"morvek", "--replay", "l", "extra"}, "unknown argument \"extra\""},
                          Case{{"morvek", "--replay", "l", "--rng-from"}, "--rng-from needs a value"},
                          Case{{"morvek", "--replay", "l", "--hero", "2"},
                               "--hero needs --map (it is the hero of the new game --map puts first)"}}) {
        auto r = read_options(c.args);
        ASSERT_FALSE(r) << c.error;
        EXPECT_EQ(r.error(), c.error);
    }
}

TEST(DiffOptions, ReaderMessagesInPlainWords) {
    struct Case {
        const char* error;
        const char* plain;
    };
    const Case cases[] = {
        {"l: l: No such file or directory", "l: No such file or directory"},
        {"line 3: invalid value: integer 300, expected u8 at column 40",
         "line 3: 300 is out of range: a whole number from 0 to 255 belongs there (column 40)"},
        {"line 1: invalid type: string \"2\", expected u32 at line 1 column 25",
         "line 1: the text \"2\" where a whole number from 0 to 4294967295 belongs (column 25)"},
        {"line 2: invalid type: floating point 1.5, expected i32 at column 9",
         "line 2: 1.5 where a whole number from -2147483648 to 2147483647 belongs (column 9)"},
        {"line 1: invalid length 1, expected struct variant Action::Cast with 2 elements at column 11",
         "line 1: [\"cast\", ...] gives 1 value(s) after the name; it takes 2 (column 11)"},
        {"line 1: invalid length 3, expected struct variant Action::ClickMap with 2 elements at column 17",
         "line 1: [\"click_map\", ...] gives 3 value(s) after the name; it takes 2 (column 17)"},
        {"line 4: missing field `y` at column 22", "line 4: the field \"y\" is missing (column 22)"},
        {"line 4: duplicate field `op` at column 30", "line 4: the field \"op\" is given twice (column 30)"},
        {"line 1: invalid type: integer 5, expected internally tagged enum Action at column 1",
         "line 1: 5 where an action (an object with \"op\", or an array) belongs (column 1)"},
        {"line 1: unknown variant `Ok`, expected one of `new_game`, `ok` at column 10",
         "line 1: no action is named \"Ok\" (the actions: new_game, ok) (column 10)"},
        {"line 9: trailing characters at column 14", "line 9: more text follows the action on its line (column 14)"},
        {"line 1: expected value at column 1", "line 1: expected value (column 1)"},
    };
    for (const Case& c : cases) EXPECT_EQ(difftest::plain_text(c.error, "l"), c.plain) << c.error;
    // A line naming another file keeps its path.
    EXPECT_EQ(difftest::plain_text("t.jsonl: line 2: no rng", "t.jsonl"), "t.jsonl: line 2: no rng");
}

TEST(DiffOptions, AMapNameThatIsNotOneOfTheInstallsSaysWhich) {
    qm::install::QmInstall install;
    for (const char* name : {"Isle", "Isle of Mist", "Isle of Fire", "Bay"})
        install.maps.push_back(qm::install::MapEntry{name, std::string("/m/") + name + ".qmm"});
    const std::vector<difftest::Action> actions = {difftest::act::NewGame{"Isle of.QMm", 1, std::nullopt, std::nullopt},
                                                   difftest::act::NewGame{"Sea", 1, std::nullopt, std::nullopt}};
    EXPECT_EQ(difftest::plain_action_error("action 0: map Isle of.QMm: not in the install (or not one map)", actions,
                                           &install),
              "action 0: map \"Isle of.QMm\": the name begins 2 map names of the install (\"Isle of Mist\", "
              "\"Isle of Fire\"); give one whole name");
    EXPECT_EQ(difftest::plain_action_error("action 1: map Sea: not in the install (or not one map)", actions, &install),
              "action 1: map \"Sea\": the install has no map of that name (4 maps)");
    EXPECT_EQ(difftest::plain_action_error("action 1: something else", actions, &install), "action 1: something else");
}

}  // namespace
