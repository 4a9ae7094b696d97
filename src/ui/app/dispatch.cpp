// The screen step: each alternative drawn by the module that owns it, and
// what the App does with its answer. A screen that needs a game yields the
// main menu when none is in play. Screens whose modules are still to come
// show their plain page (screens/placeholder.hpp).
#include "game/rules/content/from_qm.hpp"
#include "ui/screens/map_import/modal.hpp"
#include "game/rules/custom/session.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"
#include "ui/screens/hub_view/screen.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/screens/game_import/game_import.hpp"
#include "ui/screens/building_view/window/window.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/items_view/hero/hero.hpp"
#include "ui/screens/items_view/squad/squad.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/text/language/language.hpp"
#include "ui/screens/main_menu/authors.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/screens/main_menu/season.hpp"
#include "ui/screens/options/options.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/kit/reports/photo/photo.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/screens/saves/battle_exit.hpp"
#include "ui/screens/saves/battle_start.hpp"
#include "ui/map/game_bar/bar.hpp"
#include "ui/screens/saves/exit.hpp"
#include "ui/screens/saves/screens.hpp"
#include "ui/screens/screen/map_next.hpp"
#include "ui/shell/shell.hpp"
#include "ui/screens/placeholder/placeholder.hpp"
#include "ui/screens/map_end/victory.hpp"
#include "ui/screens/spellbook/book.hpp"
#include "ui/screens/summary/summary.hpp"
#include "ui/screens/watch/watch.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/map/world_view/backdrop.hpp"
#include "ui/map/world_view/commands.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/frame.hpp"

