// The shared worlds of the map tests: the built-in demo world, and square
// maps of any size written by the map writer and read back, each started as
// a game with a fixed map-event seed.
//
//   auto demo = morvek_test::map::demo_game();
//   auto scenario = morvek_test::map::square_map(64, 48);   // or 256, 256
//   auto game = morvek_test::map::map_game(scenario);
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "formats/qm/qmm/qmm.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/game/rules/event_seed.hpp"

namespace morvek_test::map {

inline std::shared_ptr<const rules::content::Content> builtin() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

inline uint8_t unit(const char* key) { return static_cast<uint8_t>(*builtin()->unit_by_key(key)); }

using morvek_test::seed_events;

inline rules::playthrough::Game demo_game(uint32_t seed = 77) {
    seed_events(seed);
    rules::playthrough::Game g = rules::playthrough::Game::create(builtin(), 0);
    seed_events(std::nullopt);
    return g;
}

// A w x h map (at least 24 x 16) of all sixteen terrain codes in bands and
// patches: a sea along the top, a lake with a beach, forest and hills, roads of grass; a
// castle where the class-1 hero starts, villages on a lattice, decorations
// and one roaming army. Written as a payload and read back, so it is the
// map as the map reader sees it.
inline qm::qmm::Scenario square_map(uint32_t w, uint32_t h) {
    qm::qmm::Scenario s;
    s.header.width = w;
    s.header.height = h;
    s.header.start_value = 1439;
    s.terrain.resize(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t code = uint8_t(4 + ((x / 8 + y / 6) % 12));  // land codes 4..15 in patches
            if (y < 2) code = 0;                                 // the sea
            else if (y < 3) code = 1;                            // the shore
            const int32_t dx = int32_t(x) - int32_t(w) * 3 / 4, dy = int32_t(y) - int32_t(h) / 2;
            const int32_t d2 = dx * dx + dy * dy, lake = int32_t(w * h / 64);
            if (d2 < lake) code = 2;                   // a lake
            else if (d2 < lake * 3 / 2) code = 3;      // and its beach
            if (x % 16 == 0 || y % 12 == 6) code = 6;  // grass roads
            s.terrain[size_t(y) * w + x] = code;
        }
    s.texts[0] = "Square land " + std::to_string(w) + "x" + std::to_string(h);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s.header.relations[i][j] = static_cast<int8_t>(i == j ? 3 : -1);
    auto& hc = s.header.hero_classes[1];
    hc.start_x = 6;
    hc.start_y = 8;
    hc.start_building = 1;
    hc.troops[0] = {unit("archer"), 0, 2};
    hc.gold = 300;

    qm::qmm::Building castle;
    castle.x = 6;
    castle.y = 8;
    castle.width = 3;
    castle.height = 2;
    castle.type_code = 3;
    castle.name = "Keep";
    castle.owner = 255;
    castle.garrison[0] = {unit("swordsman"), 1, 2};
    s.buildings.push_back(castle);
    for (uint32_t y = 14; y + 2 < h; y += 12)
        for (uint32_t x = 12; x + 2 < w; x += 16) {
            qm::qmm::Building village;
            village.x = uint16_t(x);
            village.y = uint16_t(y);
            village.width = 1;
            village.height = 1;
            village.type_code = 2;
            village.name = "Hamlet " + std::to_string(s.buildings.size());
            s.buildings.push_back(village);
            if (s.buildings.size() >= 40) break;
        }

    qm::qmm::Army raiders;
    raiders.x = uint16_t(w / 2);
    raiders.y = uint16_t(h / 2 + 3);
    raiders.id = 1;
    raiders.model = 5;
    raiders.leader = unit("bandit_chief");
    raiders.troops[0] = {unit("bandit"), 2, 3};
    raiders.faction = 4;
    raiders.name = "Raiders";
    s.armies.push_back(raiders);

    for (uint32_t i = 0; i < 24; ++i) {
        qm::qmm::MapObject tree;
        tree.x = uint16_t((i * 37 + 5) % w);
        tree.y = uint16_t(4 + (i * 23) % (h - 5));
        tree.sprite = uint8_t(i % 4);
        tree.object_class = uint8_t(9 + i % 4);
        s.objects.push_back(tree);
    }

    auto back = qm::qmm::Scenario::parse_payload(s.to_payload());
    EXPECT_TRUE(back.ok()) << (back.ok() ? "" : back.error().text());
    return back.ok() ? *back : s;
}

inline rules::playthrough::Game map_game(const qm::qmm::Scenario& s, uint32_t seed = 77) {
    seed_events(seed);
    rules::playthrough::Game g = rules::playthrough::Game::from_scenario(builtin(), s, 1);
    seed_events(std::nullopt);
    return g;
}

}  // namespace morvek_test::map
