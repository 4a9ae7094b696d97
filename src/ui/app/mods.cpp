// The game folders the App plays change at run time: a mod chosen or
// dropped, maps the hub or an import wrote, an install found after start.
// Art, install content, scenario list and mod state are replaced together
// on the main thread, so the screens always see one source.
#include <system_error>

#include "core/diag/init.hpp"
#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"
#include "services/hub/local_dir.hpp"
#include "services/hub/maps.hpp"
#include "services/hub/mods/folders.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/gfx/preload.hpp"
#include "formats/qm/install/locate.hpp"
#include "formats/qm/install/maps.hpp"
#include "formats/qm/install/install.hpp"
#include "services/hub/mods/active.hpp"
#include "services/remote_config/holiday.hpp"
#include "ui/screens/ads/promo.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/screens/main_menu/season.hpp"
#include "ui/screens/mobile/archives.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"
#include "ui/kit/base/display/display.hpp"

namespace ui {

void App::choose_mod(const std::optional<std::string>& choice) {
    if (mod_switch) {
        next_mod = choice;
        return;
    }
    if (saves_move::busy()) {
        diag::log("saves move: the start waits until the folder is read");
        return;
    }
    const auto hub = hub::local_dir();
    const auto base = qm::install::base_dir();
    if (!hub || !base) return;
    auto [tx, rx] = app::OneShot<ModBuilt>::make();
    try {
        auto sender = std::make_shared<app::OneShot<ModBuilt>::Sender>(std::move(tx));
        diag::spawn("mod-switch", [sender, hub = *hub, base = *base, choice] {
            sender->send(run_mod_builder(hub, base, choice));
        }).detach();
    } catch (const std::system_error&) {
        apply_mod(choice, run_mod_builder(*hub, *base, choice));
        lacking_switched();
        return;
    }
    mod_switch = ModSwitch{choice, std::move(rx)};
}

void App::apply_mod(const std::optional<std::string>& choice, ModBuilt built) {
    if (const auto* np = std::get_if<ModBuilt::NotPlayable>(&built.what)) {
        notice = i18n::fill(i18n::tr("Cannot play the mod: {e}."), {{"e", np->error}});
        return;
    }
    if (const auto* d = std::get_if<ModBuilt::RepairFailed>(&built.what)) {
        notice = i18n::fill(i18n::tr("The mod's files are damaged or missing (an antivirus may have removed them) "
                                     "and could not be restored: {e}."),
                            {{"e", d->error}});
        return;
    }
    auto& b = std::get<ModBuilt::Built>(built.what);
    if (b.install) adopt_install(std::move(*b.install), std::move(b.scenarios));
    refresh_mods();
    if (active_mod != choice) {
        notice = std::string(i18n::tr("The mod does not play; the base game is played."));
        return;
    }
    if (b.repaired) notice = std::string(i18n::tr("The mod's damaged or missing files were restored."));
    if (const auto hub = hub::local_dir()) {
        // Off the frame loop: pruning walks and removes whole folders.
        try {
            diag::spawn_uncounted("mod-prune", [hub = *hub] { hub::mods::keep_recent_game_folders(hub, 2); }).detach();
        } catch (const std::system_error&) {
            hub::mods::keep_recent_game_folders(*hub, 2);
        }
    }
}

void App::read_mods() {
    const auto hub = hub::local_dir();
    mods.clear();
    if (hub)
        for (auto& [id, title] : hub::mods::installed_mods(*hub)) mods.push_back({id, title.en, title.ru});
    active_mod = hub ? hub::mods::active_mod(*hub) : std::nullopt;
}

void App::refresh_mods() {
    read_mods();
    record_played_mod();
    const bool was_running = holiday::MOD_RUNNING.slot();
    const std::optional<std::string> previous = holiday::PLAYED.slot();
    holiday::set_running_mod(active_mod);
    const bool running = holiday::MOD_RUNNING.slot();
    settings::Settings& s = audio.settings;
    if (was_running && !running && s.map_holiday) {
        s.map_holiday = false;
        s.holiday_pending = false;
        s.holiday_previous.reset();
        audio.save_now();
        holiday_landing.reset();
        holiday_look = holiday::env_on();
        diag::log("holiday: another game is played; the look is off");
    } else if (!was_running && running && !s.map_holiday) {
        s.map_holiday = true;
        if (const auto year = main_menu::season_year(holiday::today(), remote_config::holiday()))
            s.holiday_asked = *year;
        s.holiday_previous = previous;
        audio.save_now();
        diag::log("holiday: the Christmas mod is played; the look is on");
    }
}

void App::reload_install() {
    qm::gfx::preload::forget_ready();
    ads::PROMO.slot().reset();
    if (auto found = qm_art::QmArt::from_env(); found && found->install()) {
        qm::install::QmInstall install = *found->install();
        std::vector<ScenarioEntry> entries = scenarios_of(&install);
        adopt_install(std::move(install), std::move(entries));
    }
    refresh_mods();
}

void App::adopt_started_install(qm::install::QmInstall install) {
    qm::gfx::preload::forget_ready();
    ads::PROMO.slot().reset();
    std::vector<ScenarioEntry> entries = scenarios_of(&install);
    adopt_install(std::move(install), std::move(entries));
    scenarios_seen = false;
    refresh_mods();
}

void App::reload_hub_maps() {
    if (active_mod) reload_install();
    refresh_mods();
    const auto hub = hub::local_dir();
    if (!hub) return;
    const auto maps = hub::maps_dir(*hub);
    std::erase_if(scenarios, [&](const ScenarioEntry& e) { return e.path.parent_path() == maps; });
    for (ScenarioEntry& e : hub_entries(art ? art->install() : nullptr)) scenarios.push_back(std::move(e));
}

void App::maps_written(const std::string& file_name, bool pick) {
    if (active_mod) reload_install();
    if (art && art->install()) {
        qm::install::QmInstall install = *art->install();
        if (auto listed = qm::install::list_maps(install.folder)) {
            install.maps = std::move(*listed);
            std::vector<ScenarioEntry> entries = scenarios_of(&install);
            adopt_install(std::move(install), std::move(entries));
        } else {
            diag::log("maps: " + listed.error().text());
            scenarios = scenarios_of(art->install());
        }
    } else {
        scenarios = scenarios_of(nullptr);
    }
    if (pick) new_game::set_pick(new_game::pick_of(file_name));
}

void App::install_poll() {
    mobile::stage_from_env();
    mobile::unpack_tick();
    if (mobile::unpacking()) return;
    const double now = clock::now();
    const bool recheck = mobile::take_recheck();
    mobile::look_for_archives(recheck, now);
    bool look = recheck;
    if (now >= mobile::NEXT_POLL.slot()) {
        mobile::NEXT_POLL.slot() = now + 5;
        // The log file may have been taken away through the Files app meanwhile.
        diag::reopen_log();
        look = look || mobile::install_listed();
    }
    if (!look) return;
    auto loaded = qm::install::QmInstall::from_env(hub::mods::folders());
    if (!loaded) {
        // "Check again" answers even when nothing changed.
        if (recheck) display::post_notice(std::string(i18n::tr("Quelmarch is still not found.")));
        return;
    }
    diag::reopen_log();
    adopt_started_install(std::move(*loaded));
}

}  // namespace ui
