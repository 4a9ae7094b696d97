// Opening and hosting the map editor.
#include "core/diag/log.hpp"
#include "core/i18n/tr.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/text/language/language.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/screens/new_game/new_game.hpp"

namespace ui {

void App::open_editor() {
    // An editor already made stays, with its map.
    if (!editor) editor = editor::EditorScreen::make(art.get(), install_content, content);
    screen = screen::Editor{};
    editor_notice = true;
}

ScreenResult App::host_editor() {
    // The editor is worked with the system's own pointer.
    cursor::release();
    const bool quiet = !bench::running() && !building_aside && dialogs.empty() && !update_wanted &&
                       !widgets::FOCUS.with_borrow([](const auto& f) { return f.has_value(); }) &&
                       !widgets::popup_open();
    if (quiet && !editor_notice && frame_input::is_key_pressed(keymap::key_for(keymap::Action::Language)))
        language::cycle();
    if (!editor) {
        open_editor();
        return std::nullopt;
    }
    if (editor_notice) {
        frame_input::HELD.slot() = true;
        (void)editor->frame(art.get());
        frame_input::HELD.slot() = false;
        if (editor::notice_window(editor::WARNING_TITLE, editor::WARNING)) editor_notice = false;
        return std::nullopt;
    }
    editor::EditorAction answer = editor->frame(art.get());
    if (std::holds_alternative<editor::action::Leave>(answer)) {
        editor.reset();
        return Screen(screen::MainMenu{});
    }
    if (auto* play = std::get_if<editor::action::TestPlay>(&answer)) {
        // The game plays a copy: the editor keeps its map and undo history.
        rules::playthrough::Game g =
            rules::playthrough::Game::from_scenario(play->content, *play->scenario, play->hero_class);
        g.set_hero_name("");
        dialogs.clear();
        notice = std::string(i18n::tr("Test play: Esc > Main menu returns to the editor."));
        world_view::LAST_CAM.slot() = world_view::LastCam();
        diag::play(g.clock.label(), play_game_line(g, "editor test play", play->map));
        set_game(std::move(g));
        map_view.open_around_hero(*game);
        editor_test_play = true;
        screen = screen::WorldMap{};
    }
    return std::nullopt;
}

}  // namespace ui
