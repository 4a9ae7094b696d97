// What the Map tab's gestures do to the package: a frame's deferred action
// carried out (Viewer::run, map_tab/actions.cpp), brush results committed as
// one undo step and shown at once (Viewer::commit), object moves applied now
// and patched into the shown map at the frame's end, and the small helpers
// the canvas input and the studio's commands share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/pack_tools/compile/compile.hpp"
#include "authoring/studio/edit/map_edit.hpp"
#include "authoring/studio/map/map_view.hpp"
#include "authoring/studio/map/selection.hpp"
#include "authoring/studio/workspace.hpp"
#include "packages/pack/map/map.hpp"
#include "ui/screens/studio/map_tab/canvas.hpp"

namespace ui::studio::map_tab {

// A painted cell handed to a commit.
struct Painted {
    uint32_t x = 0, y = 0;
    uint8_t code = 0;
    bool operator==(const Painted&) const = default;
};

// A move applied this frame, for the shown map to follow before its build.
struct Deferred {
    std::string before, after;
    std::vector<::studio::edit::Edit> edits;
};

// Codes 0, 1 and 2: where hills and trees never stand.
inline bool is_water(uint8_t code) { return code <= 2; }

std::optional<std::string> apply_deferred(::studio::Workspace& workspace, std::vector<Deferred>& deferred,
                                          const ::studio::edit::Edit& edit);
void show_objects(::studio::Workspace& workspace, ::studio::map::MapView& view,
                  const std::optional<std::string>& before, const std::vector<::studio::edit::Edit>& edits);
// The connected cells of the clicked cell's code (inside the mask, when
// given); none for a bad grid, a cell outside, or a cell already of `code`.
std::optional<std::vector<Cell>> fill_region(const std::vector<uint8_t>& codes, uint32_t width, uint32_t height,
                                             int64_t x, int64_t y, uint8_t code, const ::studio::select::Mask* mask);
// The first entry of the stack there on a pickable layer: what a click selects.
std::optional<::studio::map::Selection> pick_any(const pack_tools::compile::Compiled& compiled,
                                                 const pack::map::MapFile& file, const ::studio::layers::Set& layers,
                                                 int64_t x, int64_t y);
// What stands there, layer by layer: the hit, the first point, the first object.
std::vector<::studio::map::Selection> stack_at(const pack_tools::compile::Compiled& compiled,
                                               const pack::map::MapFile& file, int64_t x, int64_t y);
// "hero", "building castle_1", "army guards", "point #1", "object #3".
std::string sel_name(const ::studio::map::Selection& selection);

// Where the "Only in selection" option is drawn.
class Checkbox {
public:
    virtual ~Checkbox() = default;
    // The box bound to the value, greyed out when not enabled; true while hovered.
    virtual bool checkbox(std::string_view label, bool& value, bool enabled) = 0;
    virtual void tooltip(std::string_view text) = 0;
};
// Disabled without a selection while the area around it is enabled.
void only_in_selection(Checkbox& ui, Canvas& canvas, bool area_enabled = true);

}  // namespace ui::studio::map_tab
