// Stand-in for ui::audio: the old keep-experience switch that "settings.json" took over and the display fields (display, bottom_bar_size, ui_scale, text_size, large_windows, font) and record_game are real; the rest of the record is missing.
// The user's settings record in "audio.json".
#pragma once

#include <string>

#include "ui/display/modes.hpp"

namespace ui::audio {

struct Settings {
    bool keep_xp_on_promotion = false;
    display::DisplayMode display = display::DisplayMode::Windowed;
    display::BarSize bottom_bar_size = display::BarSize::Large;
    float ui_scale = 0;
    float text_size = 1;
    bool large_windows = true;
    std::string font = "original";
    // Play is recorded for replays.
    bool record_game = true;

    // Defaults when the file is missing or unreadable.
    static Settings load();
};

}  // namespace ui::audio
