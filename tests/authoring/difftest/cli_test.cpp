// The differential runs' command line as the user meets it: which
// arguments it looks at and what they give.
#include <gtest/gtest.h>

#include "authoring/difftest/cli.hpp"

namespace {

using difftest::read_options;

TEST(DiffOptions, EachFlagsFirstMatchTakesTheNextArgument) {
    auto o = read_options({"morvek", "--look", "--replay", "l.jsonl", "--map", "Isle", "--hero", "--out", "--out", "o",
                           "--map", "ignored", "--rng-from", "t.jsonl", "extra", "-look"});
    EXPECT_EQ(o.list, "l.jsonl");
    EXPECT_TRUE(o.look);
    EXPECT_EQ(o.map, "Isle");    // the first of a repeated option
    EXPECT_EQ(o.hero, "--out");  // a value may look like an option
    EXPECT_EQ(o.out, "--out");   // the first "--out" is the hero's value, and still the first match
    EXPECT_EQ(o.rng_from, "t.jsonl");

    // A flag that ends the list gives no value and no error; arguments that
    // are no flag are not looked at.
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> list, rng_from, hero;
    };
    for (const Case& c : {Case{{"morvek", "--replay", "l", "--rng-from"}, "l", std::nullopt, std::nullopt},
                          Case{{"morvek", "--replay", "l", "stray", "--hero"}, "l", std::nullopt, std::nullopt},
                          Case{{"morvek", "--hero", "2", "--replay", "l"}, "l", std::nullopt, "2"}}) {
        const auto r = read_options(c.args);
        EXPECT_EQ(r.list, c.list);
        EXPECT_EQ(r.rng_from, c.rng_from);
        EXPECT_EQ(r.hero, c.hero);
        EXPECT_FALSE(r.map);
    }
}

}  // namespace
