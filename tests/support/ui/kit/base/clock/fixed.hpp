// The interface clock fixed for a scope, as a scripted run has it: frames
// step it by its fixed step, and budgets count work instead of timing it.
#pragma once

#include <cstdint>

#include "ui/kit/base/clock/clock.hpp"

namespace morvek_test {

class FixedClock {
public:
    explicit FixedClock(bool on = true)
        : was_(ui::clock::fixed::FIXED.exchange(on)), frames_(ui::clock::FRAMES.load()) {}
    ~FixedClock() {
        ui::clock::fixed::FIXED = was_;
        ui::clock::FRAMES = frames_;
    }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

private:
    bool was_;
    uint64_t frames_;
};

}  // namespace morvek_test
