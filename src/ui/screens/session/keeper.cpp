#include "ui/screens/session/keeper.hpp"

#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <variant>
#include <vector>

#include "core/base/siphash.hpp"
#include "services/cloud/job.hpp"
#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"
#include "game/rules/events/outcome.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/writer.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/reports/cloud_store/cloud_store.hpp"
#include "ui/shell/shell.hpp"

namespace ui::session {

namespace {

constexpr double CHECK_EVERY = 2.0;
constexpr double SNAPSHOT_EVERY = 30.0;
constexpr double FLUSH_EVERY = 30.0;

std::mutex WRITE_LOCK;
std::mutex LATEST_LOCK;
std::optional<Snapshot> LATEST;
std::mutex WRITTEN_LOCK;
std::optional<uint64_t> WRITTEN;
// The folder of the last successful write (under WRITE_LOCK): the session
// ends there even when the saves root has changed since.
std::optional<fs::path> LAST_DIR;
// A failed write of the slot waiting for the main thread to show it; a slot
// that keeps failing is told once, until a write succeeds again.
std::mutex FAILED_LOCK;
std::optional<std::string> FAILED;
bool FAILING = false;

void note_write(const std::optional<std::string>& error) {
    std::lock_guard lock(FAILED_LOCK);
    if (!error) FAILING = false;
    else if (!std::exchange(FAILING, true)) FAILED = *error;
}

struct Flush {};
struct End {
    fs::path dir;
};
struct Barrier {
    std::shared_ptr<std::promise<void>> reply;
};
using Job = std::variant<Flush, End, Barrier>;

// The writer's unbounded channel; the thread starts with it and is never
// joined (it lives as long as the process).
class Writer {
public:
    static Writer& get() {
        static Writer* w = [] {
            auto* made = new Writer();
            try {
                diag::spawn_uncounted("", [made] { made->run(); }).detach();
            } catch (const std::system_error& e) {
                // Without its thread the keeper writes on the caller's.
                diag::log(std::string("session: the keeper's thread cannot start (") + e.what() +
                          "); its writes are done in place");
                made->in_place_ = true;
            }
            return made;
        }();
        return *w;
    }
    void send(Job job) {
        if (in_place_) {
            handle(job);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        ready_.notify_one();
    }

private:
    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return !jobs_.empty(); });
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            handle(job);
        }
    }
    static void handle(Job& job) {
        if (std::holds_alternative<Flush>(job)) {
            flush_now();
        } else if (const auto* e = std::get_if<End>(&job)) {
            std::lock_guard lock(WRITE_LOCK);
            std::error_code ec;
            // A marker that is a folder or cannot go is passed over.
            if (!fs::is_directory(rules::save::session_marker(e->dir), ec))
                fs::remove(rules::save::session_marker(e->dir), ec);
        } else if (auto* b = std::get_if<Barrier>(&job)) {
            b->reply->set_value();
        }
    }
    bool in_place_ = false;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
};

// Which subscribers saw a minimised window since their last tick.
std::mutex MINIMISED_LOCK;
std::vector<uint8_t> MINIMISED;

uint32_t subscribe_minimised() {
    std::lock_guard lock(MINIMISED_LOCK);
    const auto id = uint32_t(MINIMISED.size());
    MINIMISED.push_back(0);
    if (shell::Shell* s = shell::active()) {
        s->on_raw_event([id](const shell::InputEvent& e) {
            const auto* w = std::get_if<shell::WindowEvent>(&e);
            if (!w || w->change != shell::WindowChange::Minimized) return;
            std::lock_guard inner(MINIMISED_LOCK);
            MINIMISED[id] = 1;
        });
    }
    return id;
}

bool take_minimised(uint32_t id) {
    std::lock_guard lock(MINIMISED_LOCK);
    return id < MINIMISED.size() && std::exchange(MINIMISED[id], uint8_t(0)) != 0;
}

uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }
uint64_t bits(float v) { return uint64_t(std::bit_cast<uint32_t>(v)); }

}  // namespace

Fingerprint fingerprint(const rules::playthrough::Game& g) {
    int64_t squad = 0;
    for (const auto& u : g.squad) {
        // Wrapping arithmetic, as the values are only compared.
        const uint64_t h = uint64_t(squad) * 31 + uint64_t(int64_t(u.hp)) + 7 * uint64_t(int64_t(u.xp)) +
                           13 * uint64_t(int64_t(u.level));
        squad = int64_t(h);
    }
    return {bits(g.clock.minutes),
            bits(g.pos[0]),
            bits(g.pos[1]),
            uint64_t(int64_t(g.gold)),
            uint64_t(int64_t(g.mana)),
            g.location ? *g.location + 1 : 0,
            uint64_t(squad),
            uint64_t(g.squad.size())};
}

uint64_t snapshot_hash(std::string_view json) {
    constexpr std::string_view GAME = ",\"game\":", META = ",\"meta\":";
    size_t from = json.size() >= GAME.size() ? json.find(GAME) : std::string_view::npos;
    if (from == std::string_view::npos) from = 0;
    // Save documents write their keys in byte order, so the metadata (with
    // the time of saving) ends the text; a key inside a text value would be
    // escaped, so the last such key is the document's own.
    size_t to = json.rfind(META);
    if (to == std::string_view::npos || to < from) to = json.size();
    const std::string_view part = json.substr(from, to - from);
    return base::siphash13_slice(0, 0, {reinterpret_cast<const uint8_t*>(part.data()), part.size()});
}

