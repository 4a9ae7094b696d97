#include "game/rules/save/listing.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "core/diag/panic.hpp"
#include "core/diag/thread.hpp"
#include "core/platform/read_file.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/load.hpp"
#include "game/rules/save/writer.hpp"

namespace rules::save {

void read_request(const StampedPath& job);

namespace {

struct PathHash {
    size_t operator()(const fs::path& p) const { return fs::hash_value(p); }
};

struct Cache {
    std::mutex lock;
    std::unordered_map<fs::path, std::pair<FileStamp, SaveMeta>, PathHash> entries;
};
Cache& META_CACHE() {
    static Cache c;
    return c;
}

struct Failed {
    std::mutex lock;
    std::unordered_map<fs::path, FileStamp, PathHash> entries;
};
Failed& META_FAILED() {
    static Failed f;
    return f;
}

struct Queue {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<StampedPath> requests;
    // Held while a request is queued or being read.
    size_t reading = 0;
    diag::Busy busy;
};

void start_readers();

Queue& META_QUEUE() {
    static Queue* q = [] {
        auto* made = new Queue();  // lives as long as the readers, the whole process
        return made;
    }();
    static std::once_flag started;
    std::call_once(started, start_readers);
    return *q;
}

unsigned cores() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

// No reader could start: requests are read on the caller's thread.
std::atomic<bool> READ_IN_PLACE{false};

void start_readers() {
    const unsigned n = std::min(cores(), 4u);
    unsigned started = 0;
    for (unsigned i = 0; i < n; ++i) {
        try {
            diag::spawn_uncounted("save metas " + std::to_string(i), [] { meta_reader(); }).detach();
            ++started;
        } catch (const std::system_error& e) {
            diag::log("saves: reader " + std::to_string(i) + " cannot start: " + e.what());
        }
    }
    if (started == 0) READ_IN_PLACE = true;
}

// Descending modification time (absent counts as oldest), then path descending.
bool newer_file(const FileStamp& a, const fs::path& pa, const FileStamp& b, const fs::path& pb) {
    if (a.modified != b.modified) return a.modified > b.modified;
    return pa > pb;
}

const char* sub_of(SaveKind kind) { return kind == SaveKind::Manual ? "manual" : "auto"; }

}  // namespace

std::optional<FileStamp> stamp_of(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    FileStamp s;
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modified = FileTime{static_cast<std::int64_t>(st.st_mtim.tv_sec), static_cast<std::uint32_t>(st.st_mtim.tv_nsec)};
    return s;
}

ListedSave::Fill ListedSave::fill() {
    if (meta) return Fill::Ready;
    if (auto m = cached_meta(path, stamp)) {
        meta = std::move(m);
        return Fill::Ready;
    }
    return failed_meta(path, stamp) ? Fill::Failed : Fill::Waiting;
}

std::vector<StampedPath> files_in(const fs::path& folder) {
    std::vector<StampedPath> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".mvsave") continue;
        if (auto s = stamp_of(it->path())) out.emplace_back(it->path(), *s);
    }
    std::sort(out.begin(), out.end(), [](const StampedPath& a, const StampedPath& b) {
        return newer_file(a.second, a.first, b.second, b.first);
    });
    return out;
}

std::vector<StampedPath> files_of(const fs::path& games, SaveKind kind) { return files_in(games / sub_of(kind)); }

