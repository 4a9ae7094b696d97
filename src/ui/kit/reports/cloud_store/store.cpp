#include "ui/kit/reports/cloud_store/store.hpp"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "services/cloud/account.hpp"
#include "core/digest/fnv1a.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/hub.hpp"
#include "services/hub/local_dir.hpp"
#include "services/hub/mods/folders.hpp"
#include "core/platform/write_file.hpp"
#include "services/remote_config/config.hpp"
#include "game/rules/marks/records.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/listing.hpp"
#include "services/telemetry/hub.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/reports/cloud_store/bench.hpp"
#include "ui/kit/reports/cloud_store/folder.hpp"
#include "ui/kit/reports/cloud_store/side.hpp"
#include "ui/kit/reports/cloud_store/synced.hpp"
#include "ui/kit/text/language/settings.hpp"

namespace ui::cloud_store {

namespace fs = std::filesystem;
using cloud::sync::LocalSave;
using wire::cloud::SaveKind;

namespace {

std::mutex& offer_lock() {
    static std::mutex m;
    return m;
}
std::optional<wire::cloud::HubList>& offer() {
    static std::optional<wire::cloud::HubList> o;
    return o;
}

std::uint64_t now() {
    const double t = telemetry::now_secs();
    return t > 0 ? std::uint64_t(t) : 0;
}

std::uint64_t mtime_of(const std::optional<fs::path>& p) {
    struct stat st {};
    if (!p || ::stat(p->c_str(), &st) != 0 || st.st_mtime < 0) return 0;
    return std::uint64_t(st.st_mtime);
}

// Whether `p` lies inside `root`, part by part (never a text prefix).
bool inside(const fs::path& root, const fs::path& p) {
    auto r = root.begin(), q = p.begin();
    for (; r != root.end(); ++r, ++q)
        if (q == p.end() || *r != *q) return false;
    return q != p.end();
}

std::string map_key(const rules::save::ScenarioRef& s) {
    if (std::holds_alternative<rules::save::DemoRef>(s)) return "demo";
    if (const auto* m = std::get_if<rules::save::MapRef>(&s)) return rules::save::map_slot_key_of_file(m->file);
    const auto& p = std::get<rules::save::PackRef>(s);
    return rules::save::map_slot_key_of_file(p.id + "/" + p.map);
}

LocalSave local_save(const fs::path& path, const rules::save::SaveMeta& meta, SaveKind kind, bool pinned,
                     const std::string& game) {
    const Side side = side_of(path);
    LocalSave s;
    s.path = path.string();
    s.game = game;
    s.map = map_key(meta.scenario);
    s.name = meta.name.empty() ? side.title : meta.name;
    s.device = side.device;
    s.saved_at = meta.saved_at;
    s.pinned = pinned;
    s.kind = kind;
    return s;
}

std::string game_now() {
    if (auto hub = hub::local_dir()) {
        std::error_code ec;
        if (fs::is_directory(*hub, ec))
            if (auto mod = hub::mods::active_mod(*hub)) return *mod;
    }
    return "qm";
}

}  // namespace

std::string pulled_name(std::string_view bytes, std::uint64_t n) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest::fnv1a(bytes)));
    return "cloud-" + std::string(hex) + (n ? "-" + std::to_string(n) : std::string()) + ".mvsave";
}

std::string Store::device_id() {
    auto dir = cloud_dir();
    if (!dir) return {};
    auto id = cloud::account::device_id(*dir);
    return id ? std::move(id).value() : std::string();
}

std::string Store::device() { return std::string(DEVICE); }

std::int64_t Store::offset_secs() {
    const std::time_t t = std::time_t(now());
    std::tm tm{};
    if (!::localtime_r(&t, &tm)) return 0;
    return tm.tm_gmtoff;
}

std::uint64_t Store::saves_per_device() { return remote_config::cloud_saves_per_device(); }

std::vector<LocalSave> Store::saves() { return known_saves().value_or(std::vector<LocalSave>{}); }

std::optional<std::vector<LocalSave>> Store::known_saves() {
    const std::optional<fs::path> games = rules::save::games_dir();
    if (!games) return std::nullopt;
    const fs::path manual = *games / "manual";
    // A manual folder that is missing or does not list is not "no saves":
    // the install may not be known yet, or the folder is out of reach.
    std::error_code ec;
    fs::directory_iterator probe(manual, ec);
    if (ec) return std::nullopt;
    const std::string game = game_now();
    std::vector<LocalSave> out;
    for (const rules::save::SaveEntry& e : rules::save::list(*games, rules::save::SaveKind::Manual))
        out.push_back(local_save(e.path, e.meta, e.meta.name == "Quick save" ? SaveKind::Quick : SaveKind::Manual,
                                 e.pinned, game));
    const fs::path session = rules::save::session_path(*games);
    if (fs::is_regular_file(session, ec))
        if (auto meta = rules::save::read_meta(session))
            out.push_back(local_save(session, *meta, SaveKind::Session, false, game));
    return out;
}

