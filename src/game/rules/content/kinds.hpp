// The two small enums of the content: why a squad member is paid and which
// hero class a play-through starts with.
#pragma once

#include <cstdint>
#include <optional>

namespace rules::content {

enum class WageKind : uint8_t { Leader, Recruit, Mercenary, Event };

enum class HeroClass : uint8_t { Knight, Archmage, Ranger };

// Hero classes are the unit types 1, 2 and 3.
std::optional<HeroClass> hero_class_of_unit(uint32_t unit);

}  // namespace rules::content
