#include "game/rules/clock/clock.hpp"

#include <cmath>
#include <cstdint>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"

namespace rules::clock {

uint64_t whole_minutes(double minutes) {
    if (!(minutes > 0.0)) return 0;
    if (minutes >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<uint64_t>(minutes);
}

std::string Clock::label() const {
    uint64_t m = whole_minutes(minutes);
    uint64_t year = m / 518400;
    uint64_t month = (m / 43200) % 12 + 1;
    uint64_t day = (m / 1440) % 30;
    uint64_t hour = (m % 1440) / 60;
    return i18n::fill(i18n::tr("{year}, month {month}, day {day}, {hour} h"),
                      {{"year", year}, {"month", month}, {"day", day}, {"hour", hour}});
}

std::string duration_label(double minutes) {
    uint64_t h = whole_minutes(std::round(minutes / 60.0));  // the same guarded truncation, on hours
    if (h == 0) return std::string(i18n::tr("less than an hour"));
    if (h < 24) return i18n::fill(i18n::tr("{h} h"), {{"h", h}});
    if (h % 24 == 0) return i18n::fill(i18n::tr("{d} d"), {{"d", h / 24}});
    return i18n::fill(i18n::tr("{d} d {h} h"), {{"d", h / 24}, {"h", h % 24}});
}

}  // namespace rules::clock