std::optional<std::string> Store::read(const std::string& path) {
    const std::optional<fs::path> games = rules::save::games_dir();
    if (!games) return std::nullopt;
    const fs::path p(path);
    if (p.extension() != ".mvsave") return std::nullopt;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec || !fs::is_regular_file(st)) return std::nullopt;
    const fs::path root = fs::canonical(*games, ec);
    if (ec) return std::nullopt;
    const fs::path real = fs::canonical(p, ec);
    if (ec || !inside(root, real)) return std::nullopt;
    return read_capped(real, READ_CAP);
}

std::optional<std::pair<std::uint64_t, std::int64_t>> Store::stamp(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return std::make_pair(std::uint64_t(st.st_size), std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
}

base::Result<std::string, std::string> Store::store(const LocalSave& save, const std::string& bytes) {
    const std::optional<fs::path> manual = rules::save::manual_dir();
    if (!manual) return base::err(std::string("no save folder"));
    // Private to the player (0700), as the cloud's own folders are.
    if (!private_folder(*manual)) return base::err("cannot make " + manual->string());
    std::error_code ec;
    const std::string side = record::to_text(Side{save.device, save.name});
    for (std::uint64_t n = 0;; ++n) {
        const fs::path path = *manual / pulled_name(bytes, n);
        if (fs::exists(fs::symlink_status(path, ec)) || fs::exists(fs::symlink_status(side_path(path), ec))) continue;
        // The side file first, so no pulled save is ever seen without it;
        // neither write replaces a file another writer put there meanwhile.
        auto s = platform::put_new_file(side_path(path), side, 0600);
        if (!s) {
            if (s.error().code == std::errc::file_exists) continue;
            return base::err(s.error().text);
        }
        auto w = platform::put_new_file(path, bytes, 0600);
        if (!w) {
            fs::remove(side_path(path), ec);
            if (w.error().code == std::errc::file_exists) continue;
            return base::err(w.error().text);
        }
        return path.string();
    }
}

wire::cloud::Marks Store::marks() {
    const rules::marks::Records records = rules::marks::Records::load();
    wire::cloud::Marks out;
    out.schema = 1;
    out.updated_at = mtime_of(rules::marks::Records::path());
    for (const auto& [key, r] : records.maps)
        out.maps[key] = wire::cloud::MarkRecord{r.mark.level, r.date, record::to_value(r.mark)};
    return out;
}

void Store::set_marks(const wire::cloud::Marks& marks) {
    rules::marks::update_file([&](rules::marks::Records& records) {
        for (const auto& [key, m] : marks.maps) {
            auto mark = record::from_value<rules::marks::RunMark>(m.mark);
            if (!mark) continue;
            // The record's level is what the merge judged by.
            mark->level = m.level;
            (void)records.put_key(key, rules::marks::Record{std::move(mark).value(), m.date});
        }
        return true;
    });
}

wire::cloud::SyncedSettings Store::settings() {
    const std::uint64_t t = now();
    const std::optional<fs::path> dir = cloud_dir();
    SyncState state = dir ? SyncState::load(*dir) : SyncState{};
    const settings::Settings a = settings::Settings::load();
    const language::Settings l = language::Settings::load();
    wire::cloud::SyncedSettings out = cloud_store::stamp(synced_values(a, l.language), state, t);
    if (dir) state.save(*dir);
    return out;
}

void Store::set_settings(const wire::cloud::SyncedSettings& settings) {
    settings::Settings a = settings::Settings::load();
    language::Settings l = language::Settings::load();
    const std::optional<fs::path> dir = cloud_dir();
    SyncState state = dir ? SyncState::load(*dir) : SyncState{};
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [key, v] : settings.values) {
        if (key == "language") {
            if (auto code = synced_language(v.value)) l.language = *code;
        } else {
            apply_synced_audio(a, key, v.value);
        }
        pairs.emplace_back(key, v.value);
        state.values[key] = Seen{v.value, v.changed_at};
    }
    (void)a.save();
    l.save();
    if (dir) state.save(*dir);
    add_pulled(std::move(pairs));
}

wire::cloud::HubList Store::hub() {
    wire::cloud::HubList out;
    out.schema = 1;
    const std::optional<fs::path> dir = hub::local_dir();
    std::error_code ec;
    if (!dir || !fs::is_directory(*dir, ec)) return out;
    for (const auto& [id, e] : hub::read_installed(*dir).entries)
        out.items.push_back(
            {id, e.kind == hub::Kind::Mod ? wire::cloud::HubKind::Mod : wire::cloud::HubKind::Map, e.version});
    out.updated_at = mtime_of(*dir / "installed.json");
    return out;
}

void Store::set_hub_offer(const wire::cloud::HubList& list) {
    std::lock_guard lock(offer_lock());
    offer() = list;
}

std::vector<wire::cloud::BenchReport> Store::bench_pending() {
    auto dir = bench_dir();
    return dir ? bench_pending_in(*dir) : std::vector<wire::cloud::BenchReport>{};
}

void Store::bench_sent(std::uint64_t at) {
    if (auto dir = bench_dir()) bench_sent_in(*dir, at);
}

std::optional<wire::cloud::HubList> hub_offer() {
    std::lock_guard lock(offer_lock());
    return offer();
}

}  // namespace ui::cloud_store
