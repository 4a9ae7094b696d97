#include "ui/kit/display/modes.hpp"

namespace ui::display {

std::string_view record_name(DisplayMode mode) {
    switch (mode) {
        case DisplayMode::Windowed: return "windowed";
        case DisplayMode::Borderless: return "borderless";
        case DisplayMode::Fullscreen: return "fullscreen";
    }
    return "windowed";
}

std::optional<DisplayMode> display_mode_from(std::string_view text) {
    for (DisplayMode m : {DisplayMode::Windowed, DisplayMode::Borderless, DisplayMode::Fullscreen})
        if (record_name(m) == text) return m;
    return std::nullopt;
}

std::string_view debug_name(DisplayMode mode) {
    switch (mode) {
        case DisplayMode::Windowed: return "Windowed";
        case DisplayMode::Borderless: return "Borderless";
        case DisplayMode::Fullscreen: return "Fullscreen";
    }
    return "Windowed";
}

std::string_view record_name(BarSize size) {
    switch (size) {
        case BarSize::Normal: return "normal";
        case BarSize::Medium: return "medium";
        case BarSize::Large: return "large";
    }
    return "large";
}

std::optional<BarSize> bar_size_from(std::string_view text) {
    for (BarSize b : {BarSize::Normal, BarSize::Medium, BarSize::Large})
        if (record_name(b) == text) return b;
    return std::nullopt;
}

}  // namespace ui::display
