// The frame's answers after the screen step: the front dialog shown and
// answered, then the game ends and the defeat of a fallen army.
#include <variant>

#include "rules/events/outcome.hpp"
#include "ui/app/app.hpp"
#include "ui/clock.hpp"
#include "ui/dialogs/draw.hpp"

namespace ui {

namespace {

constexpr size_t VICTORY = 16, SUMMARY = 17, WATCH = 18, SETUP = 21, CUSTOM = 22;

}  // namespace

void App::answer_dialogs(ScreenResult& result) {
    if (dialogs.empty()) return;
    dialog::Dialog& front = dialogs.front();
    if (front.not_before && clock::now() < *front.not_before) return;
    const uint8_t answer = dialog::draw_content(front, assets, game ? &*game : nullptr);
    if (answer == 4) return;
    const dialog::Dialog d = std::move(front);
    dialogs.pop_front();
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
    // The events the answers raise reach the world map's handler when it arrives.
    if (d.offer && !d.offer_question) game->finish_offer();
    else if (d.question && !d.offer_question) (void)game->answer_question(answer == 1);
    else if (d.event && !d.question) (void)game->event_window_closed();
    if (dialogs.empty()) (void)game->enter_waiting_building();
}

void App::game_ends(ScreenResult& result) {
    if (!game || result) return;
    const size_t s = screen.index();
    if (dialogs.empty() && s != SUMMARY && s != WATCH && s != SETUP && s != CUSTOM && game->script &&
        game->script->ended) {
        if (std::holds_alternative<rules::events::Victory>(*game->script->ended)) {
            if (s != VICTORY) result = victory_end();
        } else if (std::holds_alternative<rules::events::Defeat>(*game->script->ended)) {
            result = defeat_end();
        }
        if (result) return;
    }
    // One defeat dialog while the army lies fallen, however many frames it lies.
    if (!screen.is<screen::Battle>() && game->army_fallen()) {
        bool queued = false;
        for (const dialog::Dialog& d : dialogs) queued = queued || (d.defeat && !d.event);
        if (!queued) {
            dialog::Dialog d = dialog::Dialog::defeat_window(false);
            d.not_before = clock::now() + 0.25;
            dialogs.push_back(std::move(d));
        }
    }
}

}  // namespace ui
