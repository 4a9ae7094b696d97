// The App's work for one frame, in a fixed order: later steps see what
// earlier ones changed, and what is drawn later lies on top.
#include <chrono>

#include "core/diag/switches.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/install/install.hpp"
#include "ui/app/app.hpp"
#include "ui/app/warm_up.hpp"
#include "ui/kit/controls/display_keys/display_keys.hpp"
#include "ui/kit/reports/settings_follow/settings_follow.hpp"
#include "ui/map/map_freeze/map_freeze.hpp"
#include "ui/map/map_scale/map_scale.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/app/bench_host.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/screens/bench_view/bench_view.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/game_import/game_import.hpp"
#include "ui/screens/map_import/modal.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"
#include "ui/screens/hotkeys/allowed.hpp"
#include "ui/screens/hotkeys/help_overlay.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/item_pull/item_pull.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/text/language/language.hpp"
#include "ui/kit/controls/language_picker/picker.hpp"
#include "ui/screens/main_menu/look.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/reports/cloud_store/cloud_store.hpp"
#include "ui/screens/cloud_view/window.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/options/options.hpp"
#include "ui/screens/options/push.hpp"
#include "ui/map/game_bar/layout.hpp"
#include "ui/map/minimap/ground.hpp"
#include "ui/kit/draw/pan_frame/pan_frame.hpp"
#include "ui/kit/reports/photo/photo.hpp"
#include "ui/screens/telemetry_view/telemetry_view.hpp"
#include "ui/screens/update_view/update_view.hpp"
#include "ui/map/world_view/terrain_draw.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/screens/recording/follow.hpp"
#include "ui/kit/input/rest/rest.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/controls/widgets/popup.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/drawn_windows.hpp"

