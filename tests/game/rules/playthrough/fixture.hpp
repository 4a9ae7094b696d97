// Games for the game-record tests: the demo game and a game on a small map
// written by our map writer, both started with a fixed map-event seed.
#pragma once

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "formats/qm/qmm/qmm.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/hook.hpp"
#include "support/game/rules/event_seed.hpp"
#include "support/golden.hpp"

namespace rules::playthrough::test {

inline std::shared_ptr<const content::Content> builtin() {
    static const auto c = std::make_shared<const content::Content>(content::Content::builtin());
    return c;
}

inline uint8_t unit(const char* key) { return static_cast<uint8_t>(*builtin()->unit_by_key(key)); }

using morvek_test::seed_events;

// A 16 x 10 grass map with a pond: the class-1 hero starts in his castle at
// (4, 4) with two archers, beside a village he owns; one army roams.
inline qm::qmm::Scenario small_map() {
    qm::qmm::Scenario s;
    s.header.width = 16;
    s.header.height = 10;
    s.header.start_value = 1439;
    s.terrain.assign(16 * 10, 6);
    for (int y = 7; y < 10; ++y)
        for (int x = 12; x < 16; ++x) s.terrain[y * 16 + x] = 1;
    s.texts[0] = "Small land";
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s.header.relations[i][j] = static_cast<int8_t>(i == j ? 3 : -1);
    auto& hc = s.header.hero_classes[1];
    hc.start_x = 4;
    hc.start_y = 4;
    hc.start_building = 1;
    hc.troops[0] = {unit("archer"), 0, 2};
    hc.gold = 300;

    qm::qmm::Building castle;
    castle.x = 4;
    castle.y = 4;
    castle.width = 3;
    castle.height = 2;
    castle.type_code = 3;
    castle.name = "Keep";
    castle.owner = 255;
    castle.garrison[0] = {unit("swordsman"), 1, 2};
    s.buildings.push_back(castle);
    qm::qmm::Building village;
    village.x = 9;
    village.y = 2;
    village.width = 1;
    village.height = 1;
    village.type_code = 2;
    village.name = "Hamlet";
    s.buildings.push_back(village);

    qm::qmm::Army raiders;
    raiders.x = 10;
    raiders.y = 6;
    raiders.id = 1;
    raiders.model = 5;
    raiders.leader = unit("bandit_chief");
    raiders.troops[0] = {unit("bandit"), 2, 3};
    raiders.faction = 4;
    raiders.name = "Raiders";
    s.armies.push_back(raiders);

    qm::qmm::MapObject tree;
    tree.x = 2;
    tree.y = 8;
    tree.sprite = 3;
    tree.object_class = 9;
    s.objects.push_back(tree);

    auto back = qm::qmm::Scenario::parse_payload(s.to_payload());
    EXPECT_TRUE(back.ok());
    return back.ok() ? *back : s;
}

inline Game demo_game(uint32_t seed = 77) {
    seed_events(seed);
    Game g = Game::create(builtin(), 0);
    seed_events(std::nullopt);
    return g;
}

inline Game map_game(uint32_t seed = 77) {
    seed_events(seed);
    Game g = Game::from_scenario(builtin(), small_map(), 1);
    seed_events(std::nullopt);
    return g;
}

// Compares with a file under tests/data/rules/game.
inline void expect_golden(const std::string& name, const std::string& text) {
    morvek_test::expect_golden("rules/game/" + name, text);
}

}  // namespace rules::playthrough::test
