// What a shot asks for at a time t: the camera values, the target to blend,
// the hour of day. Each holds its first value before the first time and its
// last after the last, and eases between neighbours.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/trailer/shot.hpp"

namespace trailer {

float ease(Ease e, float s);

// The sixteen camera values in the keyframe order; none for a key no
// keyframe sets.
std::array<std::optional<float>, 16> sample_values(const std::vector<Keyframe>& keys, double t);

struct TargetBlend {
    Target from, to;
    float weight = 0;  // of `to`
};
std::optional<TargetBlend> sample_target(const std::vector<Keyframe>& keys, double t);

// `hours` sorted by time; the hour does not wrap at midnight.
std::optional<double> sample_hour(const std::vector<HourLine>& hours, double t);

}  // namespace trailer
