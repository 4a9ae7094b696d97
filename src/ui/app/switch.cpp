// The switch to the frame's screen result, with its side effects in a fixed
// order, and the play log's "SCREEN " and "MESSAGE " lines.
#include "core/diag/log.hpp"
#include "ui/app/app.hpp"
#include "ui/app/trace.hpp"
#include "ui/screens/items_view/items_view.hpp"
#include "ui/screens/items_view/unit_panel/records.hpp"
#include "ui/kit/widgets/state.hpp"

namespace ui {

namespace {

using app::mark;

constexpr size_t WORLD_MAP = 6, BUILDING = 7, ARMY = 8, HERO = 10, LOAD = 15, CLASS_SELECT = 5;

// The hero window to the load screen: the windows over the map.
bool over_map(size_t s) { return s >= HERO && s <= LOAD; }

}  // namespace

void App::switch_to(ScreenResult result) {
    if (result) {
        const size_t from = screen.index(), to = result->index();
        mark(101);
        const bool to_title = result->is<screen::MainMenu>() || result->is<screen::ScenarioSelect>();
        if (studio_package && to_title) {
            studio_package.reset();
            set_game(std::nullopt);
            dialogs.clear();
            notice.reset();
            screen = studio_open ? Screen(screen::Studio{}) : Screen(screen::MainMenu{});
            return;
        }
        if (editor_test_play && to_title) {
            editor_test_play = false;
            set_game(std::nullopt);
            dialogs.clear();
            notice.reset();
            screen = screen::Editor{};
            return;
        }
        mark(102);
        if (to == LOAD) load_error.reset();
        if (to_title) dialogs.clear();
        mark(103);  // the world map's camera fit is reset on entering it from elsewhere (the view keeps it)
        mark(104);
        const bool map_to_map = from == WORLD_MAP && to == WORLD_MAP;
        if (!map_to_map) {
            mark(105);
            if (game && to == WORLD_MAP && (from == ARMY || from == BUILDING || over_map(from))) {
                // The events the closing window raises are shown by the world map's handler when it arrives.
                (void)game->window_closed();
            }
            mark(106);
        }
        mark(107);
        if (game && from != to && (from == ARMY || to == ARMY || from == HERO || to == HERO)) (void)game->drop_held();
        mark(108);
        if (game && to == ARMY && from != ARMY) game->army_window_opened();
        mark(109);
        // The sheet's timed records name units of this sheet only.
        if (from == ARMY && to != ARMY) items_view::forget_unit_records();
        if (to == WORLD_MAP) items_view::clear_pack_filter();
        if (from == CLASS_SELECT) notice.reset();
        mark(110);
        widgets::clear_focus();
        mark(111);
        screen = std::move(*result);
    }
    mark(112);
    const std::string label = game ? game->clock.label() : std::string("menu");
    const std::string_view name = screen_name(screen);
    if (logged_screen != name) {
        diag::play(label, "SCREEN " + std::string(name));
        logged_screen = std::string(name);
    }
    // On the world map a notice becomes a toast in the next frame, whose
    // line the map writes then: it is not written twice.
    if (notice != logged_message && !(notice && screen.is<screen::WorldMap>())) {
        if (notice) diag::play(label, "MESSAGE " + *notice);
        logged_message = notice;
    }
    mark(113);  // the art's content follows the screen's (with the art holder's content slot)
}

}  // namespace ui
