#include "ui/kit/base/clock/clock.hpp"

#include <cstdlib>

#include "core/budget/budget.hpp"
#include "ui/shell/shell.hpp"

namespace ui::clock {

std::atomic<bool> SHOT{false};
std::atomic<double> STEP{1.0 / 60.0};
std::atomic<uint64_t> FRAMES{0};
std::atomic<uint64_t> DRAW_FRAME{0};

namespace {
std::atomic<bool> STILL{false};
}  // namespace

namespace fixed {
std::atomic<bool> FIXED{std::getenv("MORVEK_SNAPSHOT") != nullptr};
}  // namespace fixed

bool is_fixed() { return SHOT.load() || fixed::FIXED.load(); }

double now() {
    if (is_fixed()) return static_cast<double>(FRAMES.load()) * STEP.load();
    return shell::active_time();
}

float frame_dt() {
    if (is_fixed()) return STILL.load() ? 0.0f : static_cast<float>(STEP.load());
    return static_cast<float>(shell::active_frame_time());
}

namespace {

// The layers below budget their work by this clock while it is fixed.
[[maybe_unused]] const bool FOLLOWED = (budget::follow({&is_fixed, &now}), true);

}  // namespace

void advance() {
    if (is_fixed()) FRAMES.fetch_add(1);
    DRAW_FRAME.fetch_add(1);
    STILL.store(false);
}

void stand_still() {
    DRAW_FRAME.fetch_add(1);
    STILL.store(true);
}

}  // namespace ui::clock
