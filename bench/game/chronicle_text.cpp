// The hero window's chronicle rows, rebuilt every frame, for 5000 entries in
// English and Russian, against 5000 snprintf lines of the same shape.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/i18n/lang.hpp"
#include "game/rules/chronicle/text.hpp"

namespace {

namespace ch = rules::chronicle;

ch::Chronicle big() {
    ch::Chronicle c;
    c.start("Map", 0);
    for (std::uint64_t i = 0; i < 5000; ++i) {
        const std::uint64_t t = i * 7;
        switch (i % 4) {
            case 0: c.record(t, ch::Hired{12, 1}); break;
            case 1: c.record(t, ch::Battle{{1, 2}, ch::foe_ref::Army{2}, true, 3, 4}); break;
            case 2: c.record(t, ch::Noon{100, 20, 5}); break;
            default: c.record(t, ch::Captured{4}); break;
        }
    }
    return c;
}

rules::chronicle::GameView view(const ch::Chronicle& c) {
    rules::chronicle::GameView v;
    v.chronicle = &c;
    v.unit_name = [](std::uint32_t) -> std::optional<std::string> { return "Archer"; };
    v.location_name = [](std::uint16_t) -> std::optional<std::string> { return "Oakford"; };
    v.army_name = [](std::uint8_t) -> std::optional<std::string> { return "Grey Wolves"; };
    return v;
}

void rows(benchmark::State& s, i18n::Lang lang) {
    const ch::Chronicle c = big();
    const auto v = view(c);
    i18n::OVERRIDE.slot() = lang;
    for (auto _ : s) benchmark::DoNotOptimize(rules::chronicle::rows(v));
    i18n::OVERRIDE.slot() = std::nullopt;
}
void BM_rows_english(benchmark::State& s) { rows(s, i18n::Lang::English); }
void BM_rows_russian(benchmark::State& s) { rows(s, i18n::Lang::Russian); }
BENCHMARK(BM_rows_english)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rows_russian)->Unit(benchmark::kMillisecond);

void BM_snprintf_lines(benchmark::State& s) {
    for (auto _ : s) {
        std::vector<std::string> out;
        out.reserve(5000);
        char buf[128];
        for (int i = 0; i < 5000; ++i) {
            std::snprintf(buf, sizeof buf, "%02d:%02d. Hired: %s \u00d7 %d.", (i / 60) % 24, i % 60, "Archer", i);
            out.emplace_back(buf);
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_snprintf_lines)->Unit(benchmark::kMillisecond);

}  // namespace
