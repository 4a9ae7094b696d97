// The main loop's per-frame staging (timed opens and presets) with nothing
// set, beside an empty hook of the same shape: what a plain run pays for
// the staging it does not use.
#include <benchmark/benchmark.h>

#include <memory>

#include "entry/loop.hpp"
#include "game/rules/content/content.hpp"
#include "ui/app/app.hpp"

namespace {

ui::App& plain_app() {
    static ui::App app =
        ui::App::create({}, std::make_shared<const rules::content::Content>(rules::content::Content::builtin()));
    return app;
}

[[gnu::noinline]] bool empty_hook(const entry::LoopConfig& config, ui::App& app, uint64_t frames) {
    benchmark::DoNotOptimize(&config);
    benchmark::DoNotOptimize(&app);
    benchmark::DoNotOptimize(frames);
    return false;
}

template <bool (*Hook)(const entry::LoopConfig&, ui::App&, uint64_t)>
void run(benchmark::State& st) {
    const entry::LoopConfig config;
    ui::App& app = plain_app();
    uint64_t frames = 0;
    for (auto _ : st) benchmark::DoNotOptimize(Hook(config, app, frames++));
}

void BM_StagingHooksNothingSet(benchmark::State& st) { run<entry::staging_hooks>(st); }
void BM_EmptyHook(benchmark::State& st) { run<empty_hook>(st); }

}  // namespace

BENCHMARK(BM_StagingHooksNothingSet);
BENCHMARK(BM_EmptyHook);
