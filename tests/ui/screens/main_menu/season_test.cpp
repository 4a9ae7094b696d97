// The holiday season as the title sees it: which days belong to a season and
// its year, and the look turning itself on once a season with the greeting
// waiting for the Christmas mod.
#include <gtest/gtest.h>

#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/screens/holiday_windows/greeting.hpp"
#include "ui/screens/main_menu/season.hpp"

namespace {

using rules::marks::CivilDate;
using ui::main_menu::season_tick;
using ui::main_menu::season_year;

TEST(HolidaySeason, DaysAndTheirSeasonYear) {
    const remote_config::Holiday builtin;
    const remote_config::Holiday off{false, std::nullopt};
    const remote_config::Holiday window{true, std::pair{CivilDate{2025, 11, 20}, CivilDate{2026, 1, 31}}};
    const struct {
        CivilDate today;
        std::optional<remote_config::Holiday> record;
        std::optional<int64_t> year;
    } cases[] = {
        {{2024, 12, 1}, builtin, 2024},
        {{2024, 12, 31}, builtin, 2024},
        {{2025, 1, 15}, builtin, 2024},
        {{2025, 1, 16}, builtin, std::nullopt},
        {{2025, 11, 30}, builtin, std::nullopt},
        {{2024, 12, 24}, off, std::nullopt},
        {{2024, 12, 24}, std::nullopt, std::nullopt},
        // A window names the season by its first day, both ends included.
        {{2025, 11, 20}, window, 2025},
        {{2026, 1, 31}, window, 2025},
        {{2026, 2, 1}, window, std::nullopt},
        {{2025, 11, 19}, window, std::nullopt},
        {{2025, 12, 24}, remote_config::Holiday{false, window.window}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(season_year(c.today, c.record), c.year) << c.today.year << "-" << c.today.month << "-" << c.today.day;
}

TEST(HolidaySeason, TheLookTurnsOnOnceASeasonAndTheGreetingWaitsForTheSwitch) {
    ui::holiday::ON.slot() = false;
    ui::holiday::MOD_RUNNING.slot() = false;
    ui::holiday_windows::GREETING.slot() = false;
    ui::main_menu::GREETING_DUE.slot() = false;
    ui::settings::Settings s;
    const CivilDate eve{2024, 12, 24};
    EXPECT_FALSE(season_tick(s, {2024, 11, 30}, remote_config::Holiday{}));
    EXPECT_FALSE(s.map_holiday);

    ASSERT_TRUE(season_tick(s, eve, remote_config::Holiday{}));
    EXPECT_TRUE(s.map_holiday);
    EXPECT_TRUE(s.holiday_pending);
    EXPECT_EQ(s.holiday_asked, std::optional<int64_t>(2024));
    // Without the Christmas mod the greeting stays due.
    EXPECT_FALSE(ui::holiday_windows::GREETING.slot());
    EXPECT_TRUE(ui::main_menu::GREETING_DUE.slot());

    // The player turns the look off: the same season does not turn it on again.
    s.map_holiday = false;
    EXPECT_FALSE(season_tick(s, {2025, 1, 10}, remote_config::Holiday{}));
    EXPECT_FALSE(s.map_holiday);

    // Only the holiday switch's result hands the greeting to its window.
    ui::holiday::ON.slot() = ui::holiday::MOD_RUNNING.slot() = true;
    EXPECT_FALSE(season_tick(s, eve, remote_config::Holiday{}));
    EXPECT_FALSE(ui::holiday_windows::GREETING.slot());
    EXPECT_TRUE(ui::main_menu::GREETING_DUE.slot());
    EXPECT_FALSE(ui::main_menu::season_due(s, eve, remote_config::Holiday{}));
    EXPECT_TRUE(ui::main_menu::season_due(s, {2025, 12, 2}, remote_config::Holiday{}));

    // The next season asks again.
    EXPECT_TRUE(season_tick(s, {2025, 12, 2}, remote_config::Holiday{}));
    EXPECT_EQ(s.holiday_asked, std::optional<int64_t>(2025));
    ui::holiday::ON.slot() = ui::holiday::MOD_RUNNING.slot() = false;
    ui::holiday_windows::GREETING.slot() = false;
    ui::main_menu::GREETING_DUE.slot() = false;
}

}  // namespace