std::vector<SaveEntry> by_time_in(const fs::path& folder) {
    const std::vector<StampedPath> files = files_in(folder);
    const std::set<std::string> pinned = pins(folder);
    std::vector<const StampedPath*> uncached;
    for (const StampedPath& f : files)
        if (!cached_meta(f.first, f.second)) uncached.push_back(&f);
    const size_t threads = std::min<size_t>(cores(), 8);
    if (threads >= 2 && uncached.size() >= 2) {
        const size_t chunk = (uncached.size() + threads - 1) / threads;
        std::vector<diag::Thread> readers;
        for (size_t at = 0; at < uncached.size(); at += chunk) {
            std::span<const StampedPath* const> part(uncached.data() + at, std::min(chunk, uncached.size() - at));
            try {
                readers.push_back(diag::spawn_uncounted("save list reader", [part] {
                    for (const StampedPath* f : part)
                        if (auto m = read_meta_uncached(f->first)) remember_meta(f->first, f->second, std::move(*m));
                }));
            } catch (const std::system_error& e) {
                // The rows below read what no reader took, on this thread.
                diag::log(std::string("saves: a list reader cannot start: ") + e.what());
                break;
            }
        }
        for (diag::Thread& t : readers)
            if (!t.join()) diag::panic("a save list reader panicked");
    }
    std::vector<std::pair<SaveEntry, const FileStamp*>> rows;
    for (const StampedPath& f : files) {
        std::optional<SaveMeta> meta = cached_meta(f.first, f.second);
        if (!meta) {
            auto read = read_meta(f.first);
            if (!read) continue;
            meta = std::move(*read);
        }
        rows.push_back({SaveEntry{std::move(*meta), f.first, pinned.contains(f.first.filename().native())}, &f.second});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        if (a.first.meta.saved_at != b.first.meta.saved_at) return a.first.meta.saved_at > b.first.meta.saved_at;
        return newer_file(*a.second, a.first.path, *b.second, b.first.path);
    });
    std::vector<SaveEntry> out;
    out.reserve(rows.size());
    for (auto& r : rows) out.push_back(std::move(r.first));
    return out;
}

std::vector<SaveEntry> by_time(const fs::path& games, SaveKind kind) { return by_time_in(games / sub_of(kind)); }

std::vector<SaveEntry> list(const fs::path& games, SaveKind kind) {
    finish_pending_writes();
    std::vector<SaveEntry> out = by_time(games, kind);
    std::stable_partition(out.begin(), out.end(), [](const SaveEntry& e) { return e.pinned; });
    return out;
}

std::vector<ListedSave> list_files(const fs::path& games, SaveKind kind) {
    finish_pending_writes();
    const fs::path folder = games / sub_of(kind);
    const std::set<std::string> pinned = pins(folder);
    std::vector<ListedSave> out;
    for (auto& [path, stamp] : files_in(folder)) {
        if (failed_meta(path, stamp)) continue;
        ListedSave row;
        row.meta = cached_meta(path, stamp);
        row.time = stamp.modified && stamp.modified->seconds > 0 ? static_cast<std::uint64_t>(stamp.modified->seconds)
                                                                 : 0;
        row.pinned = pinned.contains(path.filename().native());
        row.path = path;
        row.stamp = stamp;
        out.push_back(std::move(row));
    }
    std::stable_partition(out.begin(), out.end(), [](const ListedSave& r) { return r.pinned; });
    return out;
}

void sort_listed(std::vector<ListedSave>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const ListedSave& a, const ListedSave& b) {
        if (a.pinned != b.pinned) return a.pinned;
        const std::uint64_t ka = a.meta ? a.meta->saved_at : a.time, kb = b.meta ? b.meta->saved_at : b.time;
        if (ka != kb) return ka > kb;
        return newer_file(a.stamp, a.path, b.stamp, b.path);
    });
}

SaveResult<SaveMeta> read_meta(const fs::path& path) {
    auto stamp = stamp_of(path);
    if (!stamp) return base::err(SaveError(platform::sys_error(path)));
    if (auto hit = cached_meta(path, *stamp)) return std::move(*hit);
    auto meta = read_meta_uncached(path);
    if (meta) remember_meta(path, *stamp, *meta);
    return meta;
}

SaveResult<SaveMeta> read_meta_uncached(const fs::path& path) {
    auto bytes = platform::read_file(path);
    if (!bytes) return base::err(SaveError(bytes.error()));
    return decode_meta(*bytes);
}

std::optional<SaveMeta> cached_meta(const fs::path& path, const FileStamp& stamp) {
    Cache& c = META_CACHE();
    std::lock_guard lock(c.lock);
    auto it = c.entries.find(path);
    if (it == c.entries.end() || it->second.first != stamp) return std::nullopt;
    return it->second.second;
}

bool failed_meta(const fs::path& path, const FileStamp& stamp) {
    Failed& f = META_FAILED();
    std::lock_guard lock(f.lock);
    auto it = f.entries.find(path);
    return it != f.entries.end() && it->second == stamp;
}

void remember_meta(const fs::path& path, const FileStamp& stamp, SaveMeta meta) {
    Cache& c = META_CACHE();
    std::lock_guard lock(c.lock);
    c.entries.insert_or_assign(path, std::make_pair(stamp, std::move(meta)));
}

