// The game clock: minutes since the calendar's origin, with its date label
// and the duration label of waits and routes.
#pragma once

#include <cstdint>
#include <string>

namespace rules::clock {

inline constexpr double DAY = 1440.0;
inline constexpr double MONTH = 43200.0;
inline constexpr double YEAR = 518400.0;

struct Clock {
    double minutes = 0.0;

    // "{year}, month {month}, day {day}, {hour} h", days counted from 0.
    std::string label() const;
    bool operator==(const Clock&) const = default;
};

std::string duration_label(double minutes);

// Whole minutes of a time: 0 for negative and not-a-number times, saturating
// above the range.
uint64_t whole_minutes(double minutes);

}  // namespace rules::clock
