// Decorations over small maps made of any bytes: the first two bytes give
// the width and height (1 to 24), the next the density step (0 to 3 in
// quarters), the rest the cells' terrain codes and a few map objects. The
// build never places on water, roads, impassable ground or beside a road,
// never more than three a cell, keeps row order, and gives the same list twice.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "game/rules/playthrough/game.hpp"
#include "ui/map/world_view/decor/decor.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int32_t w = 1 + data[0] % 24, h = 1 + data[1] % 24;
    const float density = float(data[2] % 13) / 4;
    std::vector<uint8_t> codes(size_t(w) * size_t(h), 5);
    size_t at = 3;
    for (size_t i = 0; i < codes.size() && at < size; ++i) codes[i] = data[at++] % 18;
    std::vector<rules::map::Decoration> objects;
    while (at + 2 < size && objects.size() < 16) {
        rules::map::Decoration o;
        o.column = data[at] % w, o.row = data[at + 1] % h, o.kind = uint8_t(1 + data[at + 2] % 11),
        o.variant = data[at + 2];
        objects.push_back(o);
        at += 3;
    }
    std::sort(objects.begin(), objects.end(),
              [](const auto& a, const auto& b) { return std::pair(a.row, a.column) < std::pair(b.row, b.column); });
    rules::playthrough::Game g;
    g.world.map = std::make_shared<const rules::map::TileMap>(
        rules::map::TileMap::from_codes(rules::map::Grid::Square, w, h, codes, objects));
    const auto list = ui::world_view::decor::build(g, density);
    if (list != ui::world_view::decor::build(g, density)) std::abort();
    const auto& m = g.world.tiles();
    std::map<std::pair<int32_t, int32_t>, int> per_cell;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& o = list[i];
        if (!m.inside(o.column, o.row)) std::abort();
        const uint8_t s = m.surface(o.column, o.row);
        if (s < 5 || s == 9 || s == 15) std::abort();
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (m.inside(o.column + dx, o.row + dy) && m.surface(o.column + dx, o.row + dy) == 4) std::abort();
        if (++per_cell[{o.column, o.row}] > 3) std::abort();
        if (i > 0 && std::pair(list[i - 1].row, list[i - 1].column) > std::pair(o.row, o.column)) std::abort();
    }
    if (density == 0 && !list.empty()) std::abort();
    return 0;
}
