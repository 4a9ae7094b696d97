#include "ui/clock.hpp"

#include <chrono>

namespace ui::clock {

std::atomic<bool> SHOT{false};
std::atomic<double> STEP{1.0 / 60.0};
std::atomic<uint64_t> FRAMES{0};
std::atomic<uint64_t> DRAW_FRAME{0};

namespace {
// Placeholder for the shell's time until the window shell reports it.
const auto START = std::chrono::steady_clock::now();
}  // namespace

double now() {
    if (SHOT.load()) return static_cast<double>(FRAMES.load()) * STEP.load();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - START).count();
}

float frame_dt() {
    if (SHOT.load()) return static_cast<float>(STEP.load());
    return static_cast<float>(1.0 / 60.0);
}

}  // namespace ui::clock
