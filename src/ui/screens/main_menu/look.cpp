#include "ui/screens/main_menu/look.hpp"

#include <cstdlib>
#include <string_view>

#include "ui/kit/holiday/holiday.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/kit/snapshot/snapshot.hpp"

namespace ui::main_menu {

namespace {

// Absent or "1" lets snow fall in a scripted screenshot.
bool snowfall_env() {
    static const bool on = [] {
        const char* v = std::getenv("MORVEK_SNOWFALL");
        return !v || std::string_view(v) == "1";
    }();
    return on;
}

}  // namespace

void follow_look(const audio::Settings& settings) {
    const bool low_light = settings.map_light_quality == lights::Quality::Low;
    if (snapshot::size()) {
        // The look stays off unless its own variable turns it on.
        holiday::set_pref(false, low_light);
        holiday::SNOWFALL.slot() = snowfall_env();
        MENU_FRAME.slot() = menu_frame_override(std::getenv("MORVEK_MENU_FRAME")).value_or(MenuFrame::Stretched);
        return;
    }
    MENU_FRAME.slot() = settings.menu_frame;
    holiday::set_pref(settings.map_holiday, low_light || settings.battery_saver);
    holiday::SNOWFALL.slot() = settings.map_snowfall;
}

}  // namespace ui::main_menu
