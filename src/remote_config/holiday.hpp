// Stand-in for remote_config: holiday answers from the built-in
// configuration (the look may run, no window of dates); the fetched and
// cached configuration and its other accessors are missing.
#pragma once

#include <optional>
#include <utility>

#include "rules/marks/date.hpp"

namespace remote_config {

struct Holiday {
    bool on = true;
    // The season's first and last day, both included; none: the built-in season.
    std::optional<std::pair<rules::marks::CivilDate, rules::marks::CivilDate>> window;
    bool operator==(const Holiday&) const = default;
};

std::optional<Holiday> holiday();

}  // namespace remote_config
