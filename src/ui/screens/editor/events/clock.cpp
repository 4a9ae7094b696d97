#include "ui/screens/editor/events/clock.hpp"

#include <algorithm>
#include <limits>

namespace ui::editor::events {

Date date_of(uint32_t t) {
    return {t / YEAR_MINUTES, (t / MONTH_MINUTES) % 12 + 1, (t / DAY_MINUTES) % 30, (t % DAY_MINUTES) / 60, t % 60};
}

uint64_t minutes_of(const Date& d) {
    const uint64_t month = d.month >= 1 ? d.month - 1 : 0;
    return ((uint64_t(d.year) * 12 + month) * 30 + d.day) * DAY_MINUTES + uint64_t(d.hour) * 60 + d.minute;
}

void date_rows(form::Form& f, uint32_t& minutes, uint32_t max_year, const DateLabels& labels) {
    Date d = date_of(minutes);
    const Date before = d;
    f.num("year", labels.year, d.year, 0, std::min(max_year, LAST_YEAR));
    f.num("month", labels.month, d.month, 1, 12);
    f.num("day", labels.day, d.day, 0, 29);
    f.num("hour", labels.hour, d.hour, 0, 23);
    if (d == before) return;
    minutes = uint32_t(std::min<uint64_t>(minutes_of(d), std::numeric_limits<uint32_t>::max()));
}

}  // namespace ui::editor::events
