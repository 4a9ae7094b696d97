// Stand-in for ui::editor: the map editor's screen is a plain page with its warning window; editing comes with the editor's own screen.
// The map editor as the App hosts it: made once, kept with its map while
// the App runs, and answering close or nothing.
#pragma once

#include <string_view>

#include "ui/shell/geometry.hpp"

namespace rules::content {
struct Content;
}
namespace ui::qm_art {
class QmArt;
}

namespace ui::editor {

// The editor's warning, kept word for word.
inline constexpr std::string_view WARNING_TITLE = "Map editor";
inline constexpr std::string_view WARNING =
    "Morvek's map editor is abandoned and no longer updated. It may have bugs. To make maps, use the original "
    "editor, QMMapEdit.";

struct EditorScreen {
    enum class Answer { Nothing, Close };

    // A new 50 x 50 map over the install's content when there is one.
    static EditorScreen make(const qm_art::QmArt* art, const rules::content::Content* install,
                             const rules::content::Content& built_in);
    Answer frame(const qm_art::QmArt* art);

    int width = 50, height = 50;
};

// The warning over the editor; true once its OK, Escape or close control is pressed.
bool notice_window(std::string_view title, std::string_view text);

}  // namespace ui::editor
