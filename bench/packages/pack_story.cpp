// The story readers against plain references doing the same work: 2,000
// triggers, 500 dialogs and 1,000 variables read and checked against the
// bare TOML parse of their files (aim: 2x), and the nearest of 1,000 names
// for each of 1,000 words with the length floor against a full distance per
// candidate (aim: 10x faster, the same answers).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "packages/pack/load/package.hpp"
#include "packages/pack/triggers/check.hpp"
#include "packages/pack/triggers/map_refs.hpp"
#include "core/toml/document.hpp"

namespace {

using pack::load::Package;

std::string trigger_text() {
    std::string t = "[vars]\n";
    for (int i = 0; i < 1000; ++i) t += "v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    for (int i = 0; i < 2000; ++i)
        t += "[[trigger]]\nid = \"t" + std::to_string(i) + "\"\nwhen = { event = \"army_defeated\", army = \"a" +
             std::to_string(i % 50) + "\" }\nif = [{ var = \"v" + std::to_string(i % 1000) +
             "\", op = \">=\", value = 3 }]\nthen = [{ dialog = \"d" + std::to_string(i % 500) +
             "\" }, { give_gold = 5 }]\n";
    return t;
}

std::string dialog_text() {
    std::string t;
    for (int i = 0; i < 500; ++i)
        t += "[[dialog]]\nid = \"d" + std::to_string(i) +
             "\"\ntitle = \"k.t\"\ntext = \"k.x\"\n"
             "[[dialog.choice]]\nid = \"ok\"\ntext = \"k.ok\"\nthen = [{ add = \"v1\", value = 1 }]\n";
    return t;
}

void StoryReadAndCheck(benchmark::State& state) {
    const std::string triggers = trigger_text(), dialogs = dialog_text();
    std::set<std::string> armies;
    for (int i = 0; i < 50; ++i) armies.insert("a" + std::to_string(i));
    for (auto _ : state) {
        pack::files::Files f;
        f.insert("triggers/t.toml", triggers);
        f.insert("dialogs/d.toml", dialogs);
        auto [pkg, report] = Package::parse(std::move(f));
        pack::triggers::check(pkg, report);
        for (int m = 0; m < 10; ++m)
            pack::triggers::check_map_refs(pkg, "m" + std::to_string(m), 100, 100, armies, {}, report);
        benchmark::DoNotOptimize(report);
    }
}

void StoryTomlParse(benchmark::State& state) {
    const std::string triggers = trigger_text(), dialogs = dialog_text();
    for (auto _ : state) {
        auto a = toml_doc::parse(triggers);
        auto b = toml_doc::parse(dialogs);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
    }
}

std::vector<std::string> names(std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> out;
    for (int i = 0; i < 1000; ++i) {
        std::string n;
        const int len = 3 + static_cast<int>(rng() % 14);
        for (int k = 0; k < len; ++k) n += static_cast<char>('a' + rng() % 26);
        out.push_back(n);
    }
    return out;
}

// Every candidate measured in full, as the rule reads.
std::optional<std::string> closest_unfiltered(std::string_view name, const std::vector<std::string>& candidates) {
    const std::size_t n = name.size();
    const std::size_t allowed = std::max<std::size_t>(1, n / 3 + (n % 3 ? 1 : 0));
    const std::string* best = nullptr;
    std::size_t best_d = 0;
    for (const std::string& c : candidates) {
        const std::size_t d = pack::triggers::edit_distance(name, c);
        if (d <= allowed && (!best || d < best_d)) {
            best = &c;
            best_d = d;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

void ClosestWithFloor(benchmark::State& state) {
    const auto words = names(1), candidates = names(2);
    for (auto _ : state)
        for (const auto& w : words) benchmark::DoNotOptimize(pack::triggers::closest(w, candidates));
}

void ClosestFull(benchmark::State& state) {
    const auto words = names(1), candidates = names(2);
    for (const auto& w : words)
        if (closest_unfiltered(w, candidates) != pack::triggers::closest(w, candidates))
            state.SkipWithError("answers differ");
    for (auto _ : state)
        for (const auto& w : words) benchmark::DoNotOptimize(closest_unfiltered(w, candidates));
}

}  // namespace

BENCHMARK(StoryReadAndCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(StoryTomlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(ClosestWithFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(ClosestFull)->Unit(benchmark::kMillisecond);
