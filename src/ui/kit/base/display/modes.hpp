// The window modes and game-bar sizes the settings store, with their names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ui::display {

enum class DisplayMode : uint8_t { Windowed, Borderless, Fullscreen };
enum class BarSize : uint8_t { Normal, Medium, Large };

// "Windowed", "Borderless", "Fullscreen".
std::string_view debug_name(DisplayMode mode);

}  // namespace ui::display
