// The built-in demo tables as ini text in the source game's schema: ten
// unit types, fifteen items and five spells, with Russian names.
#pragma once

#include <string_view>

namespace rules::content {

extern const std::string_view BUILTIN_UNITS;
extern const std::string_view BUILTIN_ITEMS;
extern const std::string_view BUILTIN_SPELLS;

}  // namespace rules::content
