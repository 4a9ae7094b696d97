#include "ui/screens/holiday_start/holiday_start.hpp"

#include <cstdlib>

#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "services/hub/local_dir.hpp"
#include "core/i18n/lang.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/screens/en_pack/en_pack.hpp"
#include "ui/screens/game_import/game_import.hpp"
#include "ui/screens/launch/launch.hpp"

namespace ui::holiday_start {

std::mutex FILES_LOCK;

namespace {

std::string_view lang_code() { return i18n::lang() == i18n::Lang::Russian ? "ru" : "en"; }

void log_files_failure(const std::string& why) {
    diag::log("holiday: the files are not all there (" + why + "); they are tried again on the next launch");
}

// The launch's first catalog, else its retry's.
std::optional<std::pair<hub::Catalog, int64_t>> launch_catalog() {
    if (auto c = launch::first_catalog(); c && launch::FETCHED_AT.has())
        return std::pair{std::move(*c), *launch::FETCHED_AT.get()};
    return launch::RETRIED.get();
}

}  // namespace

std::string dated(std::optional<int64_t> seconds) {
    if (!seconds || *seconds < 0) return "?";
    return "unix " + std::to_string(*seconds);
}

base::Result<size_t, std::string> install_files(hub::Hub& hub, const hub::HolidayRef& entry) {
    std::lock_guard lock(FILES_LOCK);
    return hub.install_holiday(entry);
}

base::Result<Start, std::string> run_with(hub::Hub& hub, bool wanted, const std::optional<std::string>& running_mod) {
    std::optional<hub::Catalog> catalog;
    std::optional<int64_t> fetched;
    if (auto l = launch_catalog()) {
        catalog = std::move(l->first);
        fetched = l->second;
    } else {
        catalog = hub.cached_catalog();
    }
    if (!catalog) return base::err(std::string("the hub cannot be read and no catalog is cached"));
    if (!catalog->holiday || !catalog->holiday->mod || catalog->holiday->mod->empty())
        return base::err(std::string("the hub names no Christmas mod"));
    Start s{*catalog->holiday->mod};
    const std::string& id = s.mod;
    const bool was_installed = hub.installed(id);
    if (!wanted && !was_installed) return s;
    if (!was_installed) {
        auto r = hub.install(id, lang_code());
        if (!r) return base::err(std::move(r).error());
        s.installed_now = true;
    }
    if (was_installed && (wanted || running_mod == id)) {
        if (!fetched) {
            diag::log("holiday: the update check of the Christmas mod " + id +
                      " waits: only the cached catalog (saved " + dated(hub.cache_time()) + ") is here");
            s.check_waiting = true;
        } else {
            diag::log("holiday: the update check of the Christmas mod " + id + " uses the fresh catalog (fetched " +
                      dated(fetched) + ")");
            if (hub.update_available(id, *catalog, lang_code())) {
                if (auto r = hub.install(id, lang_code())) {
                    diag::log("holiday: the Christmas mod " + id + " differs from the catalog; it is downloaded again");
                    s.updated = true;
                } else {
                    diag::log("holiday: the Christmas mod " + id + " could not be updated (" + r.error() +
                              "); the installed copy stays");
                }
            } else {
                diag::log("holiday: the Christmas mod " + id + " has the catalog's files; nothing is downloaded");
            }
        }
    }
    if (wanted && fetched)
        if (auto r = install_files(hub, *catalog->holiday); !r) log_files_failure(r.error());
    return s;
}

base::Result<Start, std::string> run(const std::filesystem::path& hub_dir, bool wanted,
                                     const std::optional<std::string>& running_mod) {
    const std::unique_ptr<hub::Hub> hub = hub::open_folder(hub_dir);
    return run_with(*hub, wanted, running_mod);
}

Files start_files(const hub::HolidayRef& entry, std::shared_ptr<hub::Hub> hub) {
    if (!hub) {
        const auto dir = hub::local_dir();
        if (!dir) return Done{};
        hub = hub::open_folder(*dir);
    }
    auto promise = std::make_shared<std::promise<base::Result<size_t, std::string>>>();
    Running running{nullptr, promise->get_future().share()};
    try {
        running.thread = std::make_shared<diag::Thread>(
            diag::spawn("holiday-files", [hub, entry, promise] { promise->set_value(install_files(*hub, entry)); }));
    } catch (const std::system_error& e) {
        diag::log(std::string("holiday: the files cannot start: ") + e.what());
        return Done{};
    }
    return running;
}

void files_tick(bool offer_due, bool allowed) {
    Files state = std::exchange(FILES.slot(), Files(NotStarted{}));
    if (auto* r = std::get_if<Running>(&state)) {
        if (!budget::landed(r->result)) {
            FILES.slot() = std::move(state);
            return;
        }
        try {
            const auto& got = r->result.get();
            if (got && *got > 0)
                diag::log("holiday: " + std::to_string(*got) + " file(s) of the look are updated from the catalog");
            if (!got) log_files_failure(got.error());
        } catch (const std::future_error&) {
            // The thread ended without a result: the job is over all the same.
        }
        r->thread->join();
        holiday_signal::LANDED = true;
        FILES.slot() = Done{};
        return;
    }
    // Not beside the English maps' download: one hub job at a time.
    if (std::holds_alternative<NotStarted>(state) && allowed && !offer_due && holiday::ON.slot() && !en_pack::RUNNING) {
        std::optional<hub::Catalog> catalog;
        if (auto l = launch_catalog()) catalog = std::move(l->first);
        if (!catalog) {
            if (launch::SETTLED) {
                diag::log("holiday: no catalog this launch; the look's files are tried on the next launch");
                FILES.slot() = Done{};
            }
            return;
        }
        FILES.slot() = catalog->holiday ? start_files(*catalog->holiday) : Files(Done{});
        return;
    }
    FILES.slot() = std::move(state);
}

bool files_busy() { return std::holds_alternative<Running>(FILES.slot()); }

std::optional<std::string_view> loader_label() {
    if (clock::SHOT.load() || clock::fixed::FIXED.load()) {
        static const std::string loader = [] {
            const char* v = std::getenv("MORVEK_LOADER");
            return std::string(v ? v : "");
        }();
        if (loader == "holiday") return "New Year's files…";
        if (loader == "catalog") return "Loading…";
        return std::nullopt;
    }
    // The import holds the look's files back; the loader says what it waits for.
    if (holiday::ON.slot() && game_import::busy()) return "Loading the game";
    if (START_RUNNING || files_busy()) return "New Year's files…";
    // The first attempt only: the later ones wait minutes between them.
    if (launch::STARTED && !launch::SETTLED && !launch::CATALOG.has()) return "Loading…";
    if (en_pack::RUNNING) return "English maps…";
    return std::nullopt;
}

}  // namespace ui::holiday_start
