// The wakes that moving ships leave on the water: per figure a short trail
// of the places it was shown at, at most one point every 0.12 s and the last
// twelve kept. The world view records a point for each moving ship every
// frame and draws the trails as fading puffs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace ui::water {

struct WakePoint {
    float x = 0, y = 0;  // map position where the figure was shown
    double t = 0;        // seconds of the world view's clock
    bool operator==(const WakePoint&) const = default;
};

inline constexpr uint64_t HERO_WAKE = ~uint64_t(0);
inline constexpr size_t WAKE_POINTS = 12;
inline constexpr double WAKE_STEP = 0.12;

struct Wakes {
    // By the army's index in the world's list, or HERO_WAKE.
    std::unordered_map<uint64_t, std::deque<WakePoint>> trails;

    // A point later than the newest clears the trail first when the clock
    // went back; one less than WAKE_STEP after it is not kept.
    void record(uint64_t key, float x, float y, double t);
    // Drops the trails none of whose points is younger than `age` seconds.
    void forget_older(double now, double age);
};

}  // namespace ui::water
