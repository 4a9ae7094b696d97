#include "game/rules/recording/session.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "core/budget/budget.hpp"
#include "core/platform/fd.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/recording/snapshot.hpp"

namespace rules::recording::session {

namespace {

uint64_t millis_now() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return ms < 0 ? 0 : static_cast<uint64_t>(ms);
}

stream::Stamp stamp_of(const playthrough::Game& g) { return {g.stretches, g.asks}; }

file::BlockJob block(uint8_t kind, snapshot::Captured c, const playthrough::Game& g, uint64_t day) {
    return file::BlockJob{kind, std::move(c.body), stamp_of(g), day, c.hash};
}

}  // namespace

std::filesystem::path replays_dir(const std::filesystem::path& games_folder) { return games_folder / "replays"; }

uint64_t day_index(const playthrough::Game& g) { return g.now() / 1440; }

void Inner::flush() {
    if (pending.empty()) return;
    std::string bytes = stream::encode(std::exchange(pending, {}));
    writer->send(file::RecordJob{file::ENTRIES, std::move(bytes)});
}

void SessionRecorder::record(stream::Entry entry) {
    std::lock_guard lock(shared_->mu);
    shared_->inner.pending.push_back(std::move(entry));
}

base::Result<Session, std::string> Session::begin(std::unique_ptr<file::Writer> writer, std::string name,
                                                  const playthrough::Game& g) {
    const uint64_t d = day_index(g);
    auto shared = std::make_shared<Shared>();
    shared->inner = Inner{std::move(writer), std::move(name), {}, budget::now(), d, d};
    auto c = snapshot::capture(g);
    if (!c) return base::err(std::move(c).error());
    shared->inner.writer->send(block(file::KEYFRAME, std::move(c).value(), g, d));
    hook::install_recorder(std::make_unique<SessionRecorder>(shared));
    Session s;
    s.shared_ = std::move(shared);
    return s;
}

base::Result<Session, std::string> Session::fresh(const std::filesystem::path& folder, const playthrough::Game& g,
                                                  const header::ReplayHeader& header) {
    auto w = file::Writer::fresh(folder, millis_now(), header);
    if (!w) return base::err(std::move(w).error());
    std::string name = (*w)->path().filename().string();
    return begin(std::move(w).value(), std::move(name), g);
}

base::Result<Session, std::string> Session::start(const std::filesystem::path& folder, const playthrough::Game& g,
                                                  const header::ReplayHeader& header) {
    return fresh(folder, g, header);
}

base::Result<Session, std::string> Session::resume(const std::filesystem::path& folder, const file::ReplayRef& ref,
                                                   const playthrough::Game& g, const header::ReplayHeader& header) {
    if (file::replay_name_ok(ref.file)) {
        auto w = file::Writer::open(folder / ref.file, header, file::ResumeAt{ref.pos, ref.tag});
        if (w) return begin(std::move(w).value(), ref.file, g);
    }
    return fresh(folder, g, header);
}

void Session::pump(const playthrough::Game& g) {
    std::lock_guard lock(shared_->mu);
    Inner& in = shared_->inner;
    const uint64_t d = day_index(g);
    if (d != in.day) {
        in.flush();
        in.day = d;
    }
    for (const auto& b : hook::take_battles()) in.writer->battle(b);
    // The time between checkpoints is the interface's under the fixed clock,
    // so a scripted run's record holds the same keyframes on any machine.
    const auto now = budget::now();
    bool due = d >= in.snap_day + CHECKPOINT_DAYS && now - in.snap_time >= CHECKPOINT_TIME;
    if (!due) due = hook::take_battle_seen();
    if (!due) return;
    if (g.snap_due) return hook::ask_checkpoint_again();
    auto c = snapshot::capture(g);
    if (!c) return hook::ask_checkpoint_again();
    in.flush();
    in.writer->send(block(file::CHECKPOINT, std::move(c).value(), g, d));
    in.snap_day = d;
    in.snap_time = now;
}

file::ReplayRef Session::save_point() {
    std::lock_guard lock(shared_->mu);
    Inner& in = shared_->inner;
    in.flush();
    const uint64_t pos = in.writer->position();
    std::optional<uint64_t> tag;
    platform::Fd fd(::open(in.writer->path().c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() >= 0) {
        if (auto t = file::tag_in(fd.get(), pos)) tag = *t;
    }
    return file::ReplayRef{in.name, pos, tag};
}

void Session::close(playthrough::Game* g) {
    // The game's own steps run before the lock: they may record, and the
    // recorder takes the same lock.
    if (g) {
        g->finish_pause();
        g->armies_snap();
    }
    {
        std::lock_guard lock(shared_->mu);
        Inner& in = shared_->inner;
        in.flush();
        if (g) {
            if (auto c = snapshot::capture(*g))
                in.writer->send(block(file::CHECKPOINT, std::move(c).value(), *g, day_index(*g)));
        }
        (void)in.writer->position();
    }
    hook::install_recorder(nullptr);
}

}  // namespace rules::recording::session
