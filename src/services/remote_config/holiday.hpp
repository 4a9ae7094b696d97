// The holiday record of the remote configuration: whether the look may run
// and the season's window of dates.
#pragma once

#include <optional>
#include <utility>

#include "game/rules/marks/date.hpp"

namespace remote_config {

struct Holiday {
    bool on = true;
    // The season's first and last day, both included; none: the built-in season.
    std::optional<std::pair<rules::marks::CivilDate, rules::marks::CivilDate>> window;
    bool operator==(const Holiday&) const = default;
};

// The current configuration's record (always present).
std::optional<Holiday> holiday();

}  // namespace remote_config
