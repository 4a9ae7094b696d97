// The holiday season: the look turns itself on once a season while the
// title is shown, and the greeting waits until the Christmas mod plays.
#pragma once

#include <cstdint>
#include <optional>

#include "core/local/local.hpp"
#include "services/remote_config/holiday.hpp"
#include "ui/kit/base/settings/settings.hpp"

namespace ui::main_menu {

// The season's year on this day, or none out of season. Only a record that
// is on has a season: its window, named by the first day's year, else
// December (this year) and 1 to 15 January (last year).
std::optional<int64_t> season_year(const rules::marks::CivilDate& today,
                                   const std::optional<remote_config::Holiday>& record);

// Whether this day lies in a season the settings have not recorded yet.
bool season_due(const settings::Settings& settings, const rules::marks::CivilDate& today,
                const std::optional<remote_config::Holiday>& record);

// The greeting is due from the season's turn-on until the holiday switch
// hands it to its window.
inline constinit local::Local<bool> GREETING_DUE{[] { return false; }};

// One title frame: in a season not asked yet the look is switched on, the
// season remembered and the greeting made due; true when the settings
// changed.
bool season_tick(settings::Settings& settings, const rules::marks::CivilDate& today,
                 const std::optional<remote_config::Holiday>& record);
// The same for today and the remote record.
bool season_tick(settings::Settings& settings);

}  // namespace ui::main_menu
