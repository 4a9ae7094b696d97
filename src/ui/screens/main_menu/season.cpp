#include "ui/screens/main_menu/season.hpp"

#include <tuple>

#include "ui/kit/layers/holiday/holiday.hpp"

namespace ui::main_menu {

namespace {

auto order(const rules::marks::CivilDate& d) { return std::tuple(d.year, d.month, d.day); }

}  // namespace

std::optional<int64_t> season_year(const rules::marks::CivilDate& today,
                                   const std::optional<remote_config::Holiday>& record) {
    if (!record || !record->on) return std::nullopt;
    if (record->window) {
        const auto& [from, to] = *record->window;
        if (order(from) <= order(today) && order(today) <= order(to)) return from.year;
        return std::nullopt;
    }
    if (today.month == 12) return today.year;
    if (today.month == 1 && today.day <= 15) return today.year - 1;
    return std::nullopt;
}

bool season_tick(settings::Settings& s, const rules::marks::CivilDate& today,
                 const std::optional<remote_config::Holiday>& record) {
    bool changed = false;
    if (const auto year = season_year(today, record); year && s.holiday_asked != year) {
        s.map_holiday = true;
        s.holiday_asked = *year;
        s.holiday_pending = true;
        GREETING_DUE.slot() = true;
        changed = true;
    }
    return changed;
}

bool season_due(const settings::Settings& settings, const rules::marks::CivilDate& today,
                const std::optional<remote_config::Holiday>& record) {
    const auto year = season_year(today, record);
    return year && settings.holiday_asked != year;
}

bool season_tick(settings::Settings& settings) {
    return season_tick(settings, holiday::today(), remote_config::holiday());
}

}  // namespace ui::main_menu
