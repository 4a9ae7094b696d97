// The App's work for one frame, in a fixed order: later steps see what
// earlier ones changed, and what is drawn later lies on top. Steps whose
// modules have not arrived keep their place (and their trace mark) so the
// order holds when they do.
#include <chrono>

#include "core/diag/switches.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "core/i18n/tr.hpp"
#include "ui/app/app.hpp"
#include "ui/map/map_freeze/map_freeze.hpp"
#include "ui/map/map_scale/map_scale.hpp"
#include "ui/app/trace.hpp"
#include "ui/kit/audio/cue.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/app/bench_host.hpp"
#include "ui/kit/bench/bench.hpp"
#include "ui/screens/bench_view/bench_view.hpp"
#include "ui/kit/chrome/art.hpp"
#include "ui/kit/chrome/text_effects.hpp"
#include "ui/kit/cursor/cursor.hpp"
#include "ui/kit/display/display.hpp"
#include "ui/kit/display/fitting.hpp"
#include "ui/screens/game_import/game_import.hpp"
#include "ui/screens/map_import/modal.hpp"
#include "ui/kit/saves_move/saves_move.hpp"
#include "ui/screens/hotkeys/allowed.hpp"
#include "ui/screens/hotkeys/help_overlay.hpp"
#include "ui/kit/input/input.hpp"
#include "ui/kit/item_pull/item_pull.hpp"
#include "ui/kit/keymap/keymap.hpp"
#include "ui/kit/language/language.hpp"
#include "ui/screens/main_menu/look.hpp"
#include "ui/kit/window_layout/window_layout.hpp"
#include "ui/kit/clock/clock.hpp"
#include "ui/screens/cloud_view/window.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/options/options.hpp"
#include "ui/screens/options/push.hpp"
#include "ui/map/minimap/ground.hpp"
#include "ui/kit/pan/pan.hpp"
#include "ui/screens/telemetry_view/telemetry_view.hpp"
#include "ui/screens/update_view/update_view.hpp"
#include "ui/map/world_view/terrain_draw.hpp"
#include "ui/kit/qm_art/qm_art.hpp"
#include "ui/screens/recording/follow.hpp"
#include "ui/kit/rest/rest.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/spell_badges/spell_badges.hpp"
#include "ui/kit/widgets/popup.hpp"
#include "ui/kit/widgets/state.hpp"

