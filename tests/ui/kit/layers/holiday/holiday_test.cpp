// The holiday look's switches, dates, garland lights, light show and drops.
#include "ui/kit/layers/holiday/holiday.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "core/diag/thread.hpp"
#include "support/env.hpp"

namespace {

using ui::holiday::GarlandSegment;

TEST(Holiday, OnlyOneTurnsTheEnvironmentSwitchOn) {
    struct Case {
        const char* value;
        bool on;
    };
    const Case cases[] = {{nullptr, false}, {"", false},    {"1", true},   {" 1\n", true},
                          {"true", false},  {"yes", false}, {"11", false}, {"0", false}};
    for (const Case& c : cases) EXPECT_EQ(ui::holiday::env_on_value(c.value), c.on) << (c.value ? c.value : "unset");
}

// MORVEK_HOLIDAY is read at each thread's first use.
TEST(Holiday, TheEnvironmentSwitchIsReadAtEachThreadsFirstUse) {
    morvek_test::EnvVar holiday("MORVEK_HOLIDAY");
    for (const bool on : {true, false, true}) {
        morvek_test::set_env("MORVEK_HOLIDAY", on ? std::optional<std::string>("1") : std::nullopt);
        bool seen = !on;
        EXPECT_TRUE(diag::spawn("holiday-env", [&] { seen = ui::holiday::env_on(); }).join());
        EXPECT_EQ(seen, on);
    }
}

TEST(Holiday, TodayTakesAValidDateAndIgnoresABadOne) {
    using D = rules::marks::CivilDate;
    EXPECT_EQ(ui::holiday::parse_date("2024-12-24"), (D{2024, 12, 24}));
    EXPECT_EQ(ui::holiday::parse_date("  2024-2-29 "), (D{2024, 2, 29}));
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-12", "2024-12-24-1", "24.12.2024", "", "2024-12-x"})
        EXPECT_FALSE(ui::holiday::parse_date(bad)) << bad;
    {
        morvek_test::EnvVar env("MORVEK_TODAY", "2024-12-24");
        EXPECT_EQ(ui::holiday::today(), (D{2024, 12, 24}));
    }
    morvek_test::EnvVar env("MORVEK_TODAY", "Christmas");
    EXPECT_GE(ui::holiday::today().year, 2024) << "the system's date";
}

TEST(Holiday, TheLookRunsOnlyWithTheModAndCountsItsChanges) {
    ui::holiday::MOD_RUNNING.slot() = false;
    const uint64_t g = ui::holiday::GENERATION.slot();
    ui::holiday::set_pref(true, true);
    EXPECT_FALSE(ui::holiday::on()) << "another mod runs";
    EXPECT_FALSE(ui::holiday::cheap());
    EXPECT_EQ(ui::holiday::GENERATION.slot(), g);
    ui::holiday::MOD_RUNNING.slot() = true;
    ui::holiday::set_pref(false, false);
    EXPECT_FALSE(ui::holiday::on());
    ui::holiday::set_pref(true, true);
    EXPECT_TRUE(ui::holiday::on());
    EXPECT_TRUE(ui::holiday::cheap());
    // Off by the setting, then on again: two changes.
    EXPECT_EQ(ui::holiday::GENERATION.slot(), g + 2);
    // The slots are the thread's: later tests start from the defaults.
    ui::holiday::MOD_RUNNING.slot() = false;
    ui::holiday::ON.slot() = false;
    ui::holiday::CHEAP.slot() = false;
}

TEST(Holiday, GarlandLightsRunAlongTheTopAndDownBothSides) {
    const GarlandSegment box[] = {{0, 0, 0, 12, 18}, {3, 0, 0, 100, 100}};
    const auto lights = ui::holiday::garland_points(box);
    // Top 0, 6, 12; right 6, 12; left 12, 6; the kind-3 segment makes none.
    ASSERT_EQ(lights.size(), 7u);
    EXPECT_EQ(lights[2], (ui::holiday::GarlandLight{12, 0, 2, 2}));
    EXPECT_EQ(lights[3], (ui::holiday::GarlandLight{12, 6, 3, 3}));
    EXPECT_EQ(lights[6], (ui::holiday::GarlandLight{0, 6, 2, 6}));
    const GarlandSegment sides[] = {{1, 10, 0, 4, 13}};
    EXPECT_EQ(ui::holiday::garland_points(sides).size(), 4u) << "x1 < x0: only the sides, two each";
    const GarlandSegment flat[] = {{2, 0, 0, 6, 6}};
    EXPECT_EQ(ui::holiday::garland_points(flat).size(), 2u) << "y1 <= y0 + 6: only the top";
    // Near the 32-bit edges the steps neither wrap nor run without end.
    const int32_t big = std::numeric_limits<int32_t>::max();
    const GarlandSegment huge[] = {{0, big - 10, 0, big, 0}, {0, -big, -big, big, big}};
    const auto many = ui::holiday::garland_points(huge);
    EXPECT_EQ(many.size(), 2 + ui::holiday::MAX_SEGMENT_LIGHTS);
}

TEST(Holiday, LightShowBlendsIntoTheNextShowAtTheEndOfEightSeconds) {
    // 7.86 s: s = 0.5333, h just past a half, so the colour follows show 1.
    const auto [colour, brightness] = ui::holiday::garland_show(1, 0, 7.86, 0.5f, 0);
    EXPECT_EQ(colour, 1) << "show 1 keeps the colour";
    const double s = (7.86 - 7.7) / 0.3, h = s * s * (3 - 2 * s);
    EXPECT_NEAR(brightness, 1 + (0.25 - 1) * h, 1e-4) << "floor(15.72) + 0 is odd: show 1 dims it";
    // Show 0 turns the colours with the seconds.
    EXPECT_EQ(ui::holiday::garland_show(1, 0, 3.5, 0, 0).first, 0);
    EXPECT_FLOAT_EQ(ui::holiday::garland_show(1, 0, 3.5, 0, 0).second, 1);
    for (const double t : {-20.0, -0.1, 0.0, 9.3, 17.0, 25.9, 33.0, 1e5}) {
        const auto [c, b] = ui::holiday::garland_show(7, 3, t, 0.3f, 120);
        EXPECT_LT(c, 4) << t;
        EXPECT_GE(b, 0.25f - 1e-6) << t;
        EXPECT_LE(b, 1.0f + 1e-6) << t;
    }
}

TEST(Holiday, PresentsDropEveryOneAndAHalfSeconds) {
    EXPECT_TRUE(ui::holiday::present_drop_times(0, 0.5).empty());
    EXPECT_EQ(ui::holiday::present_drop_times(0, 3), (std::vector<double>{0.75, 2.25}));
    EXPECT_EQ(ui::holiday::present_drop_times(10, 0.76), (std::vector<double>{10.75}));
}

}  // namespace
