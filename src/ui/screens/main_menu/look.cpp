#include "ui/screens/main_menu/look.hpp"

#include <cstdlib>
#include <string_view>

#include "core/platform/env.hpp"
#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/kit/input/snapshot/snapshot.hpp"

namespace ui::main_menu {

namespace {

// Absent or "1" lets snow fall in a scripted screenshot.
bool snowfall_env() {
    static const bool on = [] {
        const auto v = platform::env_text("MORVEK_SNOWFALL");
        return !v || platform::trim(*v) == "1";
    }();
    return on;
}

// Light quality Low, from its own override when that is set, makes the look cheap.
bool low_light(const settings::Settings& settings) {
    const uint8_t env = daylight::env_light_quality();
    return (env < 3 ? lights::Quality(env) : settings.map_light_quality) == lights::Quality::Low;
}

}  // namespace

void follow_look(const settings::Settings& settings) {
    if (snapshot::size()) {
        // The look stays off unless its own variable turns it on.
        holiday::set_pref(false, low_light(settings));
        holiday::SNOWFALL.slot() = snowfall_env();
        const auto frame = platform::env_text("MORVEK_MENU_FRAME");
        if (frame && platform::trim(*frame) != "cropped" && platform::trim(*frame) != "stretched")
            platform::refuse_env("main menu", "MORVEK_MENU_FRAME", "is not cropped or stretched; using stretched");
        MENU_FRAME.slot() = menu_frame_override(frame ? frame->c_str() : nullptr).value_or(MenuFrame::Stretched);
        return;
    }
    if (std::getenv("MORVEK_MENU_FRAME"))
        platform::refuse_env("main menu", "MORVEK_MENU_FRAME",
                             "is read only with MORVEK_SIZE (scripted screenshots); using the settings");
    MENU_FRAME.slot() = settings.menu_frame;
    holiday::set_pref(settings.map_holiday, low_light(settings) || settings.battery_saver);
    holiday::SNOWFALL.slot() = settings.map_snowfall;
}

}  // namespace ui::main_menu
