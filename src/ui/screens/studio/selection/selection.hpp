// The Map tab's commands on the cell selection: making and combining it,
// copy, cut, delete, arming and committing a paste, saving a stamp, and the
// marching ants of its outline. Map changes go through studio::region; the
// shown map follows the terrain they paint at once; each command's outcome
// is a notice appended to the log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/studio/map/map_view.hpp"
#include "authoring/studio/region/region.hpp"
#include "authoring/studio/workspace.hpp"
#include "core/i18n/tr.hpp"
#include "ui/screens/studio/map_tab/canvas.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::studio::selection {

using Log = std::vector<std::string>;

// Adds the translated text to the log.
inline void say(Log& log, std::string_view text) { log.emplace_back(i18n::tr(text)); }
using ::studio::geometry::Cell;

// No mask; each layer's flag whether it is pickable.
::studio::region::Target target_of(const ::studio::layers::Set& layers);
// The top-left cell of the mask's bounds; (0, 0) for an empty mask.
Cell origin_of(const ::studio::select::Mask& mask);
// The layer set of the shown map.
::studio::layers::Set set_of(const map_tab::Canvas& canvas, const std::optional<std::string>& map);

// The mask with its outline; an empty mask is no selection.
void set_selection(map_tab::Canvas& canvas, std::optional<::studio::select::Mask> mask);
void select_all(const ::studio::map::MapView& view, map_tab::Canvas& canvas);
void invert(const ::studio::map::MapView& view, map_tab::Canvas& canvas);
base::Result<::studio::select::Mask, std::string> shape_mask(::studio::Workspace& workspace, std::string_view map,
                                                             uint32_t width, uint32_t height,
                                                             const map_tab::Shape& shape);
void apply_shape(map_tab::Canvas& canvas, const ::studio::select::Mask& mask, ::studio::select::Combine mode);

void copy(::studio::Workspace& workspace, map_tab::Canvas& canvas, const std::optional<std::string>& map,
          const ::studio::layers::Set& layers, Log& log);
bool cut(::studio::Workspace& workspace, ::studio::map::MapView& view, map_tab::Canvas& canvas,
         const std::optional<std::string>& map, const ::studio::layers::Set& layers, Log& log);
// The delete command (a word the language keeps for itself).
bool erase(::studio::Workspace& workspace, ::studio::map::MapView& view, map_tab::Canvas& canvas,
           const std::optional<std::string>& map, const ::studio::layers::Set& layers, Log& log);
void arm_paste(map_tab::Canvas& canvas, Log& log);
// The armed clip with its top-left cell at (x, y).
bool commit(::studio::Workspace& workspace, ::studio::map::MapView& view, map_tab::Canvas& canvas,
            const std::optional<std::string>& map, const ::studio::layers::Set& layers, int64_t x, int64_t y, Log& log);
void save_stamp(::studio::Workspace& workspace, map_tab::Canvas& canvas, const std::optional<std::string>& map,
                const ::studio::layers::Set& layers, std::string_view name, Log& log);

// The shown map takes the terrain picture's codes of these cells.
void repaint_terrain(::studio::Workspace& workspace, ::studio::map::MapView& view, std::string_view map,
                     const std::vector<Cell>& cells);
void clear_repaint(::studio::Workspace& workspace, ::studio::map::MapView& view, std::string_view map,
                   const ::studio::select::Mask& mask, const ::studio::region::Target& target);

// Where the ants are drawn: a dashed line in interface points.
class Painter {
public:
    virtual ~Painter() = default;
    virtual void dashed_line(shell::Vec2 a, shell::Vec2 b, float width, float dash, float gap, float offset,
                             shell::Color color) = 0;
};
// The dash offset of the light dashes at a time: 12 units a second, over 8.
float ants_phase(double seconds);
void draw_ants(Painter& painter, const canvas::Cam& cam, const std::vector<::studio::select::Segment>& outline,
               float pixels_per_point, double seconds);

}  // namespace ui::studio::selection