namespace ui {

namespace {

using app::mark;

// Cue kinds the frame queues.
constexpr uint8_t CUE_PANEL_DOWN = 1, CUE_CAST_SPELL = 4, CUE_BATTLE = 7, CUE_EVENT = 8;

bool key_pressed(keymap::Action a) { return input::is_key_pressed(keymap::key_for(a)); }

}  // namespace

void App::frame_content() {
    FrameFlags flags;
    const bool bench = bench::window_open();

    mark(1);
    display::follow_settings(audio.settings);
    map_scale::SETTING.slot() = audio.settings.map_render_scale;
    // The frozen map under windows is kept only while the settings look the same.
    if (look_noted != audio.settings) {
        map_freeze::note_settings(audio.settings);
        look_noted = audio.settings;
    }
    main_menu::follow_look(audio.settings);
    main_menu::apply_options(audio.settings);
    if (game) main_menu::follow_settings(audio.settings, *game);
    wide_row = audio.settings.wide_row;
    diag::set_debug(audio.settings.debug_mode);
    recording::follow(game ? &*game : nullptr, game_serial, audio.settings);

    mark(2);
    if (minimap::follow(audio.settings.minimap_size, audio.settings.minimap_corner)) audio.save_now();
    mark(3);  // the settings' key list: the record does not keep one yet

    mark(4);
    pan::begin_frame(!screen.is<screen::WorldMap>() || !dialogs.empty(), screen.index(), dialogs.size());
    input::begin_frame();
    rest::tick();
    widgets::pointer();

    mark(5);
    item_pull::follow();
    mark(6);
    chrome::BIGGEST.slot() = {};

    mark(7);
    frame_probe::time(frame_probe::Stage::texture_warm, [&] {
        warm_debt_ms = app::warm_up(warm_debt_ms, [&](double budget) {
            double used = chrome::warm(budget);
            if (art) used += art->warm(std::max(budget - used, 0.0));
            return used;
        });
    });

    mark(8);
    if (!game) minimap_built = false;
    if (game && !minimap_built && shell::active()) {
        minimap::prebuild(*game, art.get(), world_view::surface_color);
        minimap_built = true;
    }
    mark(9);
    cursor::WANT.slot() = 0;
    cursor::SYSTEM.slot() = cursor::HIDDEN;
    cursor::TOOLKIT.slot() = false;
    widgets::track_held_key();

    mark(10);
    if (display::hotkey_pressed()) {
        audio.settings.display = display::next_mode(audio.settings.display);
        display::notice(audio.settings.display);
        widgets::SWALLOWED.slot() = true;
    }
    if (display::scale_reset_pressed()) {
        audio.settings.ui_scale = 0;
        display::post_notice(std::string(i18n::tr("Interface scale")) + ": " + std::string(i18n::tr("Auto")));
        widgets::SWALLOWED.slot() = true;
    }

    mark(11);  // language: the content is titled once per language (below, with the art)
    mark(12);  // the art's content follows the screen (again at the end)
    if (const auto& in_play = game ? game->content : content; in_play && assets.content != in_play)
        assets.content = in_play;
    mark(13);
    if (custom_setup && !screen.is<screen::CustomBattle>()) custom_setup->session.end_round();
    mark(14);
    offer_session();

    mark(15);
    if (mood() == 5 && game && !won_battle_music && clock::now() >= track_until) rotate_music();

    mark(16);
    if (!last_screen_seen || *last_screen_seen != screen.index()) {
        if (screen.is<screen::Building>()) audio::cue(CUE_CAST_SPELL);
        else if (screen.is<screen::Battle>() || screen.is<screen::CustomBattle>()) audio::cue(CUE_BATTLE);
        last_screen_seen = screen.index();
    }

    mark(17);
    if (!dialogs.empty() && !dialogs.front().announced) {
        dialog::Dialog& d = dialogs.front();
        if (!d.not_before || clock::now() >= *d.not_before) {
            d.announced = true;
            audio::cue(d.event || d.chime ? CUE_EVENT : CUE_PANEL_DOWN);
        }
    }

    mark(18);
    if (game) game->armies_snap();

    mark(19);  // the Music key: the settings record keeps no music switch yet

    mark(20);
    audio.take_cloud_pulled();
    audio.frame(jukebox::Mood::of_app(mood()));
    follow_row_setting();
    battle_view::HIT_SHAKE.slot() = audio.settings.hit_shake;
    battle_view::ANIM_SPEED.slot() = main_menu::anim_speed(audio.settings);

    mark(21);  // the studio and the map editor are hosted by the screen step

    mark(22);
    mark(23);
    ScreenResult cheat_result;
    {
        const bool cheat_screen = (game && (screen.is<screen::WorldMap>() || screen.is<screen::Battle>())) ||
                                  screen.is<screen::CustomBattle>();
        const bool focus = widgets::FOCUS.with_borrow([](const auto& fo) { return fo.has_value(); });
        const bool may = cheat_screen && dialogs.empty() && !key_help && !update_wanted && !focus &&
                         !widgets::popup_open();
        if (console.open) console.set_content(game ? game->content : custom_content());
        const console::InputResult in = console.input(may);
        console_keys = console.open && may;
        if (console_keys || in.handled) {
            widgets::HELD_KEY.slot() = std::nullopt;
            widgets::REPEAT_KEY.slot() = {};
        }
        if (in.command) cheat_result = run_cheat(*in.command);
    }
    mark(24);
    update_view::tick(audio.settings.updates);
    update_wanted = update_view::wanted(audio.settings.updates, screen.is<screen::MainMenu>() && dialogs.empty() &&
                                                                    !key_help && !widgets::popup_open() && !bench);
    mark(25);
    const bool telemetry_window = telemetry_view::showing();
    // The import and move windows keep the screen's input away.
    const bool import_windows = map_import::open() || game_import::open() || saves_move::open();
    widgets::BLOCKED.slot() = !dialogs.empty() || story_window() || console_keys || key_help || building_aside || update_wanted ||
                              widgets::popup_open() || bench || telemetry_window || cloud_view::covering() ||
                              import_windows;
    mark(26);
    mark(27);
    if (screen.is<screen::MainMenu>()) {
        holiday_look_chore();
        english_maps_chore();
    } else {
        // The install help's room is the title's alone.
        main_menu::BLOCK_RESERVE = 0;
    }
    updated_mods_chore();

    mark(28);
    // The key flags are the frame's: an endless wait the screen ends now
    // (its stop key shares F5 with the quick save) still holds the save back.
    const uint64_t endless_at_start = key_flags() & key_flags::ENDLESS;
    ScreenResult result = frame_probe::time(frame_probe::Stage::screen_body, [&] { return screen_step(flags); });
    // A hovered effect badge's popup lies over the whole screen.
    spell_badges::flush();

    mark(29);
    if (auto req = std::exchange(new_game::MOD_REQUEST.slot(), std::nullopt)) choose_mod(req->mod);
    if (auto cont = std::exchange(new_game::CONTINUE_REQUEST.slot(), std::nullopt)) {
        load(*cont);
        if (std::optional<std::string> error = std::exchange(load_error, std::nullopt)) {
            screen = screen::MainMenu{};
            dialog::Dialog d = dialog::Dialog::create(std::string(i18n::tr("Continue the game?")));
            d.lines.push_back(std::move(*error));
            dialogs.push_back(std::move(d));
        }
        return;
    }
    widgets::BLOCKED.slot() = false;
    widgets::OUTSIDE_TAP.slot() = false;
    // This build only announces a release: nothing is installed to restart into.
    if (update_wanted) (void)update_view::frame(false);
    else if (telemetry_window && !bench) telemetry_view::modal();
    if (auto names = map_import::modal(); names && !names->empty()) maps_written(names->front(), false);
    game_import::modal();
    saves_move::modal();
    if (import_windows) widgets::SWALLOWED.slot() = true;

    mark(30);
    if (answer_requests(result, flags)) return;
    const uint8_t context = help_context(result ? *result : screen);
    const uint64_t kf = key_flags() | endless_at_start;
    if (key_help) {
        if (hotkeys::help_overlay(context, kf, std::exchange(key_help_fresh, false), bench)) {
            key_help = false;
            // The key help's "change the keys" opens the key window over the options.
            if (std::exchange(main_menu::KEYS_ASKED.slot(), false)) {
                main_menu::open_keys_from_help();
                if (!result) result = game ? Screen(screen::Settings{}) : Screen(screen::Options{});
            }
        }
        widgets::SWALLOWED.slot() = true;
    }
    if (!key_help && !result && !widgets::SWALLOWED.slot() && !widgets::popup_open()) {
        if (key_pressed(keymap::Action::Help) && hotkeys::allowed(context, hotkeys::HELP, kf, bench)) {
            key_help = key_help_fresh = true;
        } else if (key_pressed(keymap::Action::Language) && hotkeys::allowed(context, hotkeys::LANGUAGE, kf, bench)) {
            language::cycle();
        } else if (context != 12) {
            if (key_pressed(keymap::Action::QuickSave) && hotkeys::allowed(context, hotkeys::QUICK_SAVE, kf, bench))
                quick_save();
            else if (key_pressed(keymap::Action::QuickLoad) &&
                     hotkeys::allowed(context, hotkeys::QUICK_LOAD, kf, bench))
                quick_load();
            else if (key_pressed(keymap::Action::LatestAutosave) &&
                     hotkeys::allowed(context, hotkeys::LATEST_AUTOSAVE, kf, bench))
                load_latest_autosave();
        }
    }
    if (!result && cheat_result) result = std::move(cheat_result);
    answer_dialogs(result);
    answer_story(result);
    after_dialogs(result);
    cloud_view::modal();
    console.draw();
    display::draw_notice(clock::now());
    if (bench) {
        BenchHost host(*this);
        bench_view::modal(host);
    }
    bool dismissed = false;
    widgets::popup_frame(dismissed);
    if (dismissed) {
        widgets::close_popup();
        widgets::CLAIMED.slot() = true;
    }
    battle_start(result);
    game_ends(result);
    frame_probe::time(frame_probe::Stage::autosave, [&] { noon_autosave(); });
    if (!bench)
        frame_probe::time(frame_probe::Stage::session,
                          [&] { keeper.tick(game ? &*game : nullptr, free_play(flags), clock::now()); });

    mark(31);
    // A load a screen asked for takes the place of the switch.
    if (std::optional<std::string> path = std::exchange(pending_load, std::nullopt)) {
        load(*path);
        return;
    }
    switch_to(std::move(result));
}

}  // namespace ui
