#include "core/trailer/shot.hpp"

#include <gtest/gtest.h>

TEST(ShotFile, DurationsMustBeFiniteAndInRange) {
    struct Case {
        const char* line;
        const char* error;  // empty when the shot is taken
    } cases[] = {
        {"duration 16s", ""},
        {"duration 86400", ""},
        {"duration 1e30", "line 1: `1e30`: at most 86400 seconds"},
        {"duration 86400.5", "line 1: `86400.5`: at most 86400 seconds"},
        {"duration inf", "line 1: `inf`: not a time (seconds, e.g. 16 or 16s)"},
        {"duration -inf", "line 1: `-inf`: not a time (seconds, e.g. 16 or 16s)"},
        {"duration nan", "line 1: `nan`: not a time (seconds, e.g. 16 or 16s)"},
        {"duration 1e999", "line 1: `1e999`: not a time (seconds, e.g. 16 or 16s)"},
        {"duration 0", "line 1: `0`: must be above 0"},
        {"duration soon", "line 1: `soon`: not a time (seconds, e.g. 16 or 16s)"},
    };
    for (const auto& c : cases) {
        auto shot = trailer::parse(c.line);
        if (*c.error == '\0') {
            EXPECT_TRUE(shot.ok()) << c.line;
        } else {
            ASSERT_FALSE(shot.ok()) << c.line;
            EXPECT_EQ(shot.error(), std::vector<std::string>{c.error}) << c.line;
        }
    }
}

TEST(ShotFile, TheInterfaceAndTheFogAreOffUnlessALineTurnsThemOn) {
    struct Case {
        const char* text;
        bool ui, fog;
        const char* error;  // empty when the shot is taken
    } cases[] = {
        {"duration 4", false, false, ""},
        {"fog on", false, true, ""},
        {"ui on\nfog off", true, false, ""},
        {"fog on\nfog off", false, false, ""},
        {"fog yes", false, false, "line 1: `yes`: on or off"},
    };
    for (const auto& c : cases) {
        auto shot = trailer::parse(c.text);
        if (*c.error == '\0') {
            ASSERT_TRUE(shot.ok()) << c.text;
            EXPECT_EQ(shot.value().ui, c.ui) << c.text;
            EXPECT_EQ(shot.value().fog, c.fog) << c.text;
        } else {
            ASSERT_FALSE(shot.ok()) << c.text;
            EXPECT_EQ(shot.error(), std::vector<std::string>{c.error}) << c.text;
        }
    }
}
