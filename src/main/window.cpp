#include "main/window.hpp"

#include <cmath>

#include "diag/log.hpp"
#include "main/exit.hpp"
#include "ui/app.hpp"

namespace main_app {

Icon icon(uint32_t size) {
    // A gold disc with a dark rim on a clear ground.
    Icon out{size, std::vector<uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
    float c = (static_cast<float>(size) - 1.0f) / 2.0f;
    float r = static_cast<float>(size) * 0.46f;
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d > r) continue;
            uint8_t* p = &out.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            bool rim = d > r * 0.82f;
            p[0] = rim ? 70 : 222;
            p[1] = rim ? 40 : 170;
            p[2] = rim ? 20 : 60;
            p[3] = 255;
        }
    }
    return out;
}

void open_window(const WindowConfig& config, FrameLoop amain) {
    // Stand-in until the window shell is wired in: no window, the frame loop
    // runs on this thread.
    (void)config;
    amain();
}

void placeholder_amain() {
    ui::App app;
    diag::log("app: the window shell is not part of this build yet");
    exit_now(app, "no window shell in this build, the run ends");
}

}  // namespace main_app
