// The trailer recorder's frame hooks: the first frame builds the game the
// shot names and opens the outputs; every frame after drawing is captured
// until the shot's last frame, then the outputs close and the run ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ui {
class App;
}

namespace ui::trailer {

// The screen as read back: top row first, every alpha 255.
struct Frame {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
using ReadBack = std::function<Frame()>;

void before_frame(App& app);
// True when the run is over and the program should end.
bool after_frame(App& app, const ReadBack& read);

// A map reference as the log shows it: Scenario("name") or Save("path").
std::string debug_form(bool save, const std::string& text);

}  // namespace ui::trailer
