// Opening and hosting the map editor.
#include "core/diag/log.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/input/input.hpp"

namespace ui {

void App::open_editor() {
    // An editor already made stays, with its map.
    if (!editor) editor = editor::EditorScreen::make(art.get(), install_content.get(), *content);
    screen = screen::Editor{};
    editor_notice = true;
}

ScreenResult App::host_editor() {
    if (!editor) {
        open_editor();
        return std::nullopt;
    }
    if (editor_notice) {
        input::HELD.slot() = true;
        (void)editor->frame(art.get());
        input::HELD.slot() = false;
        if (editor::notice_window(editor::WARNING_TITLE, editor::WARNING)) editor_notice = false;
        return std::nullopt;
    }
    if (editor->frame(art.get()) == editor::EditorScreen::Answer::Close) {
        editor.reset();
        return Screen(screen::MainMenu{});
    }
    return std::nullopt;
}

}  // namespace ui
