#include "game/rules/clock/clock.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/i18n/lang.hpp"

using rules::clock::Clock;
using rules::clock::duration_label;

namespace {

struct InRussian {
    InRussian() { i18n::OVERRIDE.slot() = i18n::Lang::Russian; }
    ~InRussian() { i18n::OVERRIDE.slot().reset(); }
};

}  // namespace

TEST(Clock, Labels) {
    i18n::OVERRIDE.slot() = i18n::Lang::English;
    struct Case {
        double minutes;
        const char* label;
    };
    for (Case c : {Case{0, "0, month 1, day 0, 0 h"}, Case{1439, "0, month 1, day 0, 23 h"},
                   Case{43200, "0, month 2, day 0, 0 h"}, Case{518400, "1, month 1, day 0, 0 h"},
                   Case{-5, "0, month 1, day 0, 0 h"}, Case{std::nan(""), "0, month 1, day 0, 0 h"},
                   Case{518400.0 * 3 + 43200 * 11 + 1440 * 29 + 61.9, "3, month 12, day 29, 1 h"}})
        EXPECT_EQ(Clock{c.minutes}.label(), c.label) << c.minutes;
    struct Dur {
        double minutes;
        const char* text;
    };
    for (Dur d : {Dur{29, "less than an hour"}, Dur{30, "1 h"}, Dur{-600, "less than an hour"}, Dur{1380, "23 h"},
                  Dur{1440, "1 d"}, Dur{1500, "1 d 1 h"},
                  Dur{std::numeric_limits<double>::infinity(), "768614336404564650 d 15 h"}})
        EXPECT_EQ(duration_label(d.minutes), d.text) << d.minutes;
    i18n::OVERRIDE.slot().reset();
}

TEST(Clock, LabelsInRussian) {
    InRussian ru;
    EXPECT_EQ(Clock{1440 * 3 + 125}.label(), "0, месяц 1, день 3, 2 ч");
    EXPECT_EQ(duration_label(10), "меньше часа");
    EXPECT_EQ(duration_label(300), "5 ч");
    EXPECT_EQ(duration_label(2880), "2 дн.");
    EXPECT_EQ(duration_label(2940), "2 дн. 1 ч");
}
