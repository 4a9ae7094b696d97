#include "services/telemetry/hub.hpp"

#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include "core/diag/init.hpp"
#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/diag/thread.hpp"
#include "services/hub/local_dir.hpp"
#include "services/hub/mods/folders.hpp"
#include "core/i18n/lang.hpp"
#include "core/platform/folders.hpp"
#include "game/rules/save/folders.hpp"
#include "services/telemetry/crash.hpp"
#include "services/telemetry/files.hpp"
#include "services/telemetry/native.hpp"
#include "services/telemetry/sanitize.hpp"
#include "services/telemetry/transport.hpp"
#include "services/telemetry/worker.hpp"
#include "services/wire/analytics/records.hpp"
#include "services/wire/ids.hpp"

namespace telemetry {

namespace fs = std::filesystem;

namespace {

std::mutex CONTEXT_MUTEX;
std::optional<std::string> CONTEXT;

std::mutex SCRUB_MUTEX;
std::optional<fs::path> SCRUB_FOLDER;

std::atomic<bool> CRASH_CHECKED{false};

Refused invalid(std::string text) { return Refused{Refused::Invalid{std::move(text)}}; }

template <class R>
Queued<std::string> checked_json(const R& rec) {
    if (auto ok = validate(rec); !ok) return base::err(invalid(ok.error().text()));
    return wire::to_json(rec);
}

}  // namespace

std::string platform_text() {
    struct utsname u {};
    std::string os = "linux", arch = "x86_64";
    if (::uname(&u) == 0) {
        os = u.sysname;
        arch = u.machine;
        std::transform(os.begin(), os.end(), os.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    }
    return os + " " + arch + " " + std::to_string(sizeof(void*) * 8);
}

std::string Refused::debug() const {
    return std::visit(
        [](const auto& w) -> std::string {
            using W = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<W, NoConsent>) return "NoConsent";
            else if constexpr (std::is_same_v<W, Invalid>) return "Invalid(" + diag::escaped(w.text) + ")";
            else if constexpr (std::is_same_v<W, Queue>) return "Queue(" + w.error.debug() + ")";
            else return "BattleCap";
        },
        what);
}

std::uint64_t mix(std::uint64_t x) {
    std::uint64_t z = x + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

base::Result<std::shared_ptr<Hub>, std::string> Hub::open(const fs::path& folder, std::uint64_t limit) {
    if (auto made = files::make_private_dir(folder); !made) return base::err(made.error());
    auto q = queue::Queue::open(folder / "queue", limit);
    if (!q) return base::err(q.error());
    std::shared_ptr<Hub> h(new Hub(folder, std::move(q).value()));
    if (state::load(folder).consent != Consent::Yes) h->queue_.purge_consent();
    return h;
}

void Hub::save_logged(const state::State& s) {
    if (auto r = state::save(folder_, s); !r) diag::log("telemetry: the state is not saved: " + r.error());
}

Consent Hub::consent() {
    return with_state([](state::State& s) { return s.consent; });
}

Consent Hub::consent_now() const { return state::load(folder_).consent; }

void Hub::set_consent(Consent c, std::string_view version) {
    with_state([&](state::State& s) {
        s.consent = c;
        s.asked_version = std::string(version);
    });
    if (c != Consent::Yes) {
        std::lock_guard lock(queue_mutex_);
        queue_.purge_consent();
    }
}

std::string Hub::install_id() {
    return with_state([](state::State& s) {
        if (!s.install_id) s.install_id = state::new_install_id();
        return *s.install_id;
    });
}

std::string Hub::new_install_id() {
    {
        std::lock_guard lock(queue_mutex_);
        queue_.purge_consent();
    }
    with_state([](state::State& s) {
        s.install_id = state::new_install_id();
        s.last_ping_day.reset();
    });
    return install_id();
}

Queued<std::string> Hub::delete_my_data() {
    const std::string old = install_id();
    {
        std::lock_guard lock(queue_mutex_);
        queue_.purge_all();
    }
    auto id = wire::ids::InstallId::parse(old);
    if (!id) return base::err(invalid(id.error().text()));
    auto json = checked_json(wire::analytics::InstallDelete{1, old});
    if (!json) return base::err(json.error());
    auto q =
        enqueue_bytes("/v1/install/delete", queue::Class::Always, *json, std::nullopt, std::nullopt, std::nullopt, 0);
    if (!q) return base::err(q.error());
    with_state([](state::State& s) {
        s.install_id = state::new_install_id();
        s.last_ping_day.reset();
        s.crash_ids.clear();
    });
    return old;
}

Queued<bool> Hub::ping_if_due(std::uint64_t day, std::string_view game, std::string_view lang) {
    // Nothing but the delete request goes before a yes: no ping, no id.
    std::optional<std::string> id = with_state([&](state::State& s) -> std::optional<std::string> {
        if (s.consent != Consent::Yes || s.last_ping_day == day) return std::nullopt;
        if (!s.install_id) s.install_id = state::new_install_id();
        s.last_ping_day = day;
        return s.install_id;
    });
    if (!id) return false;
    if (auto ok = wire::ids::InstallId::parse(*id); !ok) return base::err(invalid(ok.error().text()));
    wire::analytics::Ping ping{1,
                               *id,
                               std::string(VERSION),
                               platform_text(),
                               std::string(game),
                               std::string(lang),
                               static_cast<std::int64_t>(day)};
    auto json = checked_json(ping);
    if (!json) return base::err(json.error());
    auto q = enqueue_bytes("/v1/ping", queue::Class::Consent, *json, std::nullopt, std::nullopt, std::nullopt, 0);
    if (!q) return base::err(q.error());
    return true;
}

Queued<base::Unit> Hub::link_out(std::string_view link, std::string_view from, std::uint64_t day) {
    if (consent() != Consent::Yes) return base::err(Refused{Refused::NoConsent{}});
    const bool first = with_state([&](state::State& s) {
        auto at = std::lower_bound(s.links_out.begin(), s.links_out.end(), link);
        if (at != s.links_out.end() && *at == link) return false;
        s.links_out.insert(at, std::string(link));
        return true;
    });
    auto json = checked_json(
        wire::analytics::LinkOut{std::string(link), std::string(from), first, static_cast<std::int64_t>(day)});
    if (!json) return base::err(json.error());
    auto q = enqueue_bytes("/v1/out", queue::Class::Consent, *json, std::nullopt, std::nullopt, std::nullopt, 0);
    if (!q) return base::err(q.error());
    return base::Unit{};
}

void Hub::remember_crash_id(std::string_view token, std::string_view id) {
    with_state([&](state::State& s) { s.crash_ids[std::string(token)] = std::string(id); });
    wake.store(true, std::memory_order_release);
}

std::map<std::string, std::string> Hub::crash_ids() {
    return with_state([](state::State& s) { return s.crash_ids; });
}

std::uint64_t Hub::battle_offset(std::uint64_t slot, std::uint64_t key) {
    return with_state([&](state::State& s) {
        if (s.battle_offset && s.battle_offset->slot == slot) return s.battle_offset->secs;
        const std::uint64_t secs = mix(mix(slot) ^ key) % 901;
        s.battle_offset = state::SlotOffset{slot, secs};
        return secs;
    });
}

Queued<std::uint64_t> Hub::enqueue_bytes(std::string_view path, queue::Class klass, std::string_view body,
                                         std::optional<record::Value> header, std::optional<std::string> token,
                                         std::optional<std::string> after, std::uint64_t not_before) {
    if (klass == queue::Class::Consent && consent() != Consent::Yes) return base::err(Refused{Refused::NoConsent{}});
    queue::Meta m;
    m.path = std::string(path);
    m.klass = klass;
    m.header = std::move(header);
    m.token = std::move(token);
    m.after = std::move(after);
    // Past the year 2100 is no time: the services refuse it too.
    m.not_before = std::min<std::uint64_t>(not_before, 4102444800ull);
    base::Result<std::uint64_t, queue::PushError> r = std::uint64_t{0};
    {
        std::lock_guard lock(queue_mutex_);
        r = queue_.push(std::move(m), body);
    }
    if (!r) return base::err(Refused{Refused::Queue{r.error()}});
    wake.store(true, std::memory_order_release);
    return *r;
}

Hub* hub() { return detail::HUB_RAW.load(std::memory_order_acquire); }

std::optional<fs::path> scrub_folder() {
    std::lock_guard lock(SCRUB_MUTEX);
    return SCRUB_FOLDER;
}

void start(std::optional<fs::path> qm_folder) {
    if (!active()) return;
    const auto app = platform::app_dir();
    if (!app) return;
    const fs::path folder = *app / "telemetry";
    auto h = Hub::open(folder, QUEUE_LIMIT);
    if (!h) {
        diag::log("telemetry: the queue is not opened: " + h.error());
        return;
    }
    {
        std::lock_guard lock(SCRUB_MUTEX);
        if (!SCRUB_FOLDER) SCRUB_FOLDER = std::move(qm_folder);
    }
    std::shared_ptr<Hub> shared = std::move(h).value();
    {
        std::lock_guard lock(detail::HUB_MUTEX);
        if (detail::HUB) return;
        detail::HUB = shared;
        detail::HUB_RAW.store(detail::HUB.get(), std::memory_order_release);
    }
    native::arm((folder / crash::PENDING_FILE).string());
    // A sender that cannot start leaves the front in place: items are
    // queued and a later run sends them.
    try {
        diag::spawn_uncounted("telemetry", [shared] {
            transport::Live live;
            worker::run(
                *shared, live, [] { return worker::bases(); }, [] { return now_secs(); });
        }).detach();
    } catch (const std::system_error& e) {
        diag::log(std::string("telemetry: the sender does not start: ") + e.what());
    }
}

void install_loaded(bool consider_mods) {
    std::string game = "qm";
    if (consider_mods) {
        if (auto dir = ::hub::local_dir())
            if (auto mod = ::hub::mods::active_mod(*dir)) game = *mod;
    }
    set_context(game, i18n::lang() == i18n::Lang::Russian ? "ru" : "en");
}

void set_context(std::string_view game, std::string_view language) {
    {
        std::lock_guard lock(CONTEXT_MUTEX);
        CONTEXT = std::string(game);
    }
    Hub* h = hub();
    if (!h) return;
    if (auto r = h->ping_if_due(now_secs() / 86400, game, language); !r)
        diag::log("telemetry: no ping: " + r.error().debug());
    if (CRASH_CHECKED.exchange(true)) return;
    std::optional<fs::path> previous_log;
    if (auto log = diag::log_path()) previous_log = log->parent_path() / "morvek.previous.log";
    const auto saves = rules::save::games_dir();
    const sanitize::Paths paths = sanitize::Paths::of_run(scrub_folder());
    std::optional<fs::path> newest;
    if (saves) newest = crash::newest_save(*saves);
    (void)crash::collect(*h, previous_log, paths, game, {}, newest);
}

void ping_now() {
    Hub* h = hub();
    if (!h) return;
    if (auto r = h->ping_if_due(now_secs() / 86400, game_id(), i18n::lang() == i18n::Lang::Russian ? "ru" : "en"); !r)
        diag::log("telemetry: no ping: " + r.error().debug());
}

std::string game_id() {
    std::lock_guard lock(CONTEXT_MUTEX);
    return CONTEXT.value_or("qm");
}

std::uint64_t now_secs() {
    const auto s =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return s < 0 ? 0 : static_cast<std::uint64_t>(s);
}

}  // namespace telemetry
