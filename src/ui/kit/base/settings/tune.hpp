// The camera tunes the settings keep (third-person and first-person views)
// and a partial tune read over a base one.
#pragma once

#include <optional>

namespace ui::view25 {

struct CameraTune {
    float flat = 3;      // ground kept flat in front of the hero before it bends
    float strength = 1;  // how fast the ground bends
    float height = 1;    // camera distance factor, or eye height in cells
    float pitch = 12;    // degrees the view looks down
    float fov = 55;      // degrees across the frame's height
    bool operator==(const CameraTune&) const = default;

    static constexpr CameraTune third_default() { return {3, 1, 1, 12, 55}; }
    static constexpr CameraTune first_default() { return {2.5f, 1, 0.7f, 2, 55}; }
};

// A tune as read: every member may be missing or null.
struct PartialTune {
    std::optional<float> flat, strength, height, pitch, fov;
    bool operator==(const PartialTune&) const = default;
    // Missing members take the given tune's.
    CameraTune over(const CameraTune& defaults) const {
        return {flat.value_or(defaults.flat), strength.value_or(defaults.strength), height.value_or(defaults.height),
                pitch.value_or(defaults.pitch), fov.value_or(defaults.fov)};
    }
};

// The ranges the settings keep each tune's numbers in.
struct TuneRange {
    float lo, hi;
};
struct TuneBounds {
    CameraTune defaults;
    TuneRange flat, strength, height, pitch, fov;
};

inline constexpr TuneBounds THIRD_TUNE{
    CameraTune::third_default(), {0, 30}, {0.25f, 4}, {0.5f, 2.5f}, {5, 60}, {35, 90}};
inline constexpr TuneBounds FIRST_TUNE{CameraTune::first_default(), {0, 30}, {0.25f, 4}, {0.3f, 3}, {-5, 30}, {35, 90}};

}  // namespace ui::view25
