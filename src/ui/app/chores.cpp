// One frame of the App: the map-freeze request, the analytics, the
// performance test's Escape, the safe insets, the chores that poll the
// background jobs and apply their results, then the frame's content.
#include <filesystem>
#include <system_error>

#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "services/hub/hub.hpp"
#include "services/hub/local_dir.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/screens/ads/promo.hpp"
#include "ui/kit/reports/analytics/analytics.hpp"
#include "ui/screens/options/push.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/sound/audio/audio.hpp"
#include "ui/map/map_freeze/map_freeze.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/base/settings/settings_file.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/app/bench_host.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/screens/game_import/game_import.hpp"
#include "ui/screens/holiday_start/holiday_start.hpp"
#include "ui/screens/main_menu/season.hpp"
#include "ui/screens/mobile/insets.hpp"
#include "ui/kit/text/qm_font/face.hpp"

namespace ui {

namespace {

// The mod switch's result: a built mod is applied; a switch that ended
// without one leaves the base game playing with a notice. Then the save
// that waited for the switch loads, and a queued choice runs.
void mod_switch_chore(App& app) {
    if (app.mod_switch) {
        std::optional<ModBuilt> built;
        const auto got = app.mod_switch->rx.poll(built);
        if (got != app::OneShot<ModBuilt>::Poll::Nothing) {
            const std::optional<std::string> choice = std::move(app.mod_switch->choice);
            app.mod_switch.reset();
            if (built) {
                app.apply_mod(choice, std::move(*built));
            } else {
                app.refresh_mods();
                app.notice = std::string(i18n::tr("The mod does not play; the base game is played."));
            }
            app.lacking_switched();
            // The holiday look went off while its mod loaded: back to the
            // mod played before, unless the player chose another meanwhile.
            if (auto back = std::exchange(app.return_to, std::nullopt); back && !app.next_mod)
                app.next_mod = std::move(*back);
        }
    }
    if (app.mod_switch || !app.next_mod) return;
    const std::optional<std::string> next = std::move(*app.next_mod);
    app.next_mod.reset();
    // A choice of what already plays starts no switch.
    if (next != app.active_mod) app.choose_mod(next);
}

// The hub maps' repair report waits while the new-game screens show.
void hub_report_chore(App& app) {
    if (app.hub_repair) {
        std::optional<App::HubReport> report;
        const auto got = app.hub_repair->poll(report);
        if (got != app::OneShot<App::HubReport>::Poll::Nothing) {
            app.hub_repair.reset();
            if (report) app.hub_report = std::move(report);
        }
    }
    if (!app.hub_report) return;
    if (app.screen.is<screen::ScenarioSelect>() || app.screen.is<screen::TutorialOffer>() ||
        app.screen.is<screen::ClassSelect>())
        return;
    const App::HubReport report = std::move(*app.hub_report);
    app.hub_report.reset();
    if (report.restored) {
        app.reload_hub_maps();
        app.notice = std::string(i18n::tr("The hub's damaged or missing maps were restored."));
    }
    if (report.error)
        app.notice = i18n::fill(i18n::tr("A hub map is damaged or missing and could not be restored: {e}."),
                                {{"e", *report.error}});
}

}  // namespace

void App::start_hub_maps() {
    const auto dir = hub::local_dir();
    // A hub folder not made yet has nothing to repair.
    std::error_code ec;
    if (!dir || !std::filesystem::is_directory(*dir, ec)) return;
    auto [tx, rx] = app::OneShot<HubReport>::make();
    auto sender = std::make_shared<app::OneShot<HubReport>::Sender>(std::move(tx));
    try {
        diag::spawn("hub-maps", [sender, dir = *dir] {
            const hub::MapRepair r = hub::Hub(hub::Source::from_env(), dir).repair_maps();
            HubReport report;
            report.restored = !r.repaired.empty();
            if (!r.failed.empty()) report.error = r.failed.front();
            sender->send(std::move(report));
        }).detach();
    } catch (const std::system_error&) {
        return;
    }
    hub_repair = std::move(rx);
}

void App::frame() {
    BenchHost bench_host(*this);
    // 1. A frozen map no window showed last frame is let go.
    if (shell::Shell* sh = shell::active()) map_freeze::begin_frame(sh->gpu());
    // 2.
    analytics::frame({screen_name(screen), dialogs.size(), game ? &*game : nullptr, &audio.settings,
                      audio.settings.max_ai                  ? "max"
                      : main_menu::expert_ai(audio.settings) ? "improved"
                                                             : "original"});
    // 3. Escape that cancelled the performance test ends the frame.
    if (bench::handle_escape(bench_host)) return;
    // 4.
    mobile::refresh_safe_insets();

    // 5. The chores, timed for the frame probe. 1: the saves move of an older release is offered from the title.
    frame_probe::Scoped poll(frame_probe::Stage::hub_poll);
    const bool install = art && art->install();
    if (screen.is<screen::MainMenu>()) saves_move::offer_if_due(install);
    // 2.
    settings::flush_deferred();
    saves_move::tick();
    if (std::exchange(saves_move::FINISHED.slot(), false)) reload_hub_maps();
    // 3. An install copied in while none is loaded, looked for only where
    // adopting it changes nothing under the player.
    if (!install_content && (screen.is<screen::MainMenu>() || screen.is<screen::ScenarioSelect>())) install_poll();
    // 4. The unattended performance test's trigger file; the promotion syncs.
    bench_autorun::tick(bench_host, bench_host.seen());
    ads::sync_tick();
    // 5. Holiday files.
    holiday_start::files_tick(main_menu::season_due(audio.settings, holiday::today(), remote_config::holiday()),
                              install_content != nullptr && !game_import::busy());
    if (holiday::GENERATION.slot() != holiday_generation) {
        holiday_generation = holiday::GENERATION.slot();
        diag::log("holiday: the game or the look changed (generation " + std::to_string(holiday_generation) + ", on " +
                  (holiday::on() ? "true" : "false") + ")");
    }
    // 6.
    mod_switch_chore(*this);
    // 7. The missing-mod offer of a save that failed to load.
    lacking_step();
    // 8.
    hub_report_chore(*this);
    poll.stop();

    // 6, 7.
    bench::before_frame(bench_host);
    const bool tool = screen.is<screen::Editor>();
    const bool before = std::exchange(qm_font::NATIVE_METRICS.slot(), !tool ? true : qm_font::NATIVE_METRICS.slot());
    frame_content();
    qm_font::NATIVE_METRICS.slot() = before;
}

}  // namespace ui
