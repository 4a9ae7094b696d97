#include "game/rules/marks/date.hpp"

#include <cstdio>

namespace rules::marks {

CivilDate civil(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<std::uint64_t>(z - era * 146097);
    const std::uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const std::uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::uint64_t mp = (5 * doy + 2) / 153;
    const auto d = static_cast<std::uint32_t>(doy - (153 * mp + 2) / 5 + 1);
    const auto m = static_cast<std::uint32_t>(mp < 10 ? mp + 3 : mp - 9);
    return {m <= 2 ? y + 1 : y, m, d};
}

std::string date_text(std::int64_t unix_seconds) {
    const std::int64_t days = unix_seconds < 0 ? 0 : unix_seconds / 86400;
    const CivilDate c = civil(days);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(c.year), c.month, c.day);
    return buf;
}

}  // namespace rules::marks
