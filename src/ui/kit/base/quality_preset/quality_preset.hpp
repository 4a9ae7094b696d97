// The map's picture settings in one step: four presets from the source
// game's plain look to every map effect, and which one the settings match.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/kit/base/settings/settings.hpp"

namespace ui::quality_preset {

enum class Preset : uint8_t { Original, Low, Medium, High };

// Writes the preset's values into the record and returns it.
settings::Settings& set(settings::Settings& s, Preset p);
// The preset the record matches; none for custom settings.
std::optional<Preset> current(const settings::Settings& s);
// The one after the current preset; Original from custom settings.
Preset next(const settings::Settings& s);
// Translated; "Custom settings" for none.
std::string label(std::optional<Preset> p);
// "original", "low", "medium" or "high", exactly.
std::optional<Preset> by_name(std::string_view name);

}  // namespace ui::quality_preset
