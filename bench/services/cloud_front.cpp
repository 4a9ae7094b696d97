// The cloud front's snapshot, which readers take at most once a frame, of
// 400 listed saves and 200 save states, against copying the same lists and
// map without the lock and the rest of the state.
#include <benchmark/benchmark.h>

#include <memory>

#include "services/cloud/cloud.hpp"

namespace {

std::shared_ptr<cloud::Common> filled() {
    auto c = std::make_shared<cloud::Common>();
    for (int i = 0; i < 400; ++i) {
        wire::cloud::SaveEntry e;
        e.id = "save-" + std::to_string(i);
        e.meta.game = "qm";
        e.meta.map = "m" + std::to_string(i % 40);
        e.meta.device = "phone";
        e.meta.device_id = std::string(32, 'd');
        e.meta.name = "A save with a name of some length " + std::to_string(i);
        e.meta.morvek = "1.7.1";
        e.meta.sha256 = std::string(64, 'a');
        e.meta.raw_sha256 = std::string(64, 'b');
        c->shared.downloadable.push_back(e);
    }
    for (int i = 0; i < 200; ++i)
        c->shared.states["/home/player/Documents/Morvek/saves/manual/save-" + std::to_string(i) + ".mvsave"] =
            cloud::select::SaveState::InCloud;
    return c;
}

// A front with no worker: nothing is sent while the snapshots are taken.
cloud::Cloud idle_front() {
    auto queue = std::make_shared<cloud::channel::Queue>();
    queue->receiver_gone = true;
    return cloud::Cloud(filled(), std::make_shared<cloud::channel::Sender>(queue), cloud::Env::system());
}

void BM_snapshot(benchmark::State& s) {
    const cloud::Cloud front = idle_front();
    for (auto _ : s) benchmark::DoNotOptimize(front.snapshot());
}

void BM_copy_lists(benchmark::State& s) {
    const auto c = filled();
    for (auto _ : s) {
        auto list = c->shared.downloadable;
        auto states = c->shared.states;
        benchmark::DoNotOptimize(list);
        benchmark::DoNotOptimize(states);
    }
}

BENCHMARK(BM_snapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_copy_lists)->Unit(benchmark::kMicrosecond);

}  // namespace
