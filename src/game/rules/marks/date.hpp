// Calendar dates of run marks: the UTC day a map was won, and the
// day-count-to-date conversion the holiday look uses too.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace rules::marks {

struct CivilDate {
    std::int64_t year = 1970;
    std::uint32_t month = 1;  // 1..12
    std::uint32_t day = 1;    // 1..31
    bool operator==(const CivilDate&) const = default;
};

// Proleptic Gregorian date of a day count from 1970-01-01 (negative allowed).
CivilDate civil(std::int64_t days);

// "YYYY-MM-DD" of a count of seconds since the epoch (before it: 1970-01-01).
std::string date_text(std::int64_t unix_seconds);

// Today's UTC date as "YYYY-MM-DD".
inline std::string today() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return date_text(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace rules::marks