Snapshot Snapshot::make(fs::path dir, rules::save::SaveMeta meta, std::string json) {
    const uint64_t hash = snapshot_hash(json);
    return Snapshot{std::move(meta), std::move(dir), std::move(json), hash};
}

bool lost(const rules::playthrough::Game& g) {
    return g.army_fallen() ||
           (g.script && g.script->ended && std::holds_alternative<rules::events::Defeat>(*g.script->ended));
}

std::optional<uint64_t> latest_hash() {
    std::lock_guard lock(LATEST_LOCK);
    return LATEST ? std::optional<uint64_t>(LATEST->hash) : std::nullopt;
}

std::optional<uint64_t> written_hash() {
    std::lock_guard lock(WRITTEN_LOCK);
    return WRITTEN;
}

void put_latest(Snapshot s) {
    std::lock_guard lock(LATEST_LOCK);
    LATEST = std::move(s);
}

void queue_flush() { Writer::get().send(Flush{}); }

void barrier() {
    auto reply = std::make_shared<std::promise<void>>();
    std::future<void> done = reply->get_future();
    Writer::get().send(Barrier{std::move(reply)});
    done.wait();
}

void flush_now() {
    cloud_store::submit(cloud::Job::Push{}, false);
    std::lock_guard write(WRITE_LOCK);
    std::optional<Snapshot> copy;
    {
        std::lock_guard lock(LATEST_LOCK);
        copy = LATEST;
    }
    if (!copy) return;
    if (written_hash() == copy->hash) return;
    auto written = rules::save::write_session(copy->dir, copy->meta, copy->json);
    if (!written) {
        diag::log("session: " + written.error().text());
        note_write(written.error().text());
        return;
    }
    note_write(std::nullopt);
    LAST_DIR = copy->dir;
    std::lock_guard lock(WRITTEN_LOCK);
    WRITTEN = copy->hash;
}

void Keeper::tick(const rules::playthrough::Game* game, bool in_play, double now) {
    {
        std::lock_guard lock(FAILED_LOCK);
        if (auto e = std::exchange(FAILED, std::nullopt))
            display::post_notice(i18n::fill(i18n::tr("Not saved: {e}."), {{"e", *e}}));
    }
    if (!subscriber) subscriber = subscribe_minimised();
    const bool minimised = take_minimised(*subscriber);
    if (!game) {
        if (live) end_session();
        return;
    }
    if (in_play && game->path.empty() && !game->step_playing() && now - last_check >= CHECK_EVERY) {
        last_check = now;
        if (!lost(*game)) {
            const Fingerprint f = session::fingerprint(*game);
            if (!fingerprint || *fingerprint != f || now - last_snapshot >= SNAPSHOT_EVERY) {
                auto doc = rules::save::session_json(*game);
                const std::optional<fs::path> dir = doc ? rules::save::games_dir() : std::nullopt;
                if (doc && dir) {
                    fingerprint = f;
                    last_snapshot = now;
                    live = true;
                    put_latest(Snapshot::make(*dir, std::move(doc->first), std::move(doc->second)));
                }
            }
        }
    }
    if (minimised || (in_play && now - last_flush >= FLUSH_EVERY)) request_flush(now);
}

void Keeper::request_flush(double now) {
    last_flush = now;
    const std::optional<uint64_t> latest = latest_hash();
    if (!latest || written_hash() == latest) return;
    live = true;
    queue_flush();
}

void Keeper::save_now(const rules::playthrough::Game& game) { save_now(game, clock::now()); }

void Keeper::save_now(const rules::playthrough::Game& game, double now) {
    if (lost(game)) return;
    auto doc = rules::save::session_json(game);
    if (!doc) return;
    const std::optional<fs::path> dir = rules::save::games_dir();
    if (!dir) return;
    last_flush = last_check = last_snapshot = now;
    fingerprint = session::fingerprint(game);
    put_latest(Snapshot::make(*dir, std::move(doc->first), std::move(doc->second)));
    live = true;
    queue_flush();
}

void Keeper::end_session() {
    fingerprint.reset();
    live = false;
    std::optional<fs::path> last;
    {
        std::lock_guard write(WRITE_LOCK);
        {
            std::lock_guard lock(LATEST_LOCK);
            LATEST.reset();
        }
        {
            std::lock_guard lock(WRITTEN_LOCK);
            WRITTEN.reset();
        }
        last = std::exchange(LAST_DIR, std::nullopt);
    }
    {
        // The next session tells its own first failure.
        std::lock_guard lock(FAILED_LOCK);
        FAILED.reset();
        FAILING = false;
    }
    const std::optional<fs::path> dir = rules::save::games_dir();
    if (dir) Writer::get().send(End{*dir});
    if (last && last != dir) Writer::get().send(End{*last});
}

void Keeper::end() {
    end_session();
    barrier();
}

}  // namespace ui::session
