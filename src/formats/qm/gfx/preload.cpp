#include "formats/qm/gfx/preload.hpp"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "core/diag/switches.hpp"
#include "core/diag/thread.hpp"
#include "formats/qm/gfx/decode.hpp"
#include "formats/qm/gfx/picture_cache.hpp"

namespace qm::gfx::preload {

std::mutex& STORE_MUTEX = *new std::mutex;
Store& STORE = *new Store;
std::condition_variable& CHANGED = *new std::condition_variable;
std::mutex& LOADER_MUTEX = *new std::mutex;
Loader& LOADER = *new Loader;
std::mutex& WRITER_MUTEX = *new std::mutex;
std::condition_variable& WRITER_CHANGED = *new std::condition_variable;
size_t WRITER_PENDING = 0;

namespace {

using Clock_ = std::chrono::steady_clock;

// Starts a named, detached thread; false when it cannot start.
bool spawn(const char* name, std::function<void()> body) {
    try {
        diag::spawn_uncounted(name, std::move(body)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool profiling() { return diag::profiling(); }

std::string one_decimal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

double ms_since(Clock_::time_point t) { return std::chrono::duration<double, std::milli>(Clock_::now() - t).count(); }

uint64_t byte_len(const std::vector<gfx::Image>& pics) {
    uint64_t n = 0;
    for (const gfx::Image& p : pics) n += p.rgba.size();
    return n;
}

QmResult<Loaded> run_loader(const std::string& path) {
    Loader f;
    {
        std::lock_guard l(LOADER_MUTEX);
        f = LOADER;
    }
    return f ? f(path) : load(path);
}

// A load that threw: the path leaves the store so no waiter hangs on it.
void abandon(const std::string& path) {
    {
        std::lock_guard l(STORE_MUTEX);
        STORE.states.erase(path);
    }
    CHANGED.notify_all();
}

// The one "art cache" writer and its bounded queue: a full queue drops the
// write, which only means the picture is decoded again next run.
struct CacheJob {
    CacheSlot slot;
    Pictures pictures;
    std::string path;
    uint64_t generation;
};
constexpr size_t WRITER_QUEUE = 256;
std::deque<CacheJob>& WRITER_JOBS = *new std::deque<CacheJob>;
bool WRITER_STARTED = false;

void writer_loop() {
    for (;;) {
        CacheJob job;
        {
            std::unique_lock l(WRITER_MUTEX);
            WRITER_CHANGED.wait(l, [] { return !WRITER_JOBS.empty(); });
            job = std::move(WRITER_JOBS.front());
            WRITER_JOBS.pop_front();
        }
        try {
            picture_cache::write(job.slot.folder, job.slot.key, *job.pictures);
            std::error_code ec;
            if (std::filesystem::is_regular_file(picture_cache::entry_path(job.slot.folder, job.slot.key), ec))
                mark_cached(job.path, job.generation);
        } catch (const std::exception& e) {
            diag::log(std::string("art cache: ") + e.what());
        }
        {
            std::lock_guard l(WRITER_MUTEX);
            --WRITER_PENDING;
        }
        WRITER_CHANGED.notify_all();
    }
}

void queue_cache_write(CacheJob job) {
    bool start = false;
    {
        std::lock_guard l(WRITER_MUTEX);
        if (WRITER_JOBS.size() >= WRITER_QUEUE) return;
        WRITER_JOBS.push_back(std::move(job));
        ++WRITER_PENDING;
        if (!WRITER_STARTED) start = WRITER_STARTED = true;
    }
    if (start && !spawn("art cache", writer_loop)) {
        std::lock_guard l(WRITER_MUTEX);
        WRITER_STARTED = false;
        WRITER_PENDING -= WRITER_JOBS.size();
        WRITER_JOBS.clear();
        return;
    }
    WRITER_CHANGED.notify_all();
}

void worker() {
    for (;;) {
        std::string path;
        uint64_t g;
        {
            std::unique_lock l(STORE_MUTEX);
            CHANGED.wait(l, [] { return !STORE.queue.empty(); });
            path = std::move(STORE.queue.front());
            STORE.queue.pop_front();
            STORE.states[path] = State::Loading;
            g = STORE.generation;
        }
        CHANGED.notify_all();
        try {
            (void)finish(path, run_loader(path), g, true);
        } catch (const std::exception&) {
            abandon(path);
        }
        std::string line;
        {
            std::lock_guard l(STORE_MUTEX);
            Store& s = STORE;
            if (s.queue.empty() && s.states.empty() && !s.logged && s.finished_in_cap > 0) {
                s.logged = true;
                if (s.started)
                    line = "art ahead: queue done, " + std::to_string(s.ready.size()) + " pictures, " +
                           one_decimal(double(s.ready_bytes) / 1048576.0) + " MiB decoded, " +
                           one_decimal(std::chrono::duration<double>(Clock_::now() - *s.started).count()) + " s";
            }
        }
        if (!line.empty()) diag::log(line);
    }
}

}  // namespace

bool kept(const Store& s, const std::string& path) { return s.holds.count(path) || !s.cached.count(path); }

void drop_ready(Store& s, const std::string& path) {
    auto it = s.ready.find(path);
    if (it == s.ready.end()) return;
    s.ready_bytes -= std::min(s.ready_bytes, byte_len(*it->second));
    s.ready.erase(it);
    s.dropped.insert(path);
}

void preload(std::vector<std::string> paths) {
    if (std::getenv("MORVEK_SNAPSHOT")) return;
    int was;
    {
        std::lock_guard l(STORE_MUTEX);
        Store& s = STORE;
        if (!s.started) s.started = Clock_::now();
        s.logged = false;
        for (std::string& p : paths) {
            if (s.ready.count(p) || s.states.count(p)) continue;
            s.states[p] = State::Queued;
            s.queue.push_back(std::move(p));
        }
        was = s.workers;
        s.workers = std::max(was, WORKERS);
    }
    for (int i = was; i < WORKERS; ++i) spawn("art ahead", worker);
    CHANGED.notify_all();
}

void hold(const std::vector<std::string>& paths) {
    std::lock_guard l(STORE_MUTEX);
    for (const std::string& p : paths) ++STORE.holds[p];
}

void release(const std::string& path) {
    std::lock_guard l(STORE_MUTEX);
    auto it = STORE.holds.find(path);
    if (it != STORE.holds.end() && --it->second == 0) STORE.holds.erase(it);
    if (!kept(STORE, path)) drop_ready(STORE, path);
}

bool is_ready(const std::string& path) {
    std::lock_guard l(STORE_MUTEX);
    return STORE.ready.count(path) != 0;
}

void forget_ready() {
    std::lock_guard l(STORE_MUTEX);
    STORE.ready.clear();
    STORE.holds.clear();
    STORE.cached.clear();
    STORE.dropped.clear();
    STORE.ready_bytes = 0;
    ++STORE.generation;
}

void mark_cached(const std::string& path, uint64_t g) {
    std::lock_guard l(STORE_MUTEX);
    if (g != STORE.generation) return;
    STORE.cached.insert(path);
    if (!kept(STORE, path)) drop_ready(STORE, path);
}

QmResult<Loaded> load(const std::string& path) {
    auto folder = picture_cache::cache_dir();
    auto key = picture_cache::source_key(path);
    if (folder && key)
        if (auto hit = picture_cache::read(*folder, *key))
            return Loaded{std::move(*hit), Source{Source::Kind::Cache, {}}};
    auto pics = gfx::decode_uncached(path);
    if (!pics) return base::err(std::move(pics).error());
    Source src{Source::Kind::Decoded, {}};
    if (folder && key) src.slot = CacheSlot{*folder, *key};
    return Loaded{std::move(pics).value(), std::move(src)};
}

QmResult<Pictures> finish(const std::string& path, QmResult<Loaded> loaded, uint64_t g, bool cap_applies) {
    std::optional<CacheJob> job;
    std::string line;
    QmResult<Pictures> result = base::err(QmError::BadValue{"picture", 0});
    {
        std::lock_guard l(STORE_MUTEX);
        Store& s = STORE;
        s.states.erase(path);
        if (!loaded) {
            result = base::err(std::move(loaded).error());
        } else {
            Loaded& ld = loaded.value();
            uint64_t k = byte_len(ld.pictures);
            Pictures shared = std::make_shared<const std::vector<gfx::Image>>(std::move(ld.pictures));
            result = shared;
            const bool decoded = ld.source.kind == Source::Kind::Decoded;
            auto writer = [&] {
                if (decoded && ld.source.slot) job = CacheJob{*ld.source.slot, shared, path, g};
            };
            bool store = true;
            if (g != s.generation) {
                writer();
                store = false;
            } else if (!decoded) {
                s.cached.insert(path);
            }
            if (store && cap_applies) {
                uint64_t sum = s.ready_bytes + k < s.ready_bytes ? UINT64_MAX : s.ready_bytes + k;
                if (sum > s.cap) {
                    for (const std::string& q : s.queue) s.states.erase(q);
                    s.queue.clear();
                    line = "art ahead: the " + std::to_string(CAP_BYTES / 1048576) +
                           " MiB cap is reached, the rest of the queue decodes on demand";
                    writer();
                    store = false;
                } else {
                    ++s.finished_in_cap;
                }
            }
            if (store) {
                if (kept(s, path)) {
                    auto it = s.ready.find(path);
                    if (it != s.ready.end()) s.ready_bytes -= std::min(s.ready_bytes, byte_len(*it->second));
                    s.ready[path] = shared;
                    s.ready_bytes += k;
                }
                writer();
            }
        }
        // Queued before the path is seen gone, so whoever sees it gone sees
        // its cache write pending.
        if (job) queue_cache_write(std::move(*job));
    }
    CHANGED.notify_all();
    if (!line.empty()) diag::log(line);
    return result;
}

QmResult<Pictures> decode_shared(const std::string& path) {
    const auto t0 = Clock_::now();
    bool was_dropped;
    uint64_t g;
    {
        std::unique_lock l(STORE_MUTEX);
        Store& s = STORE;
        for (;;) {
            if (auto it = s.ready.find(path); it != s.ready.end()) return it->second;
            auto st = s.states.find(path);
            if (st == s.states.end()) break;
            if (st->second == State::Queued) {
                s.states.erase(st);
                for (auto q = s.queue.begin(); q != s.queue.end(); ++q)
                    if (*q == path) {
                        s.queue.erase(q);
                        break;
                    }
                break;
            }
            CHANGED.wait(l);
        }
        s.states[path] = State::Loading;
        was_dropped = s.dropped.count(path) != 0;
        g = s.generation;
    }
    QmResult<Loaded> r = base::err(QmError::BadValue{"picture", 0});
    const auto t1 = Clock_::now();
    try {
        r = run_loader(path);
    } catch (...) {
        abandon(path);
        throw;
    }
    if (was_dropped && profiling())
        diag::log("slow load: re-read " + path + " from the picture cache, " + one_decimal(ms_since(t1)) +
                  " ms (dropped from the store)");
    auto out = finish(path, std::move(r), g, false);
    if (profiling()) {
        double ms = ms_since(t0);
        if (ms > 2.0) diag::log("slow load: " + path + " " + one_decimal(ms) + " ms");
    }
    return out;
}

namespace {

class Steady : public Clock {
public:
    Clock_::time_point now() const override { return Clock_::now(); }
};

const char* kind_word(ArtKind k) {
    switch (k) {
        case ArtKind::Terrain: return "terrain";
        case ArtKind::Portrait: return "portrait";
        case ArtKind::Item: return "item";
        case ArtKind::Window: return "window";
    }
    return "";
}

}  // namespace

const Clock& steady_clock() {
    static const Steady clock;
    return clock;
}

bool Uploader::ready(const Pending& item) { return is_ready(item.path); }

void Uploader::uploaded(const Pending& item) { release(item.path); }

size_t upload_within_budget(std::deque<Pending>& pending, budget::Allowance& allowance, Uploader& uploader,
                            const Clock& clock) {
    std::deque<Pending> waiting;
    size_t uploaded = 0;
    while (!pending.empty()) {
        if (!uploader.ready(pending.front())) {
            waiting.push_back(std::move(pending.front()));
            pending.pop_front();
            continue;
        }
        if (!allowance.more()) break;
        Pending item = std::move(pending.front());
        pending.pop_front();
        auto t0 = clock.now();
        uploader.upload(item);
        double ms = std::chrono::duration<double, std::milli>(clock.now() - t0).count();
        if (profiling() && ms >= 5.0) {
            if (item.kind == ArtKind::Window)
                diag::log("slow texture warm: Graphics/" + item.name + " " + one_decimal(ms) + " ms");
            else
                diag::log("slow texture warm: " + item.path + " (" + kind_word(item.kind) + ") " + one_decimal(ms) +
                          " ms");
        }
        uploader.uploaded(item);
        ++uploaded;
    }
    // Waiting items first, then the ones not yet taken, in their order.
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) pending.push_front(std::move(*it));
    return uploaded;
}

}  // namespace qm::gfx::preload
