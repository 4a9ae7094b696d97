// Light points of building sprites: the features (windows, doors, gates,
// chimneys, flags, sails) of the built-in sprite annotation document, typed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qm::sprites::lights {

enum class PointKind : uint8_t { Window = 0, Door = 1, Gate = 2, Chimney = 3, Flag = 4, Sails = 5 };

struct LightPoint {
    PointKind kind;
    std::array<float, 4> box;  // x0, y0, x1, y1
    bool operator==(const LightPoint&) const = default;
};

struct SpriteLights {
    std::vector<LightPoint> points;
    uint32_t w = 0;
    uint32_t h = 0;
};

using LightMap = std::unordered_map<uint64_t, SpriteLights>;

// Strict: a record that breaks the rules empties the result.
LightMap parse(std::string_view json);
const LightMap& builtin();

}  // namespace qm::sprites::lights
