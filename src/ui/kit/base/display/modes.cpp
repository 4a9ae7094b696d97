#include "ui/kit/base/display/modes.hpp"

namespace ui::display {

std::string_view debug_name(DisplayMode mode) {
    switch (mode) {
        case DisplayMode::Windowed: return "Windowed";
        case DisplayMode::Borderless: return "Borderless";
        case DisplayMode::Fullscreen: return "Fullscreen";
    }
    return "Windowed";
}

}  // namespace ui::display
