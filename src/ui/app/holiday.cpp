// The holiday look's switching, run while the title is shown so that a mod
// switch never disturbs a game: once a season the look turns itself on, a
// "holiday-switch" worker makes sure the hub's Christmas mod is installed
// and current, and its result switches the game to that mod (or back).
#include <string>

#include "diag/log.hpp"
#include "diag/thread.hpp"
#include "hub/local_dir.hpp"
#include "ui/app/app.hpp"
#include "ui/holiday/holiday.hpp"
#include "ui/holiday_windows/greeting.hpp"
#include "ui/launch/launch.hpp"
#include "ui/main_menu/season.hpp"
#include "ui/saves_move/saves_move.hpp"

namespace ui {

namespace {

using Outcome = base::Result<holiday_start::Start, std::string>;

std::string mod_name(const std::optional<std::string>& mod) { return mod ? *mod : std::string("the base game"); }

const char* flag(bool v) { return v ? "true" : "false"; }

// The worker on its own thread; none when it cannot start.
std::optional<app::OneShot<Outcome>> start_worker(const std::filesystem::path& hub_dir, bool wanted,
                                                  const std::optional<std::string>& played) {
    auto [tx, rx] = app::OneShot<Outcome>::make();
    try {
        diag::spawn("holiday-switch", [tx = std::move(tx), hub_dir, wanted, played]() mutable {
            tx.send(holiday_start::run(hub_dir, wanted, played));
        }).detach();
    } catch (const std::system_error& e) {
        diag::log(std::string("holiday: the switch cannot start: ") + e.what());
        return std::nullopt;
    }
    return std::move(rx);
}

}  // namespace

void App::holiday_chore() {
    HolidaySwitch& h = holiday_switch;
    audio::Settings& s = audio.settings;
    const bool forced = holiday::env_on();

    // A switch to the Christmas mod that was asked for lands, or never will.
    if (h.expected) {
        if (active_mod == h.expected) {
            diag::log("holiday: the game plays the Christmas mod " + *h.expected + "; the switch is done");
            h.expected.reset();
            s.holiday_pending = false;
            audio.save_now();
        } else if (!mod_switch && !h.return_to) {
            diag::log("holiday: the game did not switch to the Christmas mod " + *h.expected +
                      "; the switch stays pending");
            h.expected.reset();
        }
    }

    if (!h.rx) {
        if (main_menu::season_tick(s)) audio.save_now();
        const bool look = s.map_holiday || forced;
        if (look && !h.seen_on) {
            h.seen_on = true;
            s.holiday_pending = true;
            h.started = false;
            audio.save_now();
            diag::log("holiday: the look is switched on");
        } else if (!look && h.seen_on) {
            h.seen_on = false;
            s.holiday_pending = false;
            const std::optional<std::string> previous = std::exchange(s.holiday_previous, std::nullopt);
            audio.save_now();
            h.expected.reset();
            if (mod_switch && h.mod && mod_switch->name == *h.mod) {
                h.return_to = previous;
                diag::log("holiday: the look is off while the Christmas mod loads; the game goes back to " +
                          mod_name(previous) + " when it lands");
            } else if (holiday::MOD_RUNNING.slot()) {
                diag::log("holiday: the look is off; the game goes back to " + mod_name(previous));
                choose_mod(previous);
            }
        }
        if (h.no_catalog && (launch::CATALOG.slot() || launch::RETRIED.slot())) {
            h.started = false;
            h.no_catalog = false;
            diag::log("holiday: the launch's fresh catalog came; the update check runs again");
        }
        // The program has no game import or English-maps job of its own yet,
        // so neither holds the switch back.
        const bool fetch_waiting = launch::STARTED.slot() && !launch::CATALOG.slot() && !launch::SETTLED.slot();
        if (look && !h.started && (active_mod || s.holiday_pending || forced) && install_content && !fetch_waiting &&
            !mod_switch && !saves_move::busy()) {
            if (const std::optional<std::filesystem::path> dir = hub::local_dir()) {
                h.started = true;
                h.rx = start_worker(*dir, s.holiday_pending || forced, active_mod);
                holiday_start::START_RUNNING = h.rx.has_value();
            }
        }
        return;
    }

    std::optional<Outcome> got;
    const auto poll = h.rx->poll(got);
    if (poll == app::OneShot<Outcome>::Poll::Nothing) return;
    h.rx.reset();
    holiday_start::START_RUNNING = false;
    holiday_start::LANDED = true;
    if (!got) {
        diag::log("holiday: the worker ended without a result; the switch waits for the next launch or turn-on");
        return;
    }
    if (!*got) {
        diag::log("holiday: the Christmas mod is not ready (" + got->error() +
                  "); the switch waits for the next launch or turn-on");
        return;
    }
    const holiday_start::Start& start = **got;
    h.no_catalog = start.check_waiting;
    h.mod = start.mod;
    refresh_mods();
    if (start.installed_now) diag::log("holiday: the Christmas mod " + start.mod + " is downloaded");
    const bool look = s.map_holiday || forced;
    const bool pending = s.holiday_pending || forced;
    if (look && pending) {
        bool switched = false;
        if (active_mod == start.mod) {
            if (start.updated) {
                diag::log("holiday: the game plays the updated Christmas mod " + start.mod + "; it is loaded again");
                choose_mod(start.mod);
                switched = true;
            }
            s.holiday_pending = false;
        } else {
            s.holiday_previous = active_mod;
            h.expected = start.mod;
            choose_mod(start.mod);
            switched = true;
        }
        audio.save_now();
        diag::log("holiday: the look is on (mod " + start.mod + ", switched " + flag(switched) + ")");
        if (std::exchange(main_menu::GREETING_DUE.slot(), false)) holiday_windows::GREETING.slot() = true;
    } else if (s.holiday_pending) {
        diag::log("holiday: the switch is off since the download; the game stays as it is");
    }
}

}  // namespace ui
