// Stand-in for ui::studio::selection: selecting all, inverting and clearing are whole; copy keeps only the clip's size, cut and delete clear the selected ground to plain grass and leave the entries, commit pastes nothing.
// The Map tab's commands on the cell selection. Each writes its own messages
// to the log; cut, delete and commit answer whether the map changed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "authoring/studio/map/map_view.hpp"
#include "authoring/studio/workspace.hpp"
#include "ui/screens/studio/map_tab/canvas.hpp"

namespace ui::studio::selection {

using Log = std::vector<std::string>;

// The layer set of the shown map.
::studio::layers::Set set_of(const map_tab::Canvas& canvas, const std::optional<std::string>& map);

void set_selection(map_tab::Canvas& canvas, std::optional<::studio::select::Mask> mask);
void select_all(const ::studio::map::MapView& view, map_tab::Canvas& canvas);
void invert(const ::studio::map::MapView& view, map_tab::Canvas& canvas);

void copy(map_tab::Canvas& canvas, const std::optional<std::string>& map, Log& log);
bool cut(::studio::Workspace& workspace, map_tab::Canvas& canvas, const std::optional<std::string>& map,
         const ::studio::layers::Set& layers, Log& log);
bool erase(::studio::Workspace& workspace, map_tab::Canvas& canvas, const std::optional<std::string>& map,
           const ::studio::layers::Set& layers, Log& log);
void arm_paste(map_tab::Canvas& canvas, Log& log);
bool commit(::studio::Workspace& workspace, map_tab::Canvas& canvas, const std::optional<std::string>& map,
            int64_t x, int64_t y, const ::studio::layers::Set& layers, Log& log);

}  // namespace ui::studio::selection
