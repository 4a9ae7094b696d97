// The frame's answers after the screen step: the front dialog shown and
// answered, the game's events that follow, the building kept aside while
// the map shows events, then the game ends and the defeat of a fallen army.
#include <variant>

#include "game/rules/events/outcome.hpp"
#include "game/rules/marks/records.hpp"
#include "game/rules/save/scenario_ref.hpp"
#include "ui/app/app.hpp"
#include "ui/app/trailer/recorder.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/screens/building_view/window/window.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/map/world_view/events.hpp"
#include "ui/kit/controls/dialogs/draw.hpp"
#include "ui/kit/text/language/settings.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/screens/saves/quick.hpp"
#include "ui/screens/story_dialog/story_dialog.hpp"

namespace ui {

namespace {

constexpr size_t VICTORY = 16, SUMMARY = 17, WATCH = 18, SETUP = 21, CUSTOM = 22;

}  // namespace

void App::take_events(std::vector<rules::playthrough::Event> events, ScreenResult& result) {
    if (events.empty() || !game) return;
    ScreenResult r = map_screen(world_view::handle_events(*game, std::move(events), notice, dialogs));
    if (r && !result) result = std::move(r);
}

void App::answer_dialogs(ScreenResult& result) {
    if (dialogs.empty()) return;
    // A running show on the map holds the dialogs back.
    if (screen.is<screen::WorldMap>() && map_view.holds_dialogs(dialogs)) return;
    dialog::Dialog& front = dialogs.front();
    if (front.not_before && clock::now() < *front.not_before) return;
    // Its exit goes back to the studio (the switch's rule): the button says so.
    if (front.defeat) front.to_studio = studio_package.has_value();
    // A trailer answers for the player.
    // In the source game's own metrics, so the text follows the text size.
    const uint8_t answer = trailer::running() ? trailer::auto_close(front) : qm_font::with_legacy_metrics([&] {
        return dialog::draw_content(front, assets, game ? &*game : nullptr);
    });
    if (answer == 4) return;
    const dialog::Dialog d = std::move(front);
    dialogs.pop_front();
    if (d.session) {
        answer_session(answer == 1);
        return;
    }
    if (d.defeat && !d.event) {
        if (answer == 3) {
            load_last_save();
        } else {
            dialogs.clear();
            result = defeat_end();
        }
        return;
    }
    if (won_battle_music) rotate_music();
    if (!game) return;
    if (d.offer && !d.offer_question) {
        game->finish_offer();
    } else if (d.offer_question) {
        ScreenResult r = building_view::answer_offer(*game, answer == 1, dialogs, d.offer_at);
        if (r && !result) result = std::move(r);
    } else if (d.question) {
        take_events(game->answer_question(answer == 1), result);
    } else if (d.event) {
        take_events(game->event_window_closed(), result);
    }
    if (dialogs.empty() && game) take_events(game->enter_waiting_building(), result);
}

bool App::story_window() const {
    return game && game->story && !game->triggers.open.empty() && dialogs.empty() && screen.is<screen::WorldMap>();
}

void App::answer_story(ScreenResult& result) {
    if (result || !story_window() || map_view.holds_dialogs(dialogs)) return;
    const std::optional<story_dialog::Shown> shown = story_dialog::waiting(*game);
    if (!shown) return;
    const std::optional<size_t> picked = story_dialog::draw(*shown, assets);
    if (!picked) return;
    const std::string choice = shown->choices.empty() ? std::string() : shown->choices[*picked].id;
    take_events(story_dialog::answer(*game, shown->dialog, choice), result);
}

void App::after_dialogs(ScreenResult& result) {
    if (!game) return;
    bool window_queued = false;
    for (const dialog::Dialog& d : dialogs) window_queued = window_queued || (d.event && !d.question);
    take_events(game->release_unshown_window(window_queued), result);
    if (result) {
        kept_building.reset();
        building_aside = false;
        return;
    }
    // The map's event shows run over the world map; the building comes back after.
    if (const auto* b = screen.get<screen::Building>(); b && map_view.shows_due(*game, dialogs)) {
        kept_building = *b;
        building_aside = true;
        world_view::LAST_CAM.slot() = world_view::LastCam();
        screen = screen::WorldMap{};
        last_screen_seen = screen.index();
    } else if (kept_building && screen.is<screen::WorldMap>() && map_view.shows.empty() && !map_view.current_show) {
        screen = *kept_building;
        kept_building.reset();
        building_aside = false;
        last_screen_seen = screen.index();
    }
}

void App::game_ends(ScreenResult& result) {
    if (!game || result) return;
    const size_t s = screen.index();
    const bool revealing = !game->pending_reveals.empty();
    if (dialogs.empty() && !revealing && s != SUMMARY && s != WATCH && s != SETUP && s != CUSTOM && game->script &&
        game->script->ended) {
        if (std::holds_alternative<rules::events::Victory>(*game->script->ended)) {
            if (s != VICTORY) {
                // Only a game on a map file counts, a campaign's chapters too (the
                // scenario list grades and ticks a campaign by its chapters); a
                // package's, the demo or the editor's test play does not.
                const auto* map = game->origin ? std::get_if<rules::save::MapRef>(&*game->origin) : nullptr;
                if (map && !editor_test_play) {
                    language::mark_completed(active_mod, map->file);
                    rules::marks::record_victory(map->file, game->run_mark());
                }
                result = victory_end();
            }
        } else if (std::holds_alternative<rules::events::Defeat>(*game->script->ended)) {
            result = defeat_end();
        }
        if (result) return;
    }
    // A package story that ended decides the map, as a battle's end does.
    if (dialogs.empty() && !revealing && game->story && game->triggers.ended && screen.is<screen::WorldMap>()) {
        result = *game->triggers.ended == rules::triggers::Ending::Victory ? victory_end() : defeat_end();
        return;
    }
    // One defeat dialog while the army lies fallen, however many frames it
    // lies; not over the lost game's summary page or its record.
    if (!screen.is<screen::Battle>() && s != SUMMARY && s != WATCH && game->army_fallen()) {
        bool queued = false;
        for (const dialog::Dialog& d : dialogs) queued = queued || (d.defeat && !d.event);
        if (!queued) {
            dialog::Dialog d = dialog::Dialog::defeat_window(last_save_path().has_value());
            d.not_before = clock::now() + 0.25;
            dialogs.push_back(std::move(d));
        }
    }
}

}  // namespace ui