namespace ui {

namespace {

using rules::content::Content;

// Cue kinds the frame queues.
constexpr uint8_t CUE_PANEL_DOWN = 1, CUE_CAST_SPELL = 4, CUE_BATTLE = 7, CUE_EVENT = 8;

bool key_pressed(keymap::Action a) { return frame_input::is_key_pressed(keymap::key_for(a)); }

// The open popup over everything drawn before it; a tap beside it closes it
// and is spent.
void draw_open_popup() {
    bool dismissed = false;
    widgets::popup_frame(dismissed);
    if (dismissed) {
        widgets::close_popup();
        widgets::CLAIMED.slot() = true;
    }
}

bool text_focus() {
    return widgets::FOCUS.with_borrow([](const auto& fo) { return fo.has_value(); });
}

// A content in the language now in force: a copy of the built-in content
// (a demo game's) becomes a copy of the rebuilt one, with its switches and
// formation; an install's is retitled from the install; anything else stays.
std::shared_ptr<const Content> in_language(const std::shared_ptr<const Content>& c, const Content& rebuilt,
                                           const qm::install::QmInstall* install,
                                           const std::optional<std::string>& prefix) {
    if (!c) return c;
    if (c->lineage == rebuilt.lineage) {
        Content fresh = rebuilt.with_experimental(c->experimental).with_formation(c->formation);
        return std::make_shared<const Content>(std::move(fresh));
    }
    if (install) return std::make_shared<const Content>(c->retitled(*install, prefix));
    return c;
}

// The battle screens' fighters take their names from the retitled content.
void retitle_battle(Screen& screen, const Content& rebuilt, const qm::install::QmInstall* install,
                    const std::optional<std::string>& prefix) {
    std::shared_ptr<battle_view::BattleView> view;
    if (auto* b = screen.get<screen::Battle>()) view = b->view;
    if (auto* b = screen.get<screen::CustomBattle>()) view = b->view;
    if (!view) return;
    auto now = in_language(view->battle.content, rebuilt, install, prefix);
    if (now != view->battle.content) view->retitle(std::move(now));
}

}  // namespace

std::shared_ptr<const Content> App::screen_content() const {
    if (screen.is<screen::CustomBattleSetup>() || screen.is<screen::CustomBattle>()) return custom_content();
    if (game) return game->content;
    return content;
}

void App::follow_language() {
    // The language list's pick, from the options or the scenario choice.
    std::optional<int64_t> picked;
    widgets::PICKED.with_borrow_mut([&](std::optional<std::pair<uint64_t, int64_t>>& p) {
        if (p && p->first == widgets::field_id(language_picker::LIST_ID))
            picked = std::exchange(p, std::nullopt)->second;
    });
    if (picked && *picked >= 0) language::choose(size_t(*picked));
    const i18n::Lang lang = i18n::lang();
    const std::optional<std::string> prefix = language::data_prefix();
    if (lang == titled_lang && prefix == titled_prefix) return;
    titled_lang = lang;
    titled_prefix = prefix;
    // The same built-in content in the new language keeps its lineage, so
    // whatever was made from it still counts as made from it.
    Content rebuilt = Content::builtin();
    rebuilt.lineage = content ? content->lineage : rebuilt.lineage;
    const qm::install::QmInstall* install = art ? art->install() : nullptr;
    if (install && install_content)
        install_content = std::make_shared<const Content>(install_content->retitled(*install, prefix));
    if (game && game->content != content) game->content = in_language(game->content, rebuilt, install, prefix);
    retitle_battle(screen, rebuilt, install, prefix);
    content = std::make_shared<const Content>(std::move(rebuilt));
}

bool App::window_open() const {
    return !dialogs.empty() || story_window() || console.open || key_help || building_aside || update_wanted ||
           widgets::popup_open() || bench::window_open() || cloud_view::covering() || map_import::open() ||
           game_import::open() || saves_move::open();
}

void App::frame_content() {
    FrameFlags flags;
    const bool bench = bench::window_open();

    // 1. Settings follow-up.
    settings_follow::follow_settings(audio.settings);
    map_scale::SETTING.slot() = audio.settings.map_render_scale;
    // The frozen map under windows is kept only while the settings look the same.
    if (look_noted != audio.settings) {
        map_freeze::note_settings(audio.settings);
        look_noted = audio.settings;
    }
    main_menu::follow_look(audio.settings);
    wide_row = audio.settings.wide_row;
    recording::follow(game ? &*game : nullptr, game_serial, audio.settings);

    // 2. Minimap placement.
    if (minimap::follow(audio.settings.minimap_size, audio.settings.minimap_corner)) audio.save_now();
    // 3. The settings' key list follows the bindings.
    audio.settings.keys = keymap::settings_keys();

    // 4. Input begins. The map pans only under a dialog; the editor never.
    pan_frame::begin_frame(!screen.is<screen::Editor>() && (!screen.is<screen::WorldMap>() || !dialogs.empty()),
                           screen.index(), dialogs.size());
    frame_input::begin_frame();
    // Photo mode holds the game still: a press lets a slice stopped part-way end.
    if (game && photo::active() && game->pause_pending() && frame_input::any_press()) game->finish_pause();
    rest::tick();
    frame_input::pointer();

    // 5. Item pull. 6.
    item_pull::follow();
    widgets::BIGGEST.slot() = {};

    // 7. Art warm-up.
    frame_probe::time(frame_probe::Stage::texture_warm, [&] {
        warm_debt_ms = app::warm_up(warm_debt_ms, [&](double budget) {
            double used = chrome::warm(budget);
            if (art) used += art->warm(std::max(budget - used, 0.0));
            return used;
        });
    });

    // 8. The minimap, once a game.
    if (!game) minimap_built = false;
    if (game && !minimap_built && shell::active()) {
        minimap::prebuild(*game, art.get(), world_view::surface_color);
        minimap_built = true;
    }
    // 9. Cursor requests.
    cursor::reset_frame();
    widgets::track_held_key();

    // 10. Display keys.
    if (display_keys::hotkey_pressed()) {
        audio.settings.display = display::next_mode(audio.settings.display);
        display::notice(audio.settings.display);
        frame_input::SWALLOWED.slot() = true;
    }
    if (display_keys::scale_reset_pressed()) {
        display::reset_scale(audio.settings);
        frame_input::SWALLOWED.slot() = true;
    }

    // 11. Language. 12. The art's content follows the screen (again at the switch).
    follow_language();
    assets.content = screen_content();
    // 13. A custom round ends when its screen is left.
    if (custom_setup && !screen.is<screen::CustomBattle>()) custom_setup->session.end_round();
    // 14.
    offer_session();

    // 15. Music: the opening a game asks for, the rotation, the won battle.
    if (game && std::exchange(game->music_start, 0) != 0) {
        track = 1;
        track_until = clock::now() + double(game->music_wait.value_or(0)) / 1000.0;
        won_battle_music = false;
        audio.set_map_track("BkgMap2", 2);
    }
    if (const auto* b = screen.get<screen::Battle>(); b && b->view)
        won_battle_music = b->view->battle.outcome() == rules::battle::Outcome::Victory;
    if (mood() == 5 && game && !won_battle_music && clock::now() >= track_until) rotate_music();

    // 16. Screen-change cue.
    if (!last_screen_seen || *last_screen_seen != screen.index()) {
        if (screen.is<screen::Building>()) {
            const bool chord_place =
                game && game->location && *game->location < game->world.locations.size() &&
                (game->world.locations[*game->location].kind == rules::world::LocationKind::Village ||
                 game->world.locations[*game->location].kind == rules::world::LocationKind::Shipyard);
            if (chord_place) audio::cue(CUE_EVENT, uint8_t(game->event_chord()));
            else audio::cue(CUE_CAST_SPELL);
        } else if (screen.is<screen::Battle>() || screen.is<screen::CustomBattle>()) {
            audio::cue(CUE_BATTLE);
        }
        last_screen_seen = screen.index();
    }

    // 17. Dialog cue.
    if (!dialogs.empty() && !dialogs.front().announced &&
        !(screen.is<screen::WorldMap>() && map_view.holds_dialogs(dialogs))) {
        dialog::Dialog& d = dialogs.front();
        if (!d.not_before || clock::now() >= *d.not_before) {
            d.announced = true;
            if (d.kind == 1 || d.event || d.chime) audio::cue(CUE_EVENT, game ? uint8_t(game->event_chord()) : 0);
            else audio::cue(CUE_PANEL_DOWN);
        }
    }

    // 18.
    if (game) game->armies_snap();

    // 19. The Music key.
    const bool waiting = screen.is<screen::WorldMap>() && dialogs.empty() && game && game->wait_ticks > 0;
    if (key_pressed(keymap::Action::Music) && keymap::LISTENING.slot() >= keymap::NONE && !key_help && !text_focus() &&
        dialogs.empty() && !building_aside && !update_wanted && !waiting) {
        audio.settings.music_muted = !audio.settings.music_muted;
        audio.save_now();
    }

    // 20. Sound and options.
    cloud_store::send_due_retry();
    cloud_store::apply_pulled(audio.settings);
    audio.frame(jukebox::Mood::of_app(mood()));
    if (game) main_menu::follow_settings(audio.settings, *game);
    battle_view::ANIM_SPEED.slot() = main_menu::anim_speed(audio.settings);
    battle_view::HIT_SHAKE.slot() = audio.settings.hit_shake;
    main_menu::apply_options(audio.settings);
    follow_row_setting();
    update_view::tick(audio.settings.updates);

    // 21. The studio and the map editor are hosted here and end the frame;
    // they set the screen themselves.
    if (screen.is<screen::Studio>() || screen.is<screen::Editor>()) {
        // The editor's lists open as popups: one holds the input under it and
        // lies on top.
        widgets::BLOCKED.slot() = widgets::popup_open();
        ScreenResult hosted = screen.is<screen::Studio>() ? host_studio() : host_editor();
        widgets::BLOCKED.slot() = false;
        draw_open_popup();
        if (hosted) screen = std::move(*hosted);
        // No outside taps here: the windows drawn are not kept for them.
        widgets::DRAWN_WINDOWS.slot().clear();
        // The play log still names the screen, and the art follows it.
        switch_to(std::nullopt);
        return;
    }

    // 22. The update window waits for a calm screen.
    {
        const bool still = game && !game->foe && !game->step_playing();
        const bool calm_screen = screen.is<screen::MainMenu>() || screen.is<screen::Options>() ||
                                 screen.is<screen::Settings>() || (screen.is<screen::WorldMap>() && still);
        const bool calm = calm_screen && dialogs.empty() && !key_help && !console.open && !building_aside &&
                          !widgets::popup_open();
        update_wanted = update_view::wanted(audio.settings.updates, calm);
    }

    // 23. Console.
    ScreenResult cheat_result;
    {
        const bool cheat_screen = (game && (screen.is<screen::WorldMap>() || screen.is<screen::Battle>())) ||
                                  screen.is<screen::CustomBattle>();
        const bool may = cheat_screen && dialogs.empty() && !key_help && !update_wanted && !text_focus() &&
                         !widgets::popup_open();
        if (console.open) console.set_content(game ? game->content : custom_content());
        const console::InputResult in = console.input(may);
        console_keys = console.open && may;
        if (console_keys || in.handled) {
            widgets::HELD_KEY.slot() = std::nullopt;
            widgets::REPEAT_KEY.slot() = {};
        }
        // The key that opened or closed the console is its alone: the
        // Escape that closes it must not open the map's exit window too.
        if (in.handled) frame_input::SWALLOWED.slot() = true;
        if (in.command) {
            cheat_result = run_cheat(*in.command);
            // The Enter that sent the command is the console's: a result
            // window the command opens this frame must not take it too.
            frame_input::SWALLOWED.slot() = true;
        }
    }

    // 24. Background imports.
    const std::optional<std::filesystem::path> install_folder =
        art && art->install() ? std::optional<std::filesystem::path>(art->install()->folder) : std::nullopt;
    if (auto names = map_import::tick(install_folder, install_content.get()); names && !names->empty())
        maps_written(names->front(), true);
    diag::set_debug(audio.settings.debug_mode);
    if (game_import::tick(install_folder, install_content != nullptr)) reload_install();

    // 25. Widgets are blocked under anything modal.
    const bool telemetry_window = telemetry_view::showing(window_open());
    // The import and move windows keep the screen's input away.
    const bool import_windows = map_import::open() || game_import::open() || saves_move::open();
    widgets::BLOCKED.slot() = !dialogs.empty() || story_window() || console_keys || key_help || building_aside ||
                              update_wanted || widgets::popup_open() || bench || telemetry_window ||
                              cloud_view::covering() || import_windows;

    // 26. Outside taps, judged against the windows drawn last frame.
    {
        const std::vector<shell::Rect> windows = std::exchange(widgets::DRAWN_WINDOWS.slot(), {});
        const float slop = display::DP > 0 ? 12 * display::DP : 6;
        const shell::Size size = widgets::screen_size();
        const widgets::PressFrame press =
            widgets::follow_press(outside_press, {0, 0, float(size.w), float(size.h)}, slop);
        bool tap = false;
        if (press.ended) {
            const auto* load = screen.get<screen::Load>();
            const bool window_screen = screen.is<screen::Army>() || screen.is<screen::Hero>() ||
                                       screen.is<screen::SpellBook>() || screen.is<screen::Menu>() ||
                                       screen.is<screen::Settings>() || screen.is<screen::Save>() ||
                                       (load && !(load->view && load->view->from_menu));
            const bool modal = !dialogs.empty() || notice || widgets::BLOCKED.slot() || widgets::popup_open() ||
                               pending_load || load_error || key_help || update_wanted || console.open ||
                               building_aside;
            if (!modal && game && window_screen)
                tap = widgets::outside_tap(windows, game_bar::bar_rect(), press.start, press.at, slop);
        }
        widgets::OUTSIDE_TAP.slot() = tap;
    }

    // 27. Title-screen chores, then the mods the hub updated.
    if (screen.is<screen::MainMenu>()) {
        holiday_look_chore();
        english_maps_chore();
    } else {
        // The install help's room is the title's alone.
        main_menu::BLOCK_RESERVE.slot() = 0;
    }
    updated_mods_chore();

    // 28. The screen step. The key flags are the frame's: an endless wait the
    // screen ends now (its stop key shares F5 with the quick save) still holds
    // the save back.
    const uint64_t endless_at_start = key_flags() & key_flags::ENDLESS;
    flags.quiet = game && !game->foe && !(game->endless_wait && *game->endless_wait > 0) && dialogs.empty() &&
                  !building_aside && !update_wanted && !bench;
    ScreenResult result = frame_probe::time(frame_probe::Stage::screen_body, [&] { return screen_step(flags); });

    // 29. The new-game screens' requests.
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
    // A hovered effect badge's popup lies over the whole screen.
    spell_badges::flush();
    widgets::BLOCKED.slot() = false;
    widgets::OUTSIDE_TAP.slot() = false;

    // 30. Answers, keys, overlays and game events.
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
        frame_input::SWALLOWED.slot() = true;
    }
    if (!key_help && !result && !frame_input::SWALLOWED.slot() && !widgets::popup_open() &&
        keymap::LISTENING.slot() >= keymap::NONE) {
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
    console.draw();
    display_keys::draw_notice(clock::now());
    draw_open_popup();
    // The update window offers a restart only where leaving loses nothing.
    if (update_wanted && !result && update_view::frame(screen.is<screen::MainMenu>() || screen.is<screen::Options>()))
        quit = true;
    if (auto names = map_import::modal(); names && !names->empty()) maps_written(names->front(), true);
    game_import::modal();
    saves_move::modal();
    // Asked afresh: a window this frame opened keeps the questions away.
    if (telemetry_window && !bench) telemetry_view::modal(window_open());
    cloud_view::modal();
    // The benchmark's window lies over every other modal window.
    if (bench) {
        BenchHost host(*this);
        bench_view::modal(host);
    }
    if (import_windows) frame_input::SWALLOWED.slot() = true;
    battle_start(result);
    game_ends(result);
    frame_probe::time(frame_probe::Stage::autosave, [&] { noon_autosave(); });
    if (!bench)
        frame_probe::time(frame_probe::Stage::session,
                          [&] { keeper.tick(game ? &*game : nullptr, free_play(flags), clock::now()); });

    // 31. A load a screen asked for takes the place of the switch.
    if (std::optional<std::string> path = std::exchange(pending_load, std::nullopt)) {
        load(*path);
        return;
    }
    switch_to(std::move(result));
}

}  // namespace ui
