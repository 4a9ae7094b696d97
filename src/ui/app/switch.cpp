// The switch to the frame's screen result, with its side effects in a fixed
// order, and the play log's "SCREEN " and "MESSAGE " lines.
#include "core/diag/log.hpp"
#include "ui/app/app.hpp"
#include "ui/screens/evo_tree/model.hpp"
#include "ui/screens/items_view/items_view.hpp"
#include "ui/screens/items_view/unit_panel/records.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui {

namespace {

constexpr size_t WORLD_MAP = 6, BUILDING = 7, ARMY = 8, HERO = 10, LOAD = 15, CLASS_SELECT = 5;

// The hero window to the load screen: the windows over the map.
bool over_map(size_t s) { return s >= HERO && s <= LOAD; }

}  // namespace

void App::switch_to(ScreenResult result) {
    if (result) {
        const size_t from = screen.index(), to = result->index();
        // 1. Back to the tool a map was played from.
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
        // 2.
        if (to == LOAD) load_error.reset();
        if (to_title) dialogs.clear();
        // The map's message goes with the map: the title never shows it.
        if (to_title && needs_game(screen)) notice.reset();
        // 3. The map fits its camera anew when entered from outside its own windows.
        const bool from_map_window = from == WORLD_MAP || from == BUILDING || from == ARMY || over_map(from);
        if (to == WORLD_MAP && !from_map_window) {
            map_view.last_frame_ms.reset();
            world_view::LAST_CAM.slot() = world_view::LastCam();
        }
        // 4.
        if (from == WORLD_MAP && to != WORLD_MAP) map_view.drag_state = world_view::DRAG_NONE;
        const bool map_to_map = from == WORLD_MAP && to == WORLD_MAP;
        if (map_to_map) evo_tree::close();
        if (!map_to_map) {
            // 5. The closing window's events are the game's events; a screen they ask for waits.
            if (game && to == WORLD_MAP && (from == ARMY || from == BUILDING || over_map(from))) {
                ScreenResult dropped;
                take_events(game->window_closed(), dropped);
            }
            // 6.
            if (to != ARMY) evo_tree::close();
        }
        // 7. The item in hand stays only between screens that both keep it.
        if (game && from != to && (from == ARMY || to == ARMY || from == HERO || to == HERO)) (void)game->drop_held();
        // 8.
        if (game && to == ARMY && from != ARMY) game->army_window_opened();
        // 9. A game started from the class choice opens around its hero.
        if (from == CLASS_SELECT) {
            notice.reset();
            if (to == WORLD_MAP && game) map_view.open_around_hero(*game);
        }
        // 10. The sheet's filter and timed records name this sheet's units only.
        widgets::clear_focus();
        if (from == ARMY && to != ARMY) {
            items_view::clear_pack_filter();
            items_view::forget_unit_records();
        }
        // 11.
        screen = std::move(*result);
    }
    // 12. The play log.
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
    // 13. The art's content follows the new screen.
    assets.content = screen_content();
}

}  // namespace ui
