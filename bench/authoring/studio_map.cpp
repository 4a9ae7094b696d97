// The studio's map tools at the largest map: a 2,000-point lasso over
// 200 x 200 cells by row crossings against the edge walk of every cell of
// its box (aim: within 0.1x); and a size-15 forest stroke over 50,000 object
// rows through the row index the workspace caches against a scan of every
// row per cell (aim: within 0.1x). Each pair is timed in turns; b_over_a is
// the optimised side over the reference.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "authoring/studio/brush/object_brush.hpp"
#include "authoring/studio/brush/stroke.hpp"
#include "authoring/studio/select/mask.hpp"
#include "bench/support/paired.hpp"
#include "support/authoring/studio/lasso_reference.hpp"

namespace {

using studio::select::Mask;

// A wobbly loop round the map's middle: many edges cross every row.
std::vector<studio::select::Point> lasso() {
    std::vector<studio::select::Point> pts;
    std::mt19937 rng(5);
    for (int i = 0; i < 2000; ++i) {
        const double a = 2 * M_PI * i / 2000, r = 60 + 35 * std::sin(7 * a) + double(rng() % 100) / 25;
        pts.emplace_back(100 + r * std::cos(a), 100 + r * std::sin(a));
    }
    return pts;
}

void BM_Lasso(benchmark::State& state) {
    const auto pts = lasso();
    Mask a, b;
    morvek_bench::paired(
        state, [&] { a = studio_test::lasso_reference(200, 200, pts); }, [&] { b = Mask::of_polygon(200, 200, pts); });
    if (!(a == b)) state.SkipWithError("the two lassos differ");
    state.counters["cells"] = double(b.count());
}

std::vector<studio::brush::ObjectRow> rows() {
    std::vector<studio::brush::ObjectRow> out;
    std::mt19937 rng(9);
    const char* kinds[] = {"trees", "dead_trees", "thicket", "hills", "stones"};
    for (std::size_t i = 0; i < 50000; ++i)
        out.push_back(
            {i, kinds[rng() % 5], {std::int64_t(rng() % 200), std::int64_t(rng() % 200)}, std::int64_t(rng() % 120)});
    return out;
}

void BM_ForestStroke(benchmark::State& state) {
    const auto all = rows();
    const auto cells = studio::brush::stroke(40, 40, 60, 52, 15, true);
    const std::string path = "maps/big/map.toml";
    const studio::brush::RowIndex index(all);
    std::vector<studio::edit::Edit> a, b;
    morvek_bench::paired(
        state, [&] { a = studio::brush::forest_edits(path, all, cells, false, 3, false, 15); },
        [&] { b = studio::brush::forest_edits(path, all, cells, false, 3, false, 15, &index); });
    bool same = a.size() == b.size();
    for (std::size_t i = 0; same && i < a.size(); ++i) same = a[i].label() == b[i].label() && a[i].at() == b[i].at();
    if (!same) state.SkipWithError("the two forests differ");
    state.counters["cells"] = double(cells.size());
    state.counters["edits"] = double(b.size());
}

void BM_RowIndex(benchmark::State& state) {
    const auto all = rows();
    for (auto _ : state) benchmark::DoNotOptimize(studio::brush::RowIndex(all));
}

}  // namespace

BENCHMARK(BM_Lasso)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForestStroke)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowIndex)->Unit(benchmark::kMillisecond);
