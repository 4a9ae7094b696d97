// The worst restock, a shop of several places whose whole price range holds
// one eligible good (every place widens its band ten thousand times before
// it is given up), beside an ordinary shop of the same size over a pool of
// 150 goods. The ordinary shop does far less work and is no reference: both
// are fixed costs of a restock, with no ratio and no aim.
#include <benchmark/benchmark.h>

#include "game/rules/economy/fixture.hpp"

namespace {

using namespace rules;
namespace t = economy::test;

playthrough::Game shop_game(const std::string& items, std::array<int32_t, 2> price) {
    playthrough::Game g;
    g.clock.minutes = 1440.0;
    g.content = std::make_shared<content::Content>(rules::test::content_of("", items));
    world::Location l;
    l.kind = world::LocationKind::Smithy;
    world::Shop s;
    s.places.resize(6);
    s.random = 6;
    s.price = price;
    l.shop = s;
    g.world.locations.push_back(l);
    return g;
}

void run(benchmark::State& state, playthrough::Game g) {
    for (auto _ : state) {
        g.world.locations[0].shop->timer = 1;
        g.rng.state = 7;
        g.restock_market(0);
        benchmark::DoNotOptimize(g.world.locations[0].shop->places.data());
    }
}

void BM_RestockSingleGood(benchmark::State& state) { run(state, shop_game(t::item_row(1, "Ring", 100), {100, 100})); }

void BM_RestockOrdinaryShop(benchmark::State& state) {
    std::string items;
    for (uint32_t id = 1; id <= 150; ++id) items += t::item_row(id, "Ring", static_cast<int>(id) * 20);
    run(state, shop_game(items, {10, 3000}));
}

}  // namespace

BENCHMARK(BM_RestockSingleGood)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestockOrdinaryShop)->Unit(benchmark::kMicrosecond);
