// Wrapping and justifying a dialog text, against a reference that only sums
// the same characters' widths.
#include <benchmark/benchmark.h>

#include <string>

#include "formats/qm/text/markup.hpp"
#include "formats/qm/text/text.hpp"
#include "core/text/utf8.hpp"

namespace {

std::string text() {
    std::string t;
    for (int i = 0; i < 40; ++i) t += "Войско героя вступило в древний лес, где шумят старые дубы. ";
    return t;
}

float measure(char32_t c, float) { return c == U' ' ? 4.0f : 9.0f; }

void BM_wrap_and_justify(benchmark::State& s) {
    const std::string t = text();
    for (auto _ : s) {
        auto rows = qm::text::markup::wrap(t, 420.0f, 14.0f, measure);
        for (const auto& r : rows)
            if (!r.last) benchmark::DoNotOptimize(qm::text::markup::justify(r.text, 14.0f, 420.0f, measure));
    }
}
BENCHMARK(BM_wrap_and_justify)->Unit(benchmark::kMicrosecond);

void BM_reference_width_sum(benchmark::State& s) {
    const std::string t = text();
    for (auto _ : s) {
        float w = 0;
        size_t i = 0;
        while (i < t.size()) w += measure(text::next_utf8(t, i), 14.0f);
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_reference_width_sum)->Unit(benchmark::kMicrosecond);

}  // namespace
