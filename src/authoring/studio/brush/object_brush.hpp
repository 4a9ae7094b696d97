// Forests, hills, burning and erasing as layout-keeping edits of a map's
// [[object]] entries: which entries go, which come, in which order. Plant
// sprites come from one draw of the game's generator seeded by the cell,
// so painting a cell again gives it the same sprite.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/studio/brush/object_rows.hpp"
#include "authoring/studio/edit/map_edit.hpp"

namespace studio::brush {

// 0..11, from the low 32 bits of a and b.
std::int32_t cell_draw(std::int64_t a, std::int64_t b);

bool is_plant(std::string_view kind);
// The side of a hill or mountain: sprite div 10, at least 1 (1 without sprite).
std::uint64_t side_of(const ObjectRow& row);
// Whether the row's square (bottom-right at its cell) holds the cell.
bool square_holds(const ObjectRow& row, std::int64_t x, std::int64_t y);

// The rows standing on each cell, kept with the row cache so a stroke over
// many rows does not scan them all for every cell.
class RowIndex {
public:
    explicit RowIndex(const std::vector<ObjectRow>& rows);
    // Positions in the row list, ascending.
    std::span<const std::uint32_t> at(const Cell& cell) const;

private:
    std::vector<Cell> cells_;  // sorted, one per position below
    std::vector<std::uint32_t> positions_;
};

// Deletes of the indices (sorted, once each, highest first), then one add
// of all fragments when there are any.
void finish(std::vector<edit::Edit>& out, const std::string& path, std::vector<std::size_t> indices,
            const std::vector<std::string>& fragments);

// Without an index every cell scans all rows, as the rule is written.
std::vector<edit::Edit> forest_edits(const std::string& path, const std::vector<ObjectRow>& rows,
                                     const std::vector<Cell>& cells, bool thicket, std::uint32_t family,
                                     bool replace_trees, std::uint32_t size, const RowIndex* index = nullptr);
std::vector<edit::Edit> burn_tree_edits(const std::string& path, const std::vector<ObjectRow>& rows);
std::vector<edit::Edit> hill_edits(const std::string& path, const std::vector<ObjectRow>& rows, std::int64_t x,
                                   std::int64_t y, std::uint32_t size);
std::vector<edit::Edit> plant_erase_edits(const std::string& path, const std::vector<ObjectRow>& rows,
                                          const std::vector<Cell>& cells);
std::vector<edit::Edit> hills_erase_edits(const std::string& path, const std::vector<ObjectRow>& rows,
                                          const std::vector<Cell>& cells);

struct BuildingAt {
    std::string id;
    std::int64_t x = 0, y = 0;
    std::uint32_t width = 0, height = 0;
};
// The buildings of width 1 or more whose footprint holds the cell, in order.
std::vector<std::string> building_erase_ids(const std::vector<BuildingAt>& buildings, std::int64_t x, std::int64_t y);
// Whether a building placed there (sizes raised to 1) touches a mountain's square.
bool covers_mountains(const std::vector<ObjectRow>& rows, std::int64_t x, std::int64_t y, std::uint32_t width,
                      std::uint32_t height);

}  // namespace studio::brush