namespace ui {

ScreenResult App::title_choice(uint8_t choice) {
    switch (choice) {
        case main_menu::NEW_GAME:
            new_game::open_list();
            if (new_game::tutorial_map(scenarios)) return Screen(screen::TutorialOffer{});
            return Screen(screen::ScenarioSelect{});
        case main_menu::LOAD: return Screen(screen::Load{1, {}});
        case main_menu::OPTIONS: return Screen(screen::Options{});
        case main_menu::AUTHORS: return Screen(screen::Authors{clock::now()});
        case main_menu::QUIT: quit = true; return std::nullopt;
        case main_menu::CUSTOM_BATTLE: custom_setup_made(); return Screen(screen::CustomBattleSetup{});
        case main_menu::HUB: return Screen(screen::Hub{false, nullptr});
        case main_menu::HUB_MODS: return Screen(screen::Hub{true, nullptr});
        case main_menu::STUDIO: open_studio_entry(); return std::nullopt;
        default: return std::nullopt;
    }
}

ScreenResult App::menu_answer(uint8_t answer, ScreenResult carried, FrameFlags& flags) {
    switch (answer) {
        case 0: quit = true; return std::nullopt;
        case 1: return Screen(screen::MainMenu{});
        case 2: flags.restart_map = true; return std::nullopt;
        case 3:
            key_help = key_help_fresh = true;
            frame_input::SWALLOWED.slot() = true;
            return Screen(screen::WorldMap{});
        case 4: photo::REQUEST.slot() = true; return Screen(screen::WorldMap{});
        case 7: return carried;
        default: return std::nullopt;
    }
}

void App::draw_map_still() {
    if (game) world_view::still_backdrop(*game, art.get());
}

void App::bar_still(std::optional<uint8_t> open) {
    draw_map_still();
    if (!game) return;
    const auto looks = [open](uint8_t i) {
        return open && i == *open ? game_bar::OvalLook::Active : game_bar::OvalLook::Disabled;
    };
    pan::unpanned([&] { (void)game_bar::draw_bar(*game, looks, false); });
}

ScreenResult App::screen_step(FrameFlags& flags) {
    if (needs_game(screen) && !game) return Screen(screen::MainMenu{});
    const std::string_view name = screen_name(screen);
    switch (screen.index()) {
        case 0:
            if (main_menu::season_tick(audio.settings)) audio.save_now();
            // The title has no line of its own: a new notice (F9 without a
            // quick save) shows as the screen notice.
            if (notice && notice != title_notice) display::post_notice(*notice);
            title_notice = notice;
            return title_choice(
                main_menu::frame(false, install_content == nullptr, mods, active_mod, mod_switch.has_value()));
        case 1:
            if (!main_menu::authors(screen.get<screen::Authors>()->opened)) return std::nullopt;
            return Screen(screen::MainMenu{});
        case 3:
            return new_game::scenario_select_screen(scenarios, install_content != nullptr, mods, active_mod,
                                                    mod_switch.has_value());
        case 4: return new_game::tutorial_offer(scenarios);
        case 5: {
            const auto& index = screen.get<screen::ClassSelect>()->scenario;
            const ScenarioEntry* entry = index && *index < scenarios.size() ? &scenarios[*index] : nullptr;
            // The map import window tells which ids the install lacks.
            if (entry && install_content && map_import::refused(*entry, install_content.get()))
                return Screen(screen::ScenarioSelect{});
            std::optional<rules::playthrough::Game> started;
            ScreenResult r = new_game::class_select(started, content, entry, install_content, &assets);
            if (started) set_game(std::move(started));
            return r;
        }
        case 16: {
            // The page may drop the game or hand it over to the next map: the
            // slot's change goes through set_game.
            std::optional<rules::playthrough::Game> slot = std::move(game);
            const uint64_t before = game_serial;
            ScreenResult r = map_end::victory(slot, scenarios, install_content, studio_package.has_value());
            if (r) set_game(std::move(slot));
            else game = std::move(slot), game_serial = before;
            // The next map of the campaign opens around its hero.
            if (r && r->is<screen::WorldMap>() && game) map_view.open_around_hero(*game);
            return r;
        }
        case 9: {
            const std::shared_ptr<battle_view::BattleView> view = screen.get<screen::Battle>()->view;
            if (!view) return Screen(screen::MainMenu{});
            ScreenResult r = view->frame(*game, assets, notice, dialogs);
            // The exit window's choice the battle leaves to the App.
            switch (std::exchange(view->way_out, saves::NO_CHOICE)) {
                case saves::TO_MENU: return Screen(screen::MainMenu{});
                case saves::RESTART:
                    // From the save made at the battle's start when the view keeps one.
                    if (view->start_save) flags.battle_restart = std::exchange(view->start_save, std::nullopt);
                    else flags.restart_map = true;
                    break;
                case saves::KEYS:
                    key_help = key_help_fresh = true;
                    frame_input::SWALLOWED.slot() = true;
                    break;
                default: break;
            }
            return r;
        }
        case 2:
        case 13: {
            // The title's options over its backdrop; the game's over the resting map.
            const bool in_game = screen.index() == 13;
            if (in_game) {
                const bool was = std::exchange(widgets::BLOCKED.slot(), true);
                pan::unpanned(
                    [&] { world_view::frame(*game, art.get(), map_view, notice, dialogs, editor_test_play); });
                widgets::BLOCKED.slot() = was;
            } else {
                main_menu::draw_backdrop(false);
                // The import's window stands alone over the backdrop.
                if (game_import::busy()) return std::nullopt;
            }
            const bool wide_default = install_content ? install_wide : true;
            if (!main_menu::options_window(audio.settings, wide_default, in_game)) {
                if (!in_game) return std::nullopt;
                // The game's bar over the options: its sound-settings oval closes them again, keeping the changes.
                uint8_t oval = game_bar::NO_OVAL;
                const auto looks = [](uint8_t i) {
                    return i == 1 ? game_bar::OvalLook::Active : game_bar::OvalLook::Disabled;
                };
                pan::unpanned([&] { oval = game_bar::draw_bar(*game, looks, false).first; });
                if (oval != 1) return std::nullopt;
                main_menu::close_options_kept();
            }
            if (std::exchange(main_menu::BACK_TO_HELP.slot(), false)) {
                key_help = key_help_fresh = true;
                frame_input::SWALLOWED.slot() = true;
            }
            return in_game ? Screen(screen::WorldMap{}) : Screen(screen::MainMenu{});
        }
        case 21:
            switch (custom_battle::frame(custom_setup_made(), *custom_content(), &assets, audio.settings)) {
                case custom_battle::START: flags.next_custom_round = true; return std::nullopt;
                case custom_battle::BACK: return Screen(screen::MainMenu{});
                default: return std::nullopt;
            }
        case 22: {
            custom_setup_made();
            const auto& view = screen.get<screen::CustomBattle>()->view;
            if (!view) return Screen(screen::CustomBattleSetup{});
            rules::custom::Session& session = custom_setup_made().session;
            std::pair<uint32_t, uint32_t> tally{session.won, session.lost};
            const uint8_t answer = view->frame_custom(assets, tally);
            session.won = tally.first;
            session.lost = tally.second;
            // 0 again, 1 change the armies, 2 the main menu, 3 stay.
            if (answer == 0) flags.next_custom_round = true;
            else if (answer == 1) return Screen(screen::CustomBattleSetup{});
            else if (answer == 2) return Screen(screen::MainMenu{});
            return std::nullopt;
        }
        case 14:
        case 15: {
            const bool saving = screen.is<screen::Save>();
            const std::function<void()> under = [this, saving] { bar_still(uint8_t(saving ? 2 : 3)); };
            if (auto* save = screen.get<screen::Save>()) {
                if (!save->view) save->view = std::make_shared<saves::SaveView>(saves::SaveView::make(false));
                return saves::save_screen(*game, under, *save->view, flags.quiet, notice);
            }
            auto* load = screen.get<screen::Load>();
            // A list made while saves are being moved misses those still on
            // their way: it is made again once the move is over.
            const bool moving = saves_move::busy();
            if (!load->view || (load->view->listed_while_moving && !moving)) {
                load->view = std::make_shared<saves::LoadView>(saves::LoadView::make(load->from != 0));
                load->view->listed_while_moving = moving;
            }
            return saves::load_screen(game ? &*game : nullptr, under, *load->view, pending_load, load_error,
                                      &lacking_box);
        }
        case 6: {
            world_view::MapResult r;
            pan::unpanned(
                [&] { r = world_view::frame(*game, art.get(), map_view, notice, dialogs, editor_test_play); });
            return map_screen(r);
        }
        case 7: {
            screen::Building& b = *screen.get<screen::Building>();
            if (!b.view) {
                b.view = std::make_shared<building_view::BuildingView>();
                b.view->tab = b.tab;
            }
            // The tab laid out is the one the building still has, else its first.
            const uint8_t tab = building_view::tab_to_lay_out(*game, *b.view);
            ScreenResult r;
            window_layout::scaled(building_view::layout_kind(tab), [&] {
                pan::unpanned([&] { r = building_view::frame(*game, assets, *b.view, notice, dialogs); });
            });
            return r;
        }
        case 8: {
            screen::Army& a = *screen.get<screen::Army>();
            ScreenResult r;
            window_layout::scaled(1, [&] { r = items_view::squad(*game, assets, a.selection, a.pack_scroll, notice); });
            // A sheet opened from a town window goes back to it as it was.
            if (r && a.back && r->is<screen::WorldMap>()) return building_view::back_from_army(a);
            return r;
        }
        case 10: {
            screen::Hero& h = *screen.get<screen::Hero>();
            ScreenResult r;
            window_layout::scaled(1, [&] { r = items_view::hero_window(*game, assets, h.state, notice, dialogs); });
            return r;
        }
        case 11: return spellbook::frame(*game, art.get(), *screen.get<screen::SpellBook>(), notice);
        case 12: {
            // The map's exit window over the still map and its bar.
            bar_still(uint8_t(0));
            const saves::ExitResult out = saves::exit_window(screen.get<screen::Menu>()->restart_ask);
            if (out.choice) return menu_answer(uint8_t(*out.choice), Screen(screen::WorldMap{}), flags);
            if (out.closed) return Screen(screen::WorldMap{});
            return std::nullopt;
        }
        case 17:
            if (auto answer = summary::frame(*game, art.get(), *screen.get<screen::Summary>()))
                flags.summary_answer = answer;
            return std::nullopt;
        case 18: {
            // Watching ends on the screen it came from, else on the world map.
            const std::shared_ptr<watch::WatchView> view = screen.get<screen::Watch>()->view;
            if (view && !view->frame({art.get(), &assets}, clock::frame_dt())) return std::nullopt;
            if (view && view->back) return *view->back;
            return Screen(screen::WorldMap{});
        }
        case 23: {
            screen::Hub& h = *screen.get<screen::Hub>();
            if (!h.view)
                h.view = std::make_shared<hub_view::HubView>(h.mods ? hub_view::HubView::on_mods()
                                                                    : hub_view::HubView::make());
            main_menu::draw_backdrop(false);
            if (!hub_view::frame(*h.view)) return std::nullopt;
            // Mods updated in this visit are loaded again when played; installed maps join the list.
            for (std::string& id : std::exchange(h.view->updated, {})) updated_mods.push_back(std::move(id));
            if (h.view->changed) reload_hub_maps();
            return Screen(screen::MainMenu{});
        }
        case 19:
        case 20:
            // Hosted before the step (App::frame_content).
            return std::nullopt;
        default: return placeholder::page(name);
    }
}

}  // namespace ui
