// The events window and the scenario settings window, as far as they go yet.
#pragma once

namespace ui::editor {
struct EditorScreen;
}

namespace ui::editor::stand_in {

// One frame of the window; false once it closes.
// Stand-in for ui::editor::events: the window shows its title, the chosen event and Close.
bool events_window(EditorScreen& e);
// Stand-in for ui::editor::settings: the window shows its title, the map's title and size and Close.
bool settings_window(EditorScreen& e);

}  // namespace ui::editor::stand_in
