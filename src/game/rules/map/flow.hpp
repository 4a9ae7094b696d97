// The water-flow field of a map: a unit direction per water cell along
// which the live-water drawing moves the surface (toward open water near
// shores, away from a lake's source in enclosed lakes).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace rules::map {
class TileMap;
}

namespace rules::map {

inline constexpr uint32_t FLOW_UNREACHED = 4294967295u;

std::vector<std::pair<float, float>> flow_field(const map::TileMap& m);
std::vector<uint32_t> distances(int32_t width, int32_t height, const std::vector<uint32_t>& sources,
                                const std::vector<uint8_t>& mask);
void spread(std::vector<uint32_t>& dist, int32_t width, int32_t height, const std::vector<uint32_t>& sources,
            const std::vector<uint8_t>& mask);

}  // namespace rules::map
