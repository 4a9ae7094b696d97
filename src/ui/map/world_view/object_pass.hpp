// The map-object pass: the map's objects in the visible cells (hills drawn
// at once under everything, the others keyed into the draw list, kept in a
// memo while a flat view stays put), then each entry of the sorted draw list
// drawn in order inside one sprite session, map objects through the fast
// paths and the static-draw experiment when they apply.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ui/shell/gpu.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/objects.hpp"

namespace ui::world_view {

// The objects' key: the cell's flat key, plants after the rest of their
// cell; the turned depth in a turned view.
int64_t object_key(const Camera& camera, const Decoration& object, Vec2 foot);

// The visible, explored map objects: hills drawn now, the rest pushed on the list.
void map_objects(const WorldDraw& request, const Camera& camera, DrawList& list);

// The look of this frame's objects (map animation, sun, pixel density).
ObjectLook object_look();

// The visible objects into the sorted draw list (the flat view's hills
// drawn at once, the tilted view's kept for `tilted_hills`).
void collect_objects(const WorldDraw& request, const Camera& camera, DrawList& list);

// The tilted view's kept hills, standing under their sprite fog: after the
// fog and before the draw list, so they lie under every entry of it.
void tilted_hills(const WorldDraw& request, const Camera& camera);

// The map-object pass over the sorted draw list. The GPU model is as
// before afterwards.
void draw_objects(const WorldDraw& request, const Camera& camera, DrawList& list);

// The flat view's memo of its visible objects: while its key holds, no
// object is searched or keyed again.
struct ObjMemo {
    std::vector<uint64_t> key;
    std::vector<uint32_t> hills;
    DrawList entries;
    // The hills' quads as the flat fast path built them under this key, and
    // its inputs then: while those hold, the quads are drawn again as built.
    bool hills_kept = false;
    std::vector<uint64_t> hill_inputs;
    std::shared_ptr<const void> hill_records;  // keeps the records' address, one of the inputs
    std::vector<shell::Vertex> hill_quads;
};
inline constinit local::Local<std::optional<ObjMemo>> OBJ_MEMO{[] { return std::optional<ObjMemo>(); }};

// The key of the objects' static drawing of one flat view, none when the
// experiment does not run.
std::optional<std::vector<uint64_t>> static_key(const WorldDraw& request, const Camera& camera);

}  // namespace ui::world_view
