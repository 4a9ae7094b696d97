// The studio's map edits on a 5,000-entry map.toml: a move spliced in place
// against the same move through the whole text with its spans listed again
// (aim: within 0.05x); the cached object rows shifted after a change against
// reading all rows again (aim: within 0.1x). And the memory of 200 moves on
// a 400 KB map through the workspace, its undo history included, under a
// counting allocator (aim: under 100 MB), beside the same steps kept as
// whole texts.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "authoring/studio/edit/in_place.hpp"
#include "authoring/studio/shift_rows.hpp"
#include "authoring/studio/workspace.hpp"
#include "bench/support/counting_new.hpp"

namespace {

using studio::edit::Edit;
using studio::edit::Kind;
using studio::edit::Locator;

const std::string FILE_ = "maps/big/map.toml";

std::string map_text(std::size_t entries) {
    std::string s = "title = \"maps.big.title\"\nstart_date = \"1300-04-01\"\n\n[hero]\ncell = [3, 4]\ngold = 500\n";
    for (std::size_t i = 0; i < entries; ++i) {
        const std::string n = std::to_string(i);
        const std::string cell = "[" + std::to_string(i % 200) + ", " + std::to_string(i / 200) + "]";
        if (i % 2 == 0)
            s += "\n[[army]]  # a band\nid = \"army_" + n + "\"\nname = \"maps.big.army_" + n + "\"\ncell = " + cell +
                 "\nfaction = \"enemy\"\ntroops = [{ unit = \"qm:bandit\", level = 1, count = 3 }]\n";
        else s += "\n[[object]]\nkind = \"tree\"\ncell = " + cell + "  # shade\nsprite = " + n + "\n";
    }
    return s;
}

const std::string& big() {
    static const std::string t = map_text(5000);
    return t;
}

Edit move(int step) { return Edit{Edit::Move{Locator{FILE_, Kind::Army, std::nullopt, 1250}, 5 + step % 2, 7}}; }

void BM_MoveInPlace(benchmark::State& st) {
    std::string text = big();
    auto spans = studio::edit::spans(FILE_, text).value();
    int step = 0;
    for (auto _ : st) {
        auto done = studio::edit::edit_in_place(text, spans, move(step++));
        text = std::move(done->first);
        benchmark::DoNotOptimize(spans.data());
    }
}

void BM_MoveWholeText(benchmark::State& st) {
    std::string text = big();
    int step = 0;
    for (auto _ : st) {
        text = studio::edit::apply_to_text(text, move(step++)).value();
        benchmark::DoNotOptimize(studio::edit::spans(FILE_, text));
    }
}

void BM_ShiftRows(benchmark::State& st) {
    auto rows = studio::brush::object_rows(big());
    const studio::edit::Shift changed{studio::edit::Shift::What::Changed, Kind::Object, 1200,
                                      "[[object]]\nkind = \"rock\"\ncell = [1, 2]\nsprite = \"rocks/a\"\n"};
    for (auto _ : st) {
        studio::shift_rows(rows, changed);
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_ReadRows(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(studio::brush::object_rows(big()));
}

// 200 moves of different armies on a 400 KB map: the peak bytes in use while
// they are made and what the workspace keeps afterwards.
void BM_TwoHundredMovesMemory(benchmark::State& st) {
    const std::string text = map_text(3500);
    char name[] = "/tmp/bench-studio-edits-XXXXXX";
    const std::filesystem::path root = ::mkdtemp(name);
    std::filesystem::create_directories(root / "maps/big");
    std::ofstream(root / "package.toml") << "id = \"big\"\n";
    std::ofstream(root / FILE_, std::ios::binary) << text;
    for (auto _ : st) {
        const std::size_t before = counting::live.load();
        counting::peak.store(before);
        {
            auto ws = studio::Workspace::open(root).value();
            for (int i = 0; i < 200; ++i) {
                const Locator at{FILE_, Kind::Army, std::nullopt, static_cast<std::size_t>(i * 11 % 1750)};
                if (ws.apply(Edit{Edit::Move{at, 1 + i % 199, i % 50}})) st.SkipWithError("a move failed");
            }
            st.counters["kept_mb"] = static_cast<double>(counting::live.load() - before) / 1e6;
            st.counters["steps"] = static_cast<double>(ws.history.undo.size());
        }
        st.counters["peak_mb"] = static_cast<double>(counting::peak.load() - before) / 1e6;
    }
    st.counters["map_kb"] = static_cast<double>(text.size()) / 1e3;
    std::filesystem::remove_all(root);
}

// The reference: the same 200 steps kept as whole texts before and after.
void BM_TwoHundredWholeStatesMemory(benchmark::State& st) {
    std::string text = map_text(3500);
    for (auto _ : st) {
        const std::size_t before = counting::live.load();
        counting::peak.store(before);
        {
            std::vector<std::pair<std::string, std::string>> steps;
            for (int i = 0; i < 200; ++i) {
                std::string next = text;
                next[next.size() / 2] = static_cast<char>('a' + i % 26);
                steps.emplace_back(text, next);
                text = std::move(next);
            }
            benchmark::DoNotOptimize(steps.data());
        }
        st.counters["peak_mb"] = static_cast<double>(counting::peak.load() - before) / 1e6;
    }
}

}  // namespace

BENCHMARK(BM_MoveInPlace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveWholeText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShiftRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoHundredMovesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TwoHundredWholeStatesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
