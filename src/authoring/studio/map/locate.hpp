// Finding the shown map's entries: a selection as an edit address that is
// checked against the file's current text, what a click on a cell hits,
// what to outline, and which cells the buildings cover.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "authoring/pack_tools/compile/compile.hpp"
#include "authoring/studio/edit/spans.hpp"
#include "authoring/studio/geometry/geometry.hpp"
#include "authoring/studio/map/selection.hpp"
#include "packages/pack/map/map.hpp"

namespace studio {
class Workspace;
}

namespace studio::map {

using geometry::Cell;
using geometry::CellRect;

std::optional<edit::Locator> locator_of(const std::string& path, const pack::map::MapFile& file,
                                        const Selection& selection);
// A point or object index is trusted only while the text holds as many
// entries of its kind as the parsed file did.
std::optional<edit::Locator> locator_now(Workspace& workspace, const std::string& path, const pack::map::MapFile& file,
                                         const Selection& selection);
std::optional<Selection> selection_of(const edit::Locator& at);

std::optional<Cell> cell_of(const pack::map::MapFile& file, const Selection& selection);
std::optional<std::pair<float, float>> centre_of(const pack::map::MapFile& file, const Selection& selection);

// Armies first, then buildings by footprint, then the hero; an army or a
// building that the name tables do not name hits nothing.
std::optional<Selection> hit(const pack_tools::compile::Compiled& compiled, const pack::map::MapFile& file,
                             std::int64_t x, std::int64_t y);
std::vector<CellRect> outline_of(const pack_tools::compile::Compiled& compiled, const pack::map::MapFile& file,
                                 const Selection& selection);
// Building after building, the extra row included; shared cells twice.
std::vector<Cell> footprint_cells_of(const qm::qmm::Scenario& scenario);

}  // namespace studio::map
