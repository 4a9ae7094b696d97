// The performance log's share of a world-map frame that changes no screen,
// outside debug mode (after_frame, then tick, a thousand frames a turn),
// against the two plain comparisons of the same screen names that the frame
// may cost at most. The aim: within 1.5 times them.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "bench/support/paired.hpp"
#include "core/diag/switches.hpp"
#include "ui/kit/reports/perf_log/perf_log.hpp"

namespace {

class QuietSource : public ui::perf_log::Source {
public:
    ui::settings::Settings s;
    const ui::settings::Settings& settings() override { return s; }
    const rules::playthrough::Game* game() override { return nullptr; }
    float map_zoom() override { return 1; }
    std::optional<float> forced_scale() override { return std::nullopt; }
};

constexpr int FRAMES = 1000;

void BM_PerfLogFrameAgainstTwoComparisons(benchmark::State& state) {
    diag::set_debug(false);
    // The map lines were written on entering the map.
    ui::perf_log::MAP_WRITTEN.slot() = true;
    QuietSource src;
    // Names as the loop has them: the frame's own copies, not literals.
    const std::string before = "world map", now = "world map";
    std::string_view b = before, n = now;
    const auto reference = [&] {
        for (int i = 0; i < FRAMES; ++i) {
            benchmark::DoNotOptimize(b);
            benchmark::DoNotOptimize(n);
            bool changed = b != n;
            bool on_map = n == "world map";
            benchmark::DoNotOptimize(changed);
            benchmark::DoNotOptimize(on_map);
        }
    };
    const auto ours = [&] {
        for (int i = 0; i < FRAMES; ++i) {
            benchmark::DoNotOptimize(b);
            benchmark::DoNotOptimize(n);
            ui::perf_log::after_frame(b, n, src);
            ui::perf_log::tick();
        }
    };
    morvek_bench::paired(state, reference, ours);
}
BENCHMARK(BM_PerfLogFrameAgainstTwoComparisons)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
