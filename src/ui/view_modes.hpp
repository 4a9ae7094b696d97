// Stand-in for ui::world_view: tilt_view and photo::active are placeholders that report off.
#pragma once

namespace ui::world_view {
inline bool tilt_view() { return false; }
}  // namespace ui::world_view

namespace ui::photo {
inline bool active() { return false; }
}  // namespace ui::photo
