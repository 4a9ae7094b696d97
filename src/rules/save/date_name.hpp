// Stand-in for rules::save: date_name gives the clock's own label, or "Less than an hour" below 60 minutes; the saves' wording replaces it.
#pragma once

#include <string>

#include "rules/clock/clock.hpp"

namespace rules::save {

std::string date_name(const clock::Clock& c);

}  // namespace rules::save
