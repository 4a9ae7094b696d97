// A large late game for the benchmarks: a 256 x 256 map, 300 locations with
// garrisons, 300 walking armies, a long chronicle route, a full journal and
// many pending events. Built once, on first use.
#pragma once

#include <string>
#include <vector>

#include "game/rules/playthrough/game.hpp"

namespace morvek_bench {

inline rules::playthrough::Game make_large_game() {
    using namespace rules;
    playthrough::Game g;
    std::vector<uint8_t> codes(256 * 256, 6);
    g.world = world::World::empty("big", map::TileMap::from_codes(map::Grid::Square, 256, 256, codes, {}), 1440);
    for (int i = 0; i < 300; ++i) {
        world::Location l;
        l.id = static_cast<uint16_t>(i + 1);
        l.kind = static_cast<world::LocationKind>(i % 12);
        l.tile = {i % 256, i / 2};
        l.name = "Place " + std::to_string(i);
        for (int t = 0; t < 4; ++t) l.garrison.push_back({static_cast<uint32_t>(5 + t), t + 1});
        g.world.locations.push_back(l);
        world::Army a;
        a.id = static_cast<uint8_t>(i % 255 + 1);
        a.uid = static_cast<uint32_t>(i + 300);
        a.pos = {static_cast<float>(i % 256) + 0.1f, static_cast<float>(i / 3) * 0.6875f};
        for (int t = 0; t < 6; ++t) a.troops.push_back({static_cast<uint32_t>(5 + t), t + 1});
        for (int p = 0; p < 20; ++p) a.walk.points.push_back({p * 0.5f, p * 0.25f});
        a.walk.minutes.assign(20, 3.5f);
        g.world.armies.push_back(a);
    }
    units::Unit u;
    u.def = 2;
    for (int i = 0; i < 12; ++i) g.squad.push_back(u);
    g.fog = fog::Fog::of_size(256, 256, true);
    for (int i = 0; i < 200; ++i) g.fog.reveal(i, i, 5);
    g.chronicle.start("big", 1440);
    for (int i = 0; i < 50000; ++i) g.chronicle.route_step(1440 + static_cast<uint64_t>(i), i % 256, (i / 256) % 256);
    for (uint16_t i = 0; i < 500; ++i)
        g.journal.record(journal::EntryKind::Rumour, i, i, "Title " + std::to_string(i), "A rumour heard in town.");
    for (uint64_t i = 0; i < 200; ++i) g.pending.push_back(playthrough::Arrived{i});
    return g;
}

inline const rules::playthrough::Game& large_game() {
    static const rules::playthrough::Game g = make_large_game();
    return g;
}

}  // namespace morvek_bench
