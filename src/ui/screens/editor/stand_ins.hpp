// Stand-in for ui::editor::events and ui::editor::settings: the events window and the scenario settings window show their title, what is chosen and Close; their forms come later.
#pragma once

namespace ui::editor {
struct EditorScreen;
}

namespace ui::editor::stand_in {

// One frame of the window; false once it closes.
bool events_window(EditorScreen& e);
bool settings_window(EditorScreen& e);

}  // namespace ui::editor::stand_in
