// The frame's requests after the screen step: the summary page's answer, the
// battle screen's request, the restart of the map and the next custom
// round; then the start of a pending battle and the noon autosave.
#include <utility>
#include <variant>

#include "core/diag/log.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/save/scenario_ref.hpp"
#include "ui/app/app.hpp"
#include "ui/app/trailer/recorder.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/saves/battle_start.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/screens/watch/watch.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui {

namespace {

// The class the game's hero was started with.
uint8_t hero_class_of(const rules::playthrough::Game& g) { return g.archetype == 2 ? 1 : g.archetype == 3 ? 2 : 0; }

}  // namespace

bool App::answer_requests(ScreenResult& result, FrameFlags& flags) {
    if (const std::optional<uint8_t> answer = std::exchange(flags.summary_answer, std::nullopt)) {
        switch (*answer) {
            case 0:
                // The hero window as it was left: its tab, selection and scrolls.
                if (const auto* page = screen.get<screen::Summary>()) result = Screen(screen::Hero{page->hero});
                else result = Screen(screen::Hero{});
                break;
            case 1:
                if (ScreenResult r = finish_victory(); r && !result) result = std::move(r);
                break;
            case 2:
                set_game(std::nullopt);
                result = Screen(screen::MainMenu{});
                break;
            case 3:
                if (game && screen.is<screen::Summary>()) {
                    // The map shows while the record opens; the summary comes back when it cannot.
                    Screen summary = std::exchange(screen, Screen(screen::WorldMap{}));
                    if (auto watching = watch::open_record_or_say(*game, summary, dialogs)) {
                        if (!result) result = std::move(*watching);
                    } else {
                        screen = std::move(summary);
                    }
                }
                break;
            default: break;
        }
    }
    if (flags.battle_restart) {
        restart_battle(flags.battle_restart->first, flags.battle_restart->second);
        return true;
    }
    if (flags.restart_map && game) {
        restart_map();
        return true;
    }
    if (flags.next_custom_round) {
        if (screen.is<screen::CustomBattle>()) audio::cue(audio::CueKind::GlobalBattle);
        if (ScreenResult r = custom_round(); r && !result) result = std::move(r);
    }
    return false;
}

void App::restart_map() {
    if (!game) return;
    const rules::save::ScenarioRef origin = game->origin.value_or(rules::save::DemoRef{});
    std::optional<rules::playthrough::Game> next;
    if (std::holds_alternative<rules::save::DemoRef>(origin)) {
        // The demo is in no scenario list: it starts again as it began.
        next = new_game::start_game_with_rules(content, nullptr, install_content, hero_class_of(*game),
                                               game->hero_name_set.value_or(""), game->experimental);
    } else if (const auto* map = std::get_if<rules::save::MapRef>(&origin); map && install_content) {
        std::optional<qm::qmm::Scenario> scenario;
        if (game->map_bytes && *game->map_bytes) {
            auto read = qm::qmm::Scenario::from_file_bytes(**game->map_bytes);
            if (read) scenario = std::move(read.value());
            else diag::log(map->file + ": the game's copy of the map does not read: " + read.error().text());
        } else {
            for (const ScenarioEntry& e : scenarios)
                if (e.map_name == map->file && e.scenario) scenario = *e.scenario;
        }
        // A campaign chapter too: Game::restart keeps the record the last
        // chapter handed over, which a fresh start would drop.
        if (scenario) next = game->restart(install_content, *scenario);
    } else if (std::holds_alternative<rules::save::PackRef>(origin) && game->package_map) {
        // A package's map is in no scenario list: the game carries its map,
        // its content with the package's units and its story.
        next = game->restart(game->content, *game->package_map);
        next->package_map = game->package_map;
        if (game->story) {
            next->attach_story(*game->story);
            next->start_story();
        }
    }
    if (next && !std::holds_alternative<rules::save::DemoRef>(origin))
        diag::play(next->clock.label(), play_game_line(*next, "restart"));
    if (!next) {
        notice = std::string(i18n::tr("The map of this game is not in the install."));
        screen = screen::WorldMap{};
        return;
    }
    set_game(std::move(next));
    map_view.open_around_hero(*game);
    dialogs.clear();
    notice.reset();
    world_view::LAST_CAM.slot() = world_view::LastCam();
    screen = screen::WorldMap{};
}

void App::battle_start(ScreenResult& result) {
    if (result || !dialogs.empty() || !game || !game->foe) return;
    const bool on_map = screen.is<screen::WorldMap>();
    if (!on_map && !screen.is<screen::Building>()) return;
    if (on_map && game->step_playing()) return;
    // A trailer may settle it on the map.
    if (on_map)
        if (ScreenResult settled = trailer::battle_on_map(*game, notice, dialogs)) {
            result = std::move(settled);
            return;
        }
    result = saves::battle(*game, editor_test_play ? nullptr : &keeper);
}

void App::noon_autosave() {
    if (!game || game->pause || bench::running()) return;
    if (std::optional<std::string> label = std::exchange(game->noon_label, std::nullopt))
        saves::autosave_at_noon(*game, *label);
}

}  // namespace ui
