// The display values every layout reads (density, scale, text and bar size,
// large windows, keyboard, window scale, safe area, the notice), as a test
// found them: they come back when the guard goes.
#pragma once

#include <optional>

#include "support/restored.hpp"
#include "ui/kit/base/display/display.hpp"

namespace morvek_test {

class KeptDisplay {
public:
    KeptDisplay() : dp_read_(ui::display::DP_READ.load()) {}
    ~KeptDisplay() { ui::display::DP_READ = dp_read_; }
    KeptDisplay(const KeptDisplay&) = delete;
    KeptDisplay& operator=(const KeptDisplay&) = delete;

private:
    Restored<float> scale_{ui::display::SCALE};
    Restored<float> text_size_{ui::display::TEXT_SIZE};
    Restored<ui::display::BarSize> bar_size_{ui::display::BAR_SIZE};
    Restored<bool> large_windows_{ui::display::LARGE_WINDOWS};
    Restored<float> dp_{ui::display::DP};
    Restored<float> keyboard_{ui::display::KEYBOARD};
    Restored<bool> keyboard_closed_{ui::display::KEYBOARD_CLOSED};
    Restored<float> window_k_{ui::display::WINDOW_K};
    Restored<ui::display::Insets> safe_{ui::display::SAFE};
    Restored<std::optional<ui::display::Notice>> notice_{ui::display::NOTICE.slot()};
    bool dp_read_;
};

}  // namespace morvek_test
