// The title's background duties: the seasonal holiday look, which plays
// the Christmas mod through the "holiday-switch" worker; the English maps
// pack through the "english-maps" worker; and, on every screen, a played
// mod the hub updated is loaded again. The workers run only while the
// title shows, so a game is never disturbed by a switch.
#include <system_error>

#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"
#include "services/hub/local_dir.hpp"
#include "core/i18n/lang.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/screens/en_pack/en_pack.hpp"
#include "ui/screens/game_import/game_import.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/screens/holiday_windows/greeting.hpp"
#include "ui/screens/launch/launch.hpp"
#include "ui/screens/main_menu/season.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"

namespace ui {

namespace {

std::string mod_name(const std::optional<std::string>& mod) { return mod ? *mod : "the base game"; }

// The launch's first fetch has not answered yet.
bool launch_waiting() { return launch::STARTED && !launch::CATALOG.has(); }

}  // namespace

void App::holiday_look_chore() {
    settings::Settings& s = audio.settings;
    const bool forced = holiday::env_on();
    if (holiday_landing) {
        if (active_mod == holiday_landing) {
            diag::log("holiday: the game plays the Christmas mod " + *holiday_landing + "; the switch is done");
            holiday_landing.reset();
            s.holiday_pending = false;
            audio.save_now();
        } else if (!mod_switch && !return_to) {
            diag::log("holiday: the game did not switch to the Christmas mod " + *holiday_landing +
                      "; the switch stays pending");
            holiday_landing.reset();
        }
    }

    if (!holiday_switch) {
        const bool look = s.map_holiday || forced;
        if (look && !holiday_look) {
            holiday_look = true;
            s.holiday_pending = true;
            holiday_started = false;
            audio.save_now();
            diag::log("holiday: the look is switched on");
        } else if (!look && holiday_look) {
            holiday_look = false;
            s.holiday_pending = false;
            const std::optional<std::string> previous = std::exchange(s.holiday_previous, std::nullopt);
            audio.save_now();
            const std::optional<std::string> landing = std::exchange(holiday_landing, std::nullopt);
            if (mod_switch && landing && mod_switch->choice == landing) {
                return_to = previous;
                diag::log("holiday: the look is off while the Christmas mod loads; the game goes back to " +
                          mod_name(previous) + " when it lands");
            } else if (holiday::MOD_RUNNING.slot()) {
                diag::log("holiday: the look is off; the game goes back to " + mod_name(previous));
                choose_mod(previous);
            }
        }
        if (holiday_no_catalog && launch::catalog_in_hand()) {
            holiday_no_catalog = false;
            holiday_started = false;
            diag::log("holiday: the launch's fresh catalog came; the update check runs again");
        }
        const auto hub = hub::local_dir();
        if (holiday_look && !holiday_started && (active_mod || s.holiday_pending || forced) && install_content &&
            !game_import::busy() && !launch_waiting() && !mod_switch && !saves_move::busy() && !en_pack::RUNNING &&
            hub) {
            holiday_started = true;
            auto [tx, rx] = app::OneShot<base::Result<holiday_start::Start, std::string>>::make();
            auto sender = std::make_shared<decltype(tx)>(std::move(tx));
            try {
                diag::spawn("holiday-switch", [sender, dir = *hub, pending = s.holiday_pending || forced,
                                               played = active_mod] {
                    sender->send(holiday_start::run(dir, pending, played));
                }).detach();
                holiday_start::START_RUNNING = true;
                holiday_switch = std::move(rx);
            } catch (const std::system_error& e) {
                diag::log(std::string("holiday: the switch cannot start: ") + e.what());
            }
        }
        return;
    }

    std::optional<base::Result<holiday_start::Start, std::string>> got;
    const auto polled = holiday_switch->poll(got);
    if (polled == app::OneShot<base::Result<holiday_start::Start, std::string>>::Poll::Nothing) return;
    if (!got) {
        diag::log("holiday: the worker ended without a result; the switch waits for the next launch or turn-on");
    } else if (!*got) {
        diag::log("holiday: the Christmas mod is not ready (" + got->error() +
                  "); the switch waits for the next launch or turn-on");
    } else {
        const holiday_start::Start start = **got;
        holiday_no_catalog = start.check_waiting;
        refresh_mods();
        if (start.installed_now) diag::log("holiday: the Christmas mod " + start.mod + " is downloaded");
        if ((s.map_holiday || forced) && (s.holiday_pending || forced)) {
            bool switched = false;
            if (active_mod == start.mod && start.updated) {
                diag::log("holiday: the game plays the updated Christmas mod " + start.mod + "; it is loaded again");
                choose_mod(start.mod);
                s.holiday_pending = false;
                switched = true;
            } else if (active_mod == start.mod) {
                s.holiday_pending = false;
            } else {
                s.holiday_previous = active_mod;
                holiday_landing = start.mod;
                choose_mod(start.mod);
                switched = true;
            }
            audio.save_now();
            diag::log("holiday: the look is on (mod " + start.mod + ", switched " + (switched ? "true" : "false") +
                      ")");
            if (std::exchange(main_menu::GREETING_DUE.slot(), false)) holiday_windows::GREETING.slot() = true;
        } else if (s.holiday_pending) {
            diag::log("holiday: the switch is off since the download; the game stays as it is");
        }
    }
    holiday_switch.reset();
    holiday_start::START_RUNNING = false;
    holiday_signal::LANDED = true;
}

void App::english_maps_chore() {
    const uint8_t lang = uint8_t(i18n::lang());
    if (english_lang != lang) {
        english_lang = lang;
        if (i18n::lang() == i18n::Lang::English) english_tried = false;
    }
    if (!english_maps) {
        const bool in_hand = launch::catalog_in_hand();
        if (i18n::lang() != i18n::Lang::English || english_tried || clock::SHOT || clock::fixed::FIXED ||
            !install_content || game_import::busy() || launch_waiting() || !(launch::SETTLED || in_hand) ||
            holiday_switch || holiday_start::files_busy() || mod_switch || saves_move::busy())
            return;
        english_tried = true;
        const auto hub = hub::local_dir();
        if (!hub) return;
        if (!in_hand) {
            diag::log("english maps: no catalog this launch; tried on the next launch or switch to English");
            return;
        }
        auto [tx, rx] = app::OneShot<base::Result<bool, std::string>>::make();
        auto sender = std::make_shared<decltype(tx)>(std::move(tx));
        try {
            diag::spawn("english-maps", [sender, dir = *hub] { sender->send(en_pack::run(dir)); }).detach();
        } catch (const std::system_error& e) {
            diag::log(std::string("english maps: the worker cannot start: ") + e.what());
            return;
        }
        en_pack::RUNNING = true;
        english_maps = std::move(rx);
        return;
    }
    std::optional<base::Result<bool, std::string>> got;
    const auto polled = english_maps->poll(got);
    if (polled == app::OneShot<base::Result<bool, std::string>>::Poll::Nothing) return;
    if (!got) diag::log("english maps: the worker ended without a result");
    else if (!*got)
        diag::log("english maps: the pack could not be installed (" + got->error() +
                  "); tried again on the next launch or switch to English");
    else if (**got) scenarios = scenarios_of(art ? art->install() : nullptr);
    english_maps.reset();
    en_pack::RUNNING = false;
}

void App::updated_mods_chore() {
    for (const std::string& name : std::exchange(updated_mods, {})) {
        if (active_mod != name) continue;
        diag::log("hub: the played mod " + name + " is updated; it is loaded again");
        choose_mod(name);
    }
}

}  // namespace ui
