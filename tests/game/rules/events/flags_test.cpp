#include <gtest/gtest.h>

#include "game/rules/events/engine.hpp"

namespace rules::events {
namespace {

const std::string END(1, EventEngine::FLAG_END);

// The store is one byte string searched by substring: a flag that is a
// prefix of another, or lies inside another, counts as set.
TEST(EventFlags, TestsAreByteSubstrings) {
    struct Case {
        std::string store;
        const char* pattern;
        bool holds;
    };
    const std::vector<Case> cases{
        {"", "", true},
        {"", "ab", false},
        {"xab" + END, "ab", true},  // inside another
        {"abc" + END, "ab", true},  // a prefix of another
        {"ab" + END, "abc", false},
        {"ab" + END + "cd" + END,
         "b\xA0"
         "c",
         true},  // across two flags
        {"", "/ab", true},
        {"ab" + END, "/ab", false},
        {"xab" + END, "/ab", false},
        {"a" + END, "/abc", true},  // a store shorter than the rest
        {"", "^", true},
        {"ab" + END, "a^b", true},      // the first '^' is dropped
        {"", "do end_tutorial", true},  // 12 bytes or more with end_tutorial
        {"", "end_tutoria", false},
    };
    for (const Case& c : cases) EXPECT_EQ(EventEngine::flag_test(c.store, c.pattern), c.holds) << c.pattern;
}

TEST(EventFlags, ActionsSetClearAndCount) {
    struct Case {
        std::string before;
        const char* action;
        std::optional<std::uint8_t> digit;
        std::string after;
    };
    const std::vector<Case> cases{
        {"", "+ab", {}, "ab" + END},
        {"xab" + END, "+ab", {}, "xab" + END},  // already occurs inside xab
        {"abc" + END, "+ab", {}, "abc" + END},  // already occurs as a prefix
        // The first occurrence goes with the byte after it, even inside another flag.
        {"abc" + END + "ab" + END, "-ab", {}, END + "ab" + END},
        {"", "-ab", {}, ""},
        {"ab" + END, "+a", {}, "ab" + END},  // two bytes or fewer: nothing
        {"", "+ab^", {}, "ab1" + END},
        {"ab1" + END, "+ab^", {}, "ab2" + END},
        {"ab1" + END, "+ab^", std::uint8_t{'7'}, "ab7" + END},
        {"", "+ab^", std::uint8_t{'4'}, "ab4" + END},
        {"ab2" + END, "-ab^", {}, "ab1" + END},
        {"ab1" + END + "c" + END, "-ab^", {}, "c" + END},
        {"ab" + END, "*ab", {}, "ab" + END},
    };
    for (const Case& c : cases) {
        EventEngine e;
        e.flags = c.before;
        e.random_digit = c.digit;
        e.flag_action(c.action);
        EXPECT_EQ(e.flags, c.after) << c.action << " on " << c.before;
        if (std::string_view(c.action).find('^') != std::string_view::npos && c.action[0] == '+') {
            EXPECT_FALSE(e.random_digit);
        }
    }
    EventEngine e;
    e.flag_action("+ab^");
    e.flag_action("+ab^");
    EXPECT_EQ(e.flags, "ab2" + END);
    e.flag_action("-ab^");
    e.flag_action("-ab^");
    EXPECT_EQ(e.flags, "");
    e.set_engine_flag("Sea", true);
    e.set_flag_string("Sea\u00a0Map\u00a0");
    EXPECT_EQ(e.flags, "Sea" + END + "Map" + END);
    e.set_engine_flag("Sea", false);
    EXPECT_EQ(e.flags, "Map" + END);
}

}  // namespace
}  // namespace rules::events
