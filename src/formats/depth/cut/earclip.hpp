// Ear clipping of a polygon with holes: the outer ring and each hole are
// joined into one ring by bridges to visible vertices, then ears are cut
// off one at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace depth::cut {

// `xy` holds the outer ring's points and then each hole's (x0, y0, x1, y1,
// ...); `holes` the first vertex index of each hole. Gives vertex index
// triples, or none when the rings cannot be cut into triangles.
std::optional<std::vector<uint32_t>> earclip(const std::vector<double>& xy, const std::vector<uint32_t>& holes);

}  // namespace depth::cut
