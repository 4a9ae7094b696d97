// The studio's ground refresh on an 800 x 800 map whose codes the renderer
// already holds (a build that moved objects only): the decision, against a
// plain cell-by-cell compare listing the differing cells (aim: 0.2 times or
// less, b_over_a).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/paired.hpp"
#include "ui/screens/studio/map_pass/refresh.hpp"

namespace {

namespace mp = ui::studio::map_pass;

void BM_StudioRefreshOfUnchangedCodesAgainstACellCompare(benchmark::State& state) {
    constexpr uint32_t W = 800, H = 800;
    std::vector<uint8_t> map(size_t(W) * H);
    for (size_t i = 0; i < map.size(); ++i) map[i] = uint8_t((i * 2654435761u >> 13) % 16);
    const std::vector<uint8_t> held = map;
    mp::RefreshIn in;
    in.terrain_moved = true;
    in.now = mp::Instant() + std::chrono::hours(1);
    if (!(mp::decide(in, mp::Held{held, W, H}, map, W, H) == mp::Refresh{})) {
        state.SkipWithError("unchanged codes should need nothing");
        return;
    }
    const auto per_cell = [&] {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (size_t i = 0; i < map.size(); ++i)
            if (held[i] != map[i]) out.emplace_back(int32_t(i % W), int32_t(i / W));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    };
    const auto decided = [&] {
        benchmark::DoNotOptimize(mp::decide(in, mp::Held{held, W, H}, map, W, H));
        benchmark::ClobberMemory();
    };
    morvek_bench::paired(state, per_cell, decided);
}
BENCHMARK(BM_StudioRefreshOfUnchangedCodesAgainstACellCompare)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
