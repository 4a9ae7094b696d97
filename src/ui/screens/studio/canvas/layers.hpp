// The map under the Map tab's canvas, drawn through the shell's GPU before
// the toolkit's overlays: the terrain (ground renderer, per-cell pictures or
// colours, or the stretched minimap far out), then the objects, buildings
// and armies of the visible window sorted by row; and the minimap texture
// of one pixel a cell, patched cell by cell.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "authoring/studio/geometry/geometry.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "ui/screens/studio/canvas/cam.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::studio::canvas {

using ::studio::geometry::CellRect;

struct LayerFlags {
    bool terrain = true, objects = true, buildings = true, armies = true;
    bool operator==(const LayerFlags&) const = default;
};

enum class ItemKind : uint8_t { Object = 0, Building = 1, Army = 2 };

struct DrawItem {
    float depth = 0;
    ItemKind kind = ItemKind::Object;
    uint32_t index = 0;  // into the scenario's list of that kind
    bool operator==(const DrawItem&) const = default;
};

struct DrawKey {
    uint64_t objects_version = 0;
    bool far = false;  // zoom below 0.3
    CellRect window;
    LayerFlags flags;
    bool operator==(const DrawKey&) const = default;
};

// The sorted draw list of the last window; a fresh cache never matches.
struct DrawCache {
    std::optional<DrawKey> key;
    std::vector<DrawItem> items;
};

inline constexpr float FAR_ZOOM = 0.3f;
inline constexpr size_t FAR_OBJECT_LIMIT = 20000;

// The cells in view, one more on each side, clipped to the map; none when
// nothing of the map is in view.
std::optional<CellRect> cell_window(const Cam& cam, uint32_t width, uint32_t height);
// Widened 10 cells left and right and 12 down, for tall pictures.
CellRect object_window(const CellRect& cells);
// Objects by row, buildings just after their row (bridges under all),
// armies after both, equal depths in list order.
std::vector<DrawItem> build_draw_list(const qm::qmm::Scenario& map, const CellRect& window, bool far, LayerFlags flags);
// The list from the cache while its key holds, else built and kept.
const std::vector<DrawItem>& draw_list(DrawCache& cache, const qm::qmm::Scenario& map, uint64_t objects_version,
                                       const CellRect& window, bool far, LayerFlags flags);

// The minimap: a pixel a cell in the plain colour the ground takes without
// the game's pictures.
struct Overview {
    std::optional<uint64_t> key;  // the terrain version the texture shows
    std::vector<uint8_t> codes;
    std::vector<uint8_t> pixels;  // RGBA, row by row
    std::optional<shell::TextureId> texture;
    uint16_t w = 0, h = 0;
    // The GPU the texture lives on.
    uint64_t gpu = 0;

    // The texture for that terrain version: the same one while the version
    // holds, else patched where codes changed (one upload) or made anew.
    std::optional<shell::TextureId> texture_for(shell::Gpu& gpu, const qm::qmm::Scenario& map, uint64_t version);
};

void draw_map_layers(const qm::qmm::Scenario& map, uint64_t objects_version, qm_art::QmArt* art, const Cam& cam,
                     std::optional<shell::TextureId> minimap, LayerFlags flags, DrawCache& cache);

}  // namespace ui::studio::canvas
