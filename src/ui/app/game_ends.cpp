// What follows a won or lost map: the summary page when the settings ask for
// it, else the next campaign map, the victory page of the editor's test play,
// or the main menu.
#include "ui/app/app.hpp"
#include "ui/screens/items_view/items_view.hpp"
#include "ui/screens/map_end/victory.hpp"
#include "ui/screens/summary/summary.hpp"

namespace ui {

bool App::summary_wanted() const { return !editor_test_play && audio.settings.chronicle_summary && game.has_value(); }

ScreenResult App::victory_end() {
    if (summary_wanted()) {
        if (ScreenResult page = summary::open(*game, 2, false)) return page;
    }
    return finish_victory();
}

ScreenResult App::defeat_end() {
    if (summary_wanted()) {
        if (ScreenResult page = summary::open(*game, 3, true)) return page;
    }
    set_game(std::nullopt);
    return Screen(screen::MainMenu{});
}

ScreenResult App::finish_victory() {
    // A package's story that ended won, and the editor's test play, end on
    // the victory page.
    if (editor_test_play || (game && game->story && game->triggers.ended == rules::triggers::Ending::Victory))
        return Screen(screen::Victory{});
    std::optional<rules::playthrough::Game> next = map_end::hand_over(game, scenarios, install_content);
    if (!next) {
        set_game(std::nullopt);
        return Screen(screen::MainMenu{});
    }
    // The world map fits itself to the new hero when it opens.
    items_view::GROUP.slot() = 0;
    items_view::SORT.slot() = 0;
    notice.reset();
    set_game(std::move(next));
    map_view.open_around_hero(*game);
    return Screen(screen::WorldMap{});
}

}  // namespace ui
