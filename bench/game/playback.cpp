// Playback: ticks run toward a far recorded stretch against the plain tick
// loop of the same game, and the replay player's open of a long replay
// (2,000 restore points, each read for the timeline). Reading the file's
// bytes alone does far less than the open (which decodes every restore
// point's record) and is no reference for it: the open is a fixed cost,
// read on its own, with no ratio and no aim.
// GCC 12 misreads the entries' nested variants as used uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/platform/read_file.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/file.hpp"
#include "game/rules/recording/play.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "game/rules/recording/watch.hpp"

namespace {

using namespace rules;
using namespace rules::recording;

playthrough::Game waiting_game() {
    playthrough::Game g =
        playthrough::Game::create(std::make_shared<const content::Content>(content::Content::builtin()), 0);
    g.begin_endless_wait();
    return g;
}

void BM_PlainTicks(benchmark::State& state) {
    playthrough::Game g = waiting_game();
    for (auto _ : state) benchmark::DoNotOptimize(g.tick_shown_within([] { return true; }, 1.0f / 30.0f));
}
BENCHMARK(BM_PlainTicks);

void BM_PlaybackTicks(benchmark::State& state) {
    play::Player p(waiting_game());
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.tick_toward(UINT64_MAX - 1, false, 0));
        p.shown.clear();
        p.ticks = 0;
    }
}
BENCHMARK(BM_PlaybackTicks);

// A replay of one keyframe and 1,999 checkpoints, each after a few entries.
const std::filesystem::path& long_replay() {
    static const std::filesystem::path path = [] {
        const auto folder = std::filesystem::temp_directory_path() / "morvek-bench-replay";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const playthrough::Game g = waiting_game();
        auto w = file::Writer::fresh(folder, 1, header::ReplayHeader::of(g, 0));
        if (!w) return std::filesystem::path();
        auto captured = snapshot::capture(g);
        if (!captured) return std::filesystem::path();
        const std::string body = captured->body;
        (*w)->send(file::BlockJob{file::KEYFRAME, body, {0, 0}, 0, 1});
        for (uint64_t i = 1; i < 2000; ++i) {
            std::vector<stream::Entry> entries{{actions::PlayerAction(actions::BeginWait{1}), {i, 0}},
                                               {stream::StateHash{i}, {i, 0}}};
            (*w)->send(file::RecordJob{file::ENTRIES, stream::encode(entries)});
            (*w)->send(file::BlockJob{file::CHECKPOINT, body, {i, 0}, i / 10, i});
        }
        (void)(*w)->position();
        return (*w)->path();
    }();
    return path;
}

void BM_ReadReplayBytes(benchmark::State& state) {
    const auto& path = long_replay();
    for (auto _ : state) benchmark::DoNotOptimize(platform::read_file(path));
}
BENCHMARK(BM_ReadReplayBytes);

void BM_OpenLongReplay(benchmark::State& state) {
    const auto& path = long_replay();
    const auto content = std::make_shared<const content::Content>(content::Content::builtin());
    for (auto _ : state) {
        auto p = watch::ReplayPlayer::open(path, content);
        if (!p || p->marks().size() != 2000) state.SkipWithError("not opened");
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_OpenLongReplay)->Unit(benchmark::kMillisecond);

}  // namespace
