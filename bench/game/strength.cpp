// Unit strength and effective stats, the numbers the battle and the AI
// weigh units by. One million strength calls over the demo unit types at
// levels 1 to 10, against the formula's bare arithmetic (its two
// exponentials and products on the same values, no ability scan); and
// rebuild_stats for a 12-unit squad wearing four items each, against
// summing the same item values into an array. Also tactical_cost warm from
// one thread and from eight.
#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#include <vector>

#include "game/rules/content/content.hpp"
#include "game/rules/experience/experience.hpp"
#include "game/rules/items/effective.hpp"
#include "game/rules/units/unit.hpp"

namespace {

using namespace rules;
using qm::data::Stat;

const content::Content& demo() {
    static const content::Content c = content::Content::builtin();
    return c;
}

std::vector<units::Stats> all_stats() {
    std::vector<units::Stats> out;
    for (uint32_t u = 1; u <= 10; ++u)
        for (int level = 1; level <= 10; ++level) out.push_back(units::Stats::of_level(demo(), u, level));
    return out;
}

constexpr int CALLS = 1'000'000;

void BM_strength_million(benchmark::State& state) {
    auto stats = all_stats();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int i = 0; i < CALLS; ++i)
            sum += experience::strength(stats[static_cast<size_t>(i) % stats.size()], 0, 60);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * CALLS);
}
BENCHMARK(BM_strength_million)->Unit(benchmark::kMillisecond);

// The plain form of the formula only: what any version must compute.
void BM_strength_arithmetic_reference(benchmark::State& state) {
    auto stats = all_stats();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < CALLS; ++i) {
            const auto& v = stats[static_cast<size_t>(i) % stats.size()].values;
            double h = v[Stat::Hits];
            double L = std::nearbyint((std::exp(v[Stat::DefenceBlow] / 21.5) / 1.17 +
                                       std::exp((h * v[Stat::Regen] / 100.0 + v[Stat::DefenceShot]) / 30.3) / 1.07) *
                                      h) +
                       h;
            L = L + L * (1.5 * v[Stat::ProtectElemental] + (v[Stat::ProtectLife] + v[Stat::ProtectDeath])) / 560.0;
            double X = double(v[Stat::AttackBlow]) * v[Stat::Manevres];
            double U = X + X * v[Stat::Initiative] / 100.0;
            sum += std::nearbyint((U + 1.0) * ((L + (U / h) * (L * v[Stat::Vampirizm] / 100.0)) * 3.2) / 200.0);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * CALLS);
}
BENCHMARK(BM_strength_arithmetic_reference)->Unit(benchmark::kMillisecond);

std::vector<units::Unit> squad() {
    // Swordsmen and archers with four items each (weapon, armour, helm, amulet).
    std::vector<units::Unit> out;
    for (int i = 0; i < 12; ++i) {
        units::Unit u = units::Unit::create(demo(), i % 2 ? 5 : 6, {});
        u.level = 1 + i % 5;
        u.items = {i % 2 ? 3u : 1u, 5u, 6u, i % 3 ? 10u : 11u, std::nullopt, std::nullopt};
        out.push_back(u);
    }
    return out;
}

void BM_rebuild_stats_squad(benchmark::State& state) {
    auto s = squad();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const auto& u : s) sum += items::rebuild_stats(demo(), u, {}).max_hp();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 12);
}
BENCHMARK(BM_rebuild_stats_squad);

// Summing the worn items' flat and percent values onto the base values,
// with the items already looked up: the arithmetic alone.
void BM_rebuild_stats_arithmetic_reference(benchmark::State& state) {
    auto s = squad();
    struct Prepared {
        std::array<int32_t, 13> base;
        std::vector<const qm::data::ArtefactDef*> worn;
    };
    std::vector<Prepared> prepared;
    for (const auto& u : s) {
        Prepared p{units::Stats::of_level(demo(), u.def, u.level).values, {}};
        for (const auto& cell : u.items)
            if (cell) p.worn.push_back(demo().try_item(*cell));
        prepared.push_back(std::move(p));
    }
    for (auto _ : state) {
        int64_t sum = 0;
        for (const auto& p : prepared) {
            std::array<int64_t, 13> w;
            for (size_t k = 0; k < 13; ++k) w[k] = p.base[k];
            for (const auto* it : p.worn)
                for (const auto& [k, v] : it->d_mods) w[k] += v;
            for (const auto* it : p.worn)
                for (const auto& [k, v] : it->p_mods) w[k] += w[k] * v / 100;
            sum += w[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 12);
}
BENCHMARK(BM_rebuild_stats_arithmetic_reference);

void BM_tactical_cost_warm(benchmark::State& state) {
    static content::Content c = content::Content::builtin();
    for (uint32_t u = 1; u <= 10; ++u)
        for (int level = 1; level <= 10; ++level) c.tactical_cost(u, level);
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.tactical_cost(i % 10 + 1, static_cast<int>(i / 10 % 10 + 1)));
        ++i;
    }
}
BENCHMARK(BM_tactical_cost_warm)->Threads(1)->Threads(8);

void BM_tactical_cost_compute_reference(benchmark::State& state) {
    uint32_t i = 0;
    for (auto _ : state) {
        auto s = units::Stats::of_level(demo(), i % 10 + 1, static_cast<int>(i / 10 % 10 + 1));
        benchmark::DoNotOptimize(experience::strength(s, 0, 60));
        ++i;
    }
}
BENCHMARK(BM_tactical_cost_compute_reference);

}  // namespace
