#include "ui/screens/launch/launch.hpp"

#include <cstdlib>
#include <system_error>

#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"
#include "services/hub/local_dir.hpp"
#include "services/hub/mods/active.hpp"

namespace ui::launch {

namespace {

void wait(std::chrono::seconds s) {
    Sleep f;
    {
        std::lock_guard lock(detail::SLEEP_LOCK);
        f = detail::SLEEP;
    }
    if (f) f(s);
    else budget::sleep_for(s);
}

int64_t wall_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Fetched fetch_from_hub(bool drop_archives) {
    const auto dir = hub::local_dir();
    if (!dir) return base::err(std::string("no folder for the hub"));
    if (drop_archives) hub::mods::drop_all_kept_archives(*dir);
    const std::unique_ptr<hub::Hub> hub = hub::open_folder(*dir);
    return hub->fetch_catalog();
}

}  // namespace

std::optional<hub::Catalog> first_catalog() {
    auto c = CATALOG.get();
    if (!c || !*c) return std::nullopt;
    return **c;
}

bool catalog_in_hand() { return first_catalog().has_value() || RETRIED.has(); }

Fetched fetch() { return fetch_from_hub(true); }

void retry(const std::string& first_error) {
    constexpr std::chrono::seconds WAITS[] = {std::chrono::seconds(10), std::chrono::seconds(60),
                                              std::chrono::seconds(300)};
    for (int n = 1; n <= 3; ++n) {
        wait(WAITS[n - 1]);
        Fetched r = fetch_from_hub(false);
        if (!r) {
            diag::log("hub catalog: retry " + std::to_string(n) + " failed: " + r.error());
            continue;
        }
        diag::log("hub catalog: the first fetch failed (" + first_error + "); retry " + std::to_string(n) +
                  " read the fresh catalog");
        RETRIED.set({std::move(*r), wall_now()});
        return;
    }
}

void start() {
    if (std::getenv("MORVEK_SNAPSHOT")) return;
    if (STARTED.exchange(true)) return;
    try {
        // Busy for the first fetch only: the retries wait minutes.
        diag::spawn_uncounted("hub-catalog", [busy = diag::Busy("hub-catalog")]() mutable {
            Fetched r = fetch();
            if (r) FETCHED_AT.set(wall_now());
            const std::optional<std::string> error = r ? std::nullopt : std::optional<std::string>(r.error());
            CATALOG.set(std::move(r));
            busy.release();
            if (error) retry(*error);
            SETTLED = true;
        }).detach();
    } catch (const std::system_error& e) {
        diag::log(std::string("hub catalog: the fetch cannot start: ") + e.what());
        SETTLED = true;
    }
}

}  // namespace ui::launch
