// The Inspector's fields each frame on a map.toml of 5,000 objects, the
// 2,500th object selected and the text unchanged between frames: through
// the cache of the last text read, against reading the text afresh for the
// same fields (aim: 0.1 times or less, b_over_a).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "authoring/studio/inspect/inspect.hpp"
#include "bench/support/paired.hpp"

namespace {

// A first reading of the text, as a new Inspector makes it.
std::vector<studio::inspect::Field> fields_of(std::string_view text, const studio::edit::Locator& at) {
    return studio::inspect::FieldsCache{}.fields(text, at);
}

std::string big_map() {
    std::string t = "title = \"t\"\n\n[hero]\ncell = [1, 2]\nclasses = [\"knight\"]\ngold = 500\n";
    for (int i = 0; i < 5000; ++i)
        t += "\n[[object]]\nkind = \"" + std::string(i % 3 ? "trees" : "stones") + "\"\ncell = [" +
             std::to_string(i * 7919 % 200) + ", " + std::to_string(i * 104729 % 200) +
             "]\nsprite = " + std::to_string(i % 4) + "\n";
    return t;
}

void BM_InspectorFieldsCachedAgainstAFreshRead(benchmark::State& state) {
    const std::string text = big_map();
    const studio::edit::Locator at{"maps/m/map.toml", studio::edit::Kind::Object, std::nullopt, 2500};
    studio::inspect::FieldsCache cache;
    if (cache.fields(text, at) != fields_of(text, at) || !cache.fields(text, at)[1].value) {
        state.SkipWithError("the cache does not give what a fresh read gives");
        return;
    }
    // The frame's own text, as the studio hands it: a copy of the document's.
    const auto fresh = [&] {
        const std::string frame = text;
        benchmark::DoNotOptimize(fields_of(frame, at));
    };
    const auto cached = [&] {
        const std::string frame = text;
        benchmark::DoNotOptimize(cache.fields(frame, at).data());
    };
    morvek_bench::paired(state, fresh, cached);
}
BENCHMARK(BM_InspectorFieldsCachedAgainstAFreshRead)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
