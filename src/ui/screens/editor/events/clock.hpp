// Game minutes shown as a date of the source game's calendar (12 months of
// 30 days of 24 hours) and put back together, for an event's start and the
// scenario's clock.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/screens/editor/form/form.hpp"

namespace ui::editor::events {

inline constexpr uint32_t DAY_MINUTES = 1440, MONTH_MINUTES = 30 * DAY_MINUTES, YEAR_MINUTES = 12 * MONTH_MINUTES;
// An event start meaning "relative time only": year 2000, month 1, day 0, 0:00.
inline constexpr uint32_t RELATIVE_ONLY = 2000 * YEAR_MINUTES;
// The last year whose every minute fits 32 bits.
inline constexpr uint32_t LAST_YEAR = 8284;

struct Date {
    uint32_t year = 0, month = 1, day = 0, hour = 0, minute = 0;
    bool operator==(const Date&) const = default;
};
Date date_of(uint32_t minutes);
// Composed in 64 bits: a year past the last one does not wrap to another date.
uint64_t minutes_of(const Date& d);

struct DateLabels {
    std::string_view year, month, day, hour;
};
// Year (0 .. max_year), month, day and hour rows over the minutes; the
// minutes within the hour are kept.
void date_rows(form::Form& f, uint32_t& minutes, uint32_t max_year, const DateLabels& labels);

}  // namespace ui::editor::events
