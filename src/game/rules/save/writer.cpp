#include "game/rules/save/writer.hpp"

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <system_error>

#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"
#include "core/platform/write_file.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/listing.hpp"

namespace rules::save {

namespace {

std::mutex PENDING_LOCK;
std::optional<diag::Thread> PENDING_WRITE;

bool start_thread(std::function<void()> body) {
    try {
        diag::Thread t = diag::spawn("autosave", std::move(body));
        std::lock_guard lock(PENDING_LOCK);
        PENDING_WRITE = std::move(t);
        return true;
    } catch (const std::system_error& e) {
        diag::log(std::string("autosave: ") + e.what());
        return false;
    }
}

std::uint64_t now_millis() {
    const auto t = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t).count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

bool file_exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

SaveResult<fs::path> ready(const fs::path& folder) {
    if (auto r = ready_folder(folder); !r) return base::err(SaveError(r.error()));
    return folder;
}

SaveResult<std::string> packed(const SaveMeta& meta, const playthrough::Game& g) { return encode(meta, g); }

// The compressing and writing half of an autosave, on whichever thread.
base::Status<SaveError> store_all(const fs::path& games, const SaveMeta& meta, std::string_view json,
                                  const std::optional<std::string>& slot) {
    auto bytes = pack_with(json, SAVE_LEVEL);
    if (!bytes) return base::err(bytes.error());
    if (auto r = store_autosave(games, meta, *bytes, false); !r) return base::err(r.error());
    if (slot)
        if (auto r = store_slot(games, *slot, meta, *bytes); !r) return base::err(r.error());
    return base::Unit{};
}

}  // namespace

bool quick_form(std::string_view name) {
    constexpr std::string_view head = "Quick_save-", tail = ".mvsave";
    if (name.ends_with(tail)) name.remove_suffix(tail.size());
    if (!name.starts_with(head) || name.size() == head.size()) return false;
    for (char c : name.substr(head.size()))
        if (c < '0' || c > '9') return false;
    return true;
}

std::string manual_file_name(std::string_view name) {
    std::string s = slug(name);
    // "Quick save-2" would land on a quick save's file and later be rotated away.
    if (quick_form(s)) s += "_";
    return s + ".mvsave";
}

SaveResult<fs::path> put_bytes(const fs::path& path, const SaveMeta& meta, std::string_view bytes) {
    if (auto w = platform::replace_file(path, bytes); !w) return base::err(SaveError(w.error()));
    if (auto stamp = stamp_of(path)) remember_meta(path, *stamp, meta);
    return path;
}

SaveResult<fs::path> put(const fs::path& path, std::string_view name, const playthrough::Game& g) {
    auto meta = meta_of(g, SaveKind::Manual, name);
    if (!meta) return base::err(meta.error());
    auto bytes = packed(*meta, g);
    if (!bytes) return base::err(bytes.error());
    return put_bytes(path, *meta, *bytes);
}

SaveResult<fs::path> write(const fs::path& games, std::string_view name, bool automatic, const playthrough::Game& g) {
    if (automatic) return write_autosave(games, name, g, std::nullopt);
    if (name == QUICK_NAME) return quick_save(games, g);
    auto folder = ready(games / "manual");
    if (!folder) return base::err(folder.error());
    const fs::path path = *folder / manual_file_name(name);
    if (is_pinned(path)) return base::err(SaveError::Pinned{});
    size_t unpinned = 0;
    for (const SaveEntry& e : list(games, SaveKind::Manual))
        if (e.meta.name != QUICK_NAME && !e.pinned) ++unpinned;
    if (unpinned >= MANUAL_LIMIT && !file_exists(path)) return base::err(SaveError::TooMany{});
    return put(path, name, g);
}

SaveResult<fs::path> quick_save(const fs::path& games, const playthrough::Game& g) {
    auto folder = ready(games / "manual");
    if (!folder) return base::err(folder.error());
    std::vector<SaveEntry> quick;
    for (SaveEntry& e : by_time(games, SaveKind::Manual))
        if (e.meta.name == QUICK_NAME && quick_form(e.path.filename().native())) quick.push_back(std::move(e));
    std::vector<const SaveEntry*> unpinned;
    for (const SaveEntry& e : quick)
        if (!e.pinned) unpinned.push_back(&e);
    fs::path target;
    if (unpinned.size() < QUICK_LIMIT) {
        for (std::uint64_t n = 1;; ++n) {
            target = *folder / ("Quick_save-" + std::to_string(n) + ".mvsave");
            const bool listed =
                std::any_of(quick.begin(), quick.end(), [&](const SaveEntry& e) { return e.path == target; });
            if (!listed && !file_exists(target)) break;
        }
    } else {
        target = unpinned[QUICK_LIMIT - 1]->path;
    }
    auto written = put(target, QUICK_NAME, g);
    if (!written) return written;
    // The surplus goes only once the new save stands.
    for (size_t i = QUICK_LIMIT; i < unpinned.size(); ++i) {
        std::error_code ec;
        fs::remove(unpinned[i]->path, ec);
    }
    return written;
}

std::optional<QuickSave> newest_quick_save(const fs::path& games) {
    finish_pending_writes();
    std::optional<QuickSave> readable;
    std::set<fs::path> listed;
    for (const SaveEntry& e : by_time(games, SaveKind::Manual)) {
        listed.insert(e.path);
        if (!readable && e.meta.name == QUICK_NAME) readable = QuickSave{e.path, std::nullopt};
    }
    const std::optional<FileStamp> readable_stamp = readable ? stamp_of(readable->path) : std::nullopt;
    // Newest first: an unreadable quick save older than the readable one is passed over.
    for (const auto& [path, stamp] : files_of(games, SaveKind::Manual)) {
        if (listed.contains(path) || !quick_form(path.filename().native())) continue;
        if (readable && readable_stamp && !(stamp.modified > readable_stamp->modified)) break;
        auto meta = read_meta(path);
        if (!meta) return QuickSave{path, meta.error()};
    }
    return readable;
}

SaveResult<fs::path> write_autosave(const fs::path& games, std::string_view name, const playthrough::Game& g,
                                    std::optional<std::string> foe) {
    finish_pending_writes();
    auto meta = meta_of(g, SaveKind::Auto, name);
    if (!meta) return base::err(meta.error());
    meta->battle_foe = std::move(foe);
    auto bytes = packed(*meta, g);
    if (!bytes) return base::err(bytes.error());
    auto path = store_autosave(games, *meta, *bytes, meta->battle_foe.has_value());
    if (!path) return path;
    if (auto key = map_slot_key(g))
        if (auto slot = store_slot(games, *key, *meta, *bytes); !slot) return base::err(slot.error());
    return path;
}

SaveResult<fs::path> store_autosave(const fs::path& games, const SaveMeta& meta, std::string_view bytes, bool foe) {
    auto folder = ready(games / "auto");
    if (!folder) return base::err(folder.error());
    std::vector<SaveEntry> candidates;
    for (SaveEntry& e : by_time(games, SaveKind::Auto))
        if (!e.pinned && e.meta.name != SESSION_NAME && e.path != session_path(games))
            candidates.push_back(std::move(e));
    std::optional<fs::path> target;
    for (auto it = candidates.rbegin(); it != candidates.rend() && !target; ++it) {
        if (it->meta.name != meta.name) continue;
        if (foe ? (!it->meta.battle_foe || it->meta.battle_foe == meta.battle_foe) : it->meta.title == meta.title)
            target = it->path;
    }
    if (!target && candidates.size() >= AUTO_LIMIT) target = candidates[AUTO_LIMIT - 1].path;
    if (!target) {
        char t[32];
        std::snprintf(t, sizeof t, "%015llu", static_cast<unsigned long long>(now_millis()));
        for (unsigned n = 0;; ++n) {
            char name[64];
            std::snprintf(name, sizeof name, "%s-%02u.mvsave", t, n);
            if (!file_exists(*folder / name)) {
                target = *folder / name;
                break;
            }
        }
    }
    return put_bytes(*target, meta, bytes);
}

base::Status<SaveError> write_autosave_in_background(const fs::path& games, std::string_view name,
                                                     const playthrough::Game& g) {
    finish_pending_writes();
    auto meta = meta_of(g, SaveKind::Auto, name);
    if (!meta) return base::err(meta.error());
    auto json = encode_json(*meta, g);
    if (!json) return base::err(json.error());
    std::optional<std::string> slot = map_slot_key(g);
    auto job = std::make_shared<std::tuple<fs::path, SaveMeta, std::string, std::optional<std::string>>>(
        games, std::move(*meta), std::move(*json), std::move(slot));
    const bool started = start_thread([job] {
        const auto& [folder, m, doc, key] = *job;
        if (auto r = store_all(folder, m, doc, key); !r) diag::log("autosave: " + r.error().text());
    });
    if (started) return base::Unit{};
    // No thread: the save is written here rather than lost.
    const auto& [folder, m, doc, key] = *job;
    return store_all(folder, m, doc, key);
}

void finish_pending_writes() {
    std::optional<diag::Thread> t;
    {
        std::lock_guard lock(PENDING_LOCK);
        t = std::move(PENDING_WRITE);
        PENDING_WRITE.reset();
    }
    if (t && !t->join()) diag::log("autosave: the writer thread panicked");
}

SaveResult<std::pair<SaveMeta, std::string>> session_json(const playthrough::Game& g) {
    auto meta = meta_of(g, SaveKind::Auto, SESSION_NAME);
    if (!meta) return base::err(meta.error());
    auto json = encode_json(*meta, g);
    if (!json) return base::err(json.error());
    return std::make_pair(std::move(*meta), std::move(*json));
}

SaveResult<fs::path> write_session(const fs::path& games, const SaveMeta& meta, std::string_view json) {
    auto folder = ready(games / "auto");
    if (!folder) return base::err(folder.error());
    auto bytes = pack_with(json, SAVE_LEVEL);
    if (!bytes) return base::err(bytes.error());
    auto path = put_bytes(session_path(games), meta, *bytes);
    if (!path) return path;
    if (auto r = ready_folder(games); !r) return base::err(SaveError(r.error()));
    // Replaced, not recreated: two writers of the session never trip on each other.
    if (auto w = platform::replace_file(session_marker(games), ""); !w) return base::err(SaveError(w.error()));
    return path;
}

SaveResult<fs::path> write_map_slot(const fs::path& games, std::string_view name, const playthrough::Game& g) {
    finish_pending_writes();
    auto key = map_slot_key(g);
    if (!key) return base::err(SaveError::UnknownScenario{});
    auto meta = meta_of(g, SaveKind::Auto, name);
    if (!meta) return base::err(meta.error());
    auto bytes = packed(*meta, g);
    if (!bytes) return base::err(bytes.error());
    return store_slot(games, *key, *meta, *bytes);
}

SaveResult<fs::path> store_slot(const fs::path& games, std::string_view key, const SaveMeta& meta,
                                std::string_view bytes) {
    const fs::path path = map_slot_path(games, key);
    if (auto folder = ready(path.parent_path()); !folder) return base::err(folder.error());
    return put_bytes(path, meta, bytes);
}

}  // namespace rules::save
