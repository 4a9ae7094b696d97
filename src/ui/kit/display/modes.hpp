// The window modes and game-bar sizes the settings store, with their names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ui::display {

enum class DisplayMode : uint8_t { Windowed, Borderless, Fullscreen };
enum class BarSize : uint8_t { Normal, Medium, Large };

// The settings' spelling: "windowed", "borderless", "fullscreen".
std::string_view record_name(DisplayMode mode);
std::optional<DisplayMode> display_mode_from(std::string_view text);
// "Windowed", "Borderless", "Fullscreen".
std::string_view debug_name(DisplayMode mode);
// "normal", "medium", "large".
std::string_view record_name(BarSize size);
std::optional<BarSize> bar_size_from(std::string_view text);

}  // namespace ui::display
