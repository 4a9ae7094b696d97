// The standing things of the world map in depth order: one keyed entry per
// map object, building, army, parked ship, the hero and the spell layers,
// sorted stably so that bridges come first, rows draw top to bottom and
// within one cell objects, plants, buildings, armies and the hero keep
// their order.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/world/location.hpp"
#include "ui/map/world_view/camera.hpp"

namespace ui::world_view {

enum class Drawable : uint8_t { MapObject, Decor, Building, BuildingCards, Army, ParkedShip, Hero, SpellLayer };

struct DrawEntry {
    Drawable kind = Drawable::Hero;
    // The object, location or army index; the layer for a spell layer.
    uint64_t index = 0;
    // Where a map object or decoration stands (screen points).
    Vec2 foot{};
    bool operator==(const DrawEntry&) const = default;
};

using DrawList = std::vector<std::pair<int64_t, DrawEntry>>;
inline constinit local::Local<DrawList> DRAW_LIST{[] { return DrawList(); }};

inline constexpr int64_t FLAT_BASE = 0x2000200;
inline constexpr int64_t BRIDGE_SHIFT = int64_t(1) << 62;

// The flat key of a cell: row x 2^19 + column x 8 + 0x2000200.
int64_t flat_key(CellXY cell);
// Whether the camera sorts by turned depth (tilted, |yaw| above 0.01 degrees).
bool rotated(const Camera& camera);
// The turned key of a part p at a screen foot, and at a map point.
int64_t rotated_key(const Camera& camera, int64_t part, Vec2 foot);
int64_t rotated_key_at(const Camera& camera, int64_t part, MapPoint p);

// The cells a frame looks at (a tilted frame draws with its ground's
// camera, so they cover the ground it shows), and the margins round them in
// which its standing things are searched: tall pictures reach up from BELOW
// rows further down; a turned view shows more sideways and above.
struct VisibleCells {
    static constexpr int32_t BELOW = 10;
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0, sideways = 8, above = 1;
    // The searched columns and rows, ends excluded.
    int32_t left() const { return x0 - sideways; }
    int32_t right() const { return x1 + sideways; }
    int32_t top() const { return y0 - above; }
    int32_t bottom() const { return y1 + BELOW; }
    bool column_in(int32_t column) const { return column >= left() && column < right(); }
    // A building's footprint reaches left from its anchor's cell.
    bool building_in(const rules::world::Location& l) const {
        return l.anchor[1] >= top() && l.anchor[1] < bottom() && l.anchor[0] >= left() &&
               int64_t(l.anchor[0]) - l.size[0] < right();
    }
};
VisibleCells visible_cells(const Camera& camera, const rules::map::TileMap& map);

// The key of an entry at a cell and a map point, by the camera.
int64_t entry_key(const Camera& camera, int64_t part, CellXY cell, MapPoint at);

// A stable sort by key: insertion up to 20 entries; above, a long list
// equal to the last one sorted takes that one's order, else a radix sort.
void sort_draw_list(DrawList& list);

// The last long list sorted, before and after.
struct SortMemo {
    DrawList unsorted, sorted;
    // Whether `unsorted` was in order already (`sorted` is then not kept).
    bool came_sorted = false;
    // The radix sort's other buffer.
    DrawList scratch;
};
inline constinit local::Local<SortMemo> SORT_MEMO{[] { return SortMemo(); }};

// The draw list of the armies, the parked ship, the hero and the buildings.
void fill_draw_list(const rules::playthrough::Game& game, const Camera& camera, DrawList& list);

}  // namespace ui::world_view
