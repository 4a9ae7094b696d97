// A busy map for the object passes: the map's objects replaced by `count`
// objects of ten kinds (hills, rocks, plants, trees) spread over it in a
// fixed scatter, kept in the map's row order; the hills, mountains and stones
// one cell a side (size byte 10 to 12). The i-th object takes cell i x step of
// the w x h cells, the step prime to w x h: every cell once before any twice,
// so objects stack only when there are more of them than cells.
//
//   morvek_test::map::strew_objects(game, 20000);
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <memory>
#include <vector>

#include "game/rules/playthrough/game.hpp"
#include "game/rules/map/tile_map.hpp"

namespace morvek_test::map {

inline void strew_objects(rules::playthrough::Game& g, uint32_t count) {
    const rules::map::TileMap& m = g.world.tiles();
    const uint64_t cells = uint64_t(m.width) * uint64_t(m.height);
    uint64_t step = 104729 % cells;
    while (std::gcd(step, cells) != 1) ++step;
    std::vector<rules::map::Decoration> objects;
    static constexpr uint8_t KINDS[] = {1, 2, 3, 4, 5, 8, 9, 10, 11, 12};
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t cell = (uint64_t(i) * step + 7919) % cells;
        objects.push_back(rules::map::decoration(int32_t(cell % uint64_t(m.width)), int32_t(cell / uint64_t(m.width)),
                                                 KINDS[i % 10], uint8_t((KINDS[i % 10] <= 8 ? 10 : 0) + i % 3)));
    }
    std::stable_sort(objects.begin(), objects.end(),
                     [](const auto& a, const auto& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
    g.world.map = std::make_shared<const rules::map::TileMap>(
        rules::map::TileMap::from_codes(m.grid, m.width, m.height, m.codes, std::move(objects)));
}

}  // namespace morvek_test::map