void push_front_requests(std::deque<StampedPath>& queue, const std::vector<StampedPath>& requests) {
    std::erase_if(queue, [&](const StampedPath& q) {
        return std::any_of(requests.begin(), requests.end(), [&](const StampedPath& r) { return r == q; });
    });
    queue.insert(queue.begin(), requests.begin(), requests.end());
}

void request_metas(std::vector<StampedPath> requests) {
    std::erase_if(requests, [](const StampedPath& r) {
        return cached_meta(r.first, r.second) || failed_meta(r.first, r.second);
    });
    if (requests.empty()) return;
    Queue& q = META_QUEUE();
    // Counted budgets read in place too: the rows a frame shows then do not
    // hang on the readers' pace.
    if (READ_IN_PLACE || budget::counted()) {
        for (const StampedPath& r : requests) read_request(r);
        return;
    }
    {
        std::lock_guard lock(q.lock);
        push_front_requests(q.requests, requests);
        if (!q.busy) q.busy = diag::Busy("save metas");
    }
    q.wake.notify_all();
}

void want_metas(std::span<const ListedSave> rows) {
    std::vector<StampedPath> requests;
    for (const ListedSave& r : rows)
        if (!r.meta) requests.emplace_back(r.path, r.stamp);
    request_metas(std::move(requests));
}

void warm_meta_cache() {
    try {
        diag::spawn("save list", [] {
            auto games = games_dir();
            if (!games) return;
            std::vector<StampedPath> all = files_of(*games, SaveKind::Manual);
            request_metas(all);
            request_metas(files_of(*games, SaveKind::Auto));
        }).detach();
    } catch (const std::system_error& e) {
        // Only a head start: the book asks for what it shows.
        diag::log(std::string("saves: the list cannot be warmed: ") + e.what());
    }
}

void read_request(const StampedPath& job) {
    if (cached_meta(job.first, job.second) || failed_meta(job.first, job.second)) return;
    if (auto m = read_meta_uncached(job.first)) {
        remember_meta(job.first, job.second, std::move(*m));
    } else {
        // Left in place and out of the lists: the log says which and why.
        diag::log("saves: cannot read " + diag::shown(job.first.filename().string()) + ": " + m.error().log_text());
        Failed& f = META_FAILED();
        std::lock_guard lock(f.lock);
        f.entries.insert_or_assign(job.first, job.second);
    }
}

void meta_reader() {
    Queue& q = META_QUEUE();
    for (;;) {
        StampedPath job;
        {
            std::unique_lock lock(q.lock);
            q.wake.wait(lock, [&] { return !q.requests.empty(); });
            job = std::move(q.requests.front());
            q.requests.pop_front();
            ++q.reading;
        }
        read_request(job);
        std::lock_guard lock(q.lock);
        if (--q.reading == 0 && q.requests.empty()) q.busy.release();
    }
}

base::Status<platform::FileError> delete_save(const fs::path& path) {
    auto meta = read_meta(path);
    // The pin goes first: a pin that cannot be dropped leaves the save as it
    // was, and a save that is gone is never reported as kept.
    const bool pinned = is_pinned(path);
    if (pinned)
        if (auto unpin = set_pinned(path, false); !unpin) return unpin;
    std::error_code ec;
    if (!fs::remove(path, ec)) {
        if (pinned) (void)set_pinned(path, true);
        return base::err(ec ? platform::path_error(path, ec)
                            : platform::path_error(path, std::make_error_code(std::errc::no_such_file_or_directory)));
    }
    if (!meta || !meta->replay || !recording::file::replay_name_ok(meta->replay->file)) return base::Unit{};
    const std::string& replay = meta->replay->file;
    const fs::path games = path.parent_path().parent_path();
    // Map slots carry the same metadata as the autosave they were written with.
    for (const char* sub : {"manual", "auto", "maps"})
        for (const auto& [other, stamp] : files_in(games / sub)) {
            auto m = read_meta(other);
            if (m && m->replay && m->replay->file == replay) return base::Unit{};
        }
    fs::remove(games / "replays" / replay, ec);
    return base::Unit{};
}

std::optional<std::pair<fs::path, SaveMeta>> map_slot(const fs::path& games, std::string_view key) {
    finish_pending_writes();
    const fs::path path = map_slot_path(games, key);
    auto meta = read_meta(path);
    if (!meta) return std::nullopt;
    return std::make_pair(path, std::move(*meta));
}

}  // namespace rules::save
