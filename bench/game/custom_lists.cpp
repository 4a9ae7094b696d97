// The custom-battle screen rebuilds its lists every frame: the unit list,
// the item list of a tab by price, and the wearable items of a chosen pick,
// over a content of 300 unit types and 400 items. The reference is one plain
// pass over the same tables doing no matching, to show what the rules add.
#include <benchmark/benchmark.h>

#include "game/rules/custom/lists.hpp"
#include "game/rules/custom/setup.hpp"
#include "game/rules/economy/fixture.hpp"

namespace {

using namespace rules;
namespace t = economy::test;

const content::Content& big() {
    static const content::Content c = [] {
        std::string units, items;
        for (uint32_t id = 1; id <= 300; ++id)
            units += t::unit_row(id, 10 + static_cast<int>(id), 10 + static_cast<int>(id % 50),
                                 id % 3 == 0 ? "AttackShot=3\n" : "AttackBlow=4\n");
        static const char* kinds[] = {"BlowWeapon", "ShotWeapon", "Armor",  "Helm",
                                      "Shield",     "Ring",       "Amulet", "Potion"};
        for (uint32_t id = 1; id <= 400; ++id)
            items += t::item_row(1000 + id, kinds[id % 8], static_cast<int>((id * 37) % 500));
        return rules::test::content_of(units, items);
    }();
    return c;
}

const items::Namer& namer() {
    static const items::Namer n = [](const qm::data::Bonus&) { return std::string("bonus"); };
    return n;
}

void BM_ListsOneFrame(benchmark::State& state) {
    const auto& c = big();
    const custom::Pick pick{{1002}, 7, 5};
    for (auto _ : state) {
        auto units = custom::unit_list(c, "");
        auto all = custom::item_list(c, nullptr, 0, custom::PRICE_DESCENDING, "", namer());
        auto worn = custom::item_list(c, &pick, 1, custom::PRICE_ASCENDING, "", namer());
        benchmark::DoNotOptimize(units.data());
        benchmark::DoNotOptimize(all.data());
        benchmark::DoNotOptimize(worn.data());
    }
}

void BM_ListsFiltered(benchmark::State& state) {
    const auto& c = big();
    for (auto _ : state) {
        auto units = custom::unit_list(c, "u2");
        auto items = custom::item_list(c, nullptr, 0, custom::PRICE_ANY, "item 1", namer());
        benchmark::DoNotOptimize(units.data());
        benchmark::DoNotOptimize(items.data());
    }
}

void BM_PlainPassReference(benchmark::State& state) {
    const auto& c = big();
    for (auto _ : state) {
        std::vector<uint32_t> units, items;
        for (const auto& u : c.units)
            if (u.hits > 0) units.push_back(u.global_index);
        for (const auto& it : c.items) items.push_back(it.global_index);
        benchmark::DoNotOptimize(units.data());
        benchmark::DoNotOptimize(items.data());
    }
}

}  // namespace

BENCHMARK(BM_ListsOneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListsFiltered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPassReference)->Unit(benchmark::kMicrosecond);
