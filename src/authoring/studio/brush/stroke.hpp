// The cells a painting tool covers: a line between two pointer cells, the
// square or round brush at a cell, a stroke of both, the seeded scatter that
// thins a forest, where a hill stands, the burnt ground, the test that keeps
// plants off water, and the commit that makes a brush's paints and edits
// one undo step.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "authoring/studio/edit/map_edit.hpp"
#include "authoring/studio/geometry/geometry.hpp"

namespace studio {
class Workspace;
}
namespace studio::map {
class MapView;
}

namespace studio::brush {

using geometry::Cell;
using Paint = std::tuple<std::int64_t, std::int64_t, std::uint8_t>;  // x, y, code

// Bresenham, both ends included, from the first.
std::vector<Cell> line_cells(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
// Row by row; a round brush of size 2 or more keeps the cells of its disc.
std::vector<Cell> footprint(std::int64_t x, std::int64_t y, std::uint32_t size, bool round);
// Each cell once, at its first place.
std::vector<Cell> stroke(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint32_t size,
                         bool round);
// The cells a seeded hash keeps at the density (percent, at most 100).
std::vector<Cell> scatter(const std::vector<Cell>& cells, std::uint32_t density, std::uint64_t seed);
// The bottom-right cell of the brush square: where a hill of that size stands.
Cell hill_centre(std::int64_t x, std::int64_t y, std::uint32_t size);
// Ground that burns becomes scorched land (13); water, lava and scorched stay.
std::vector<Paint> burn_cells(const std::vector<std::uint8_t>& codes, std::uint32_t width);

// Land and water cells, by the last build of the shown map; with none, all land.
std::pair<std::vector<Cell>, std::vector<Cell>> split_water(const map::MapView& view, const std::vector<Cell>& cells);

// The paints and edits as one undo step, or nothing changed and the error.
std::optional<std::string> commit(Workspace& workspace, const std::string& label, const std::string& map_id,
                                  const std::vector<edit::Edit>& edits, const std::vector<Paint>& paints);

}  // namespace studio::brush
