// A synthetic map with AI armies for the world-AI soak and benchmarks.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "formats/qm/qmm/qmm.hpp"
#include "game/rules/ai/battles.hpp"
#include "game/rules/ai/move.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/world/map_fields.hpp"

namespace rules::ai::test {

inline std::shared_ptr<const content::Content> soak_content() {
    static const auto c = [] {
        content::Content k = content::Content::builtin();
        auto& o = k.options;
        o.min_atack_army_target = std::array<int32_t, 5>{20, 20, 20, 20, 20};
        o.min_atack_castle_target = std::array<int32_t, 5>{40, 40, 40, 40, 40};
        o.min_random_target = std::array<int32_t, 5>{60, 60, 60, 60, 60};
        o.min_talking_target = std::array<int32_t, 5>{90, 90, 90, 90, 90};
        o.min_healing_target = std::array<int32_t, 5>{10, 10, 10, 10, 10};
        o.max_healing_target = std::array<int32_t, 5>{50, 50, 50, 50, 50};
        o.min_purchase_target = std::array<int32_t, 5>{30, 30, 30, 30, 30};
        o.max_purchase_target = std::array<int32_t, 5>{70, 70, 70, 70, 70};
        o.gold_purchase_target = std::array<int32_t, 5>{1, 1, 1, 1, 1};
        o.min_village_target = std::array<int32_t, 5>{25, 25, 25, 25, 25};
        o.max_village_target = std::array<int32_t, 5>{80, 80, 80, 80, 80};
        o.gold_village_target = std::array<int32_t, 5>{100, 100, 100, 100, 100};
        return std::make_shared<const content::Content>(std::move(k));
    }();
    return c;
}

inline uint32_t unit(const char* key) { return *soak_content()->unit_by_key(key); }

inline world::Troop troop(const char* key, int32_t level, uint8_t col) {
    world::Troop t;
    t.unit = unit(key);
    t.level = level;
    t.slot = {formation::Row::Front, col};
    return t;
}

inline world::Location building(uint16_t id, world::LocationKind kind, int32_t x, int32_t y) {
    world::Location l;
    l.id = id;
    l.kind = kind;
    l.tile = l.anchor = {x, y};
    l.size = {1, 1};
    return l;
}

// A square grass map (200 × 200 is large enough for the planner pool)
// with a lake, two villages, a castle with a garrison and a town that
// recruits, and bandits against feudal bands; more armies than the six
// repeat the bands across the map.
inline playthrough::Game soak_game(int32_t w = 200, int32_t h = 200, size_t armies = 6) {
    std::vector<uint8_t> codes(static_cast<size_t>(w * h), 6);
    for (int32_t y = h * 9 / 20; y < h * 11 / 20; ++y)
        for (int32_t x = w / 5; x < w * 4 / 5; ++x) codes[static_cast<size_t>(y * w + x)] = 1;
    world::World world = world::World::empty("soak", map::TileMap::from_codes(map::Grid::Square, w, h, codes, {}), 0);
    world.locations.push_back(building(1, world::LocationKind::Village, 30, 30));
    world.locations.back().tribute_gold = 40;
    world.locations.push_back(building(2, world::LocationKind::Village, 170, 170));
    world.locations.back().tribute_gold = 40;
    world::Location castle = building(3, world::LocationKind::Castle, 100, 40);
    castle.faction = 2;
    castle.gold_income = 30;
    castle.garrison = {troop("swordsman", 2, 2), troop("archer", 1, 3)};
    castle.garrison_defence = 20;
    world.locations.push_back(castle);
    world::Location town = building(4, world::LocationKind::Town, 60, 150);
    town.has_barracks = true;
    town.recruits = {{unit("bandit"), 8, 8, 0, 0},
                     {unit("bandit_archer"), 6, 6, 0, 1},
                     {unit("spearman"), 6, 6, 0, 2},
                     {unit("archer"), 6, 6, 0, 3}};
    world.locations.push_back(town);
    world.place_buildings();
    struct Band {
        uint8_t id, faction, kind;
        int32_t x, y;
        std::vector<const char*> troops;
    };
    const Band bands[] = {{1, 4, 5, 20, 20, {"bandit_chief", "bandit", "bandit"}},
                          {2, 4, 5, 180, 20, {"bandit", "bandit_archer"}},
                          {3, 2, 4, 100, 60, {"knight", "swordsman", "archer"}},
                          {4, 3, 4, 60, 140, {"spearman", "spearman", "archer"}},
                          {5, 4, 5, 150, 160, {"bandit_chief", "bandit_archer", "bandit_archer"}},
                          {6, 2, 6, 30, 180, {"spearman"}}};
    for (size_t n = 0; n < armies; ++n) {
        Band b = bands[n % 6];
        b.id = static_cast<uint8_t>(n % 250 + 1);
        b.x = (b.x + static_cast<int32_t>(n / 6) * 37) % w;
        b.y = (b.y + static_cast<int32_t>(n / 6) * 23) % h;
        if (b.y >= h * 9 / 20 && b.y < h * 11 / 20) b.y = h / 3;
        std::vector<world::Troop> troops;
        uint8_t col = 2;
        for (const char* k : b.troops) troops.push_back(troop(k, 1, col++));
        world.spawn_army(b.id, b.x, b.y, b.faction, b.kind, std::move(troops), 2);
        world::Army& a = world.armies.back();
        a.gold = 200;
        a.home = n % 6 == 2 ? std::optional<uint32_t>(2) : std::optional<uint32_t>(3);
        a.ai.respawn_days = 2;
        a.ai.aggression = 10;
        a.name = "Band " + std::to_string(b.id);
    }
    units::Unit hero;
    hero.def = unit("knight");
    hero.level = 1;
    hero.hp = 30;
    playthrough::Game g = playthrough::Game::with_world(soak_content(), std::move(world), {hero}, 5, 195);
    g.rng.state = 77;
    g.ai_init(0);
    return g;
}

// The same land as a map file, for games that are saved and loaded: the
// armies' profiles come from their map records.
inline qm::qmm::Scenario soak_map(uint16_t w = 200, uint16_t h = 200, size_t armies = 6) {
    qm::qmm::Scenario s;
    s.header.width = w;
    s.header.height = h;
    s.header.start_value = 1439;
    s.texts[0] = "Soak";
    s.terrain.assign(size_t{w} * h, 6);
    for (int32_t y = h * 9 / 20; y < h * 11 / 20; ++y)
        for (int32_t x = w / 5; x < w * 4 / 5; ++x) s.terrain[static_cast<size_t>(y * w + x)] = 1;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s.header.relations[i][j] = static_cast<int8_t>(i == j ? 3 : -1);
    auto& hc = s.header.hero_classes[1];
    hc.start_x = 5;
    hc.start_y = static_cast<uint16_t>(h - 5);
    hc.troops[0] = {static_cast<uint8_t>(unit("archer")), 0, 2};
    hc.gold = 300;
    const auto building = [&](uint8_t type, uint16_t x, uint16_t y, const char* name) {
        qm::qmm::Building b;
        b.x = x;
        b.y = y;
        b.width = b.height = 1;
        b.type_code = type;
        b.name = name;
        return b;
    };
    s.buildings.push_back(building(2, 30, 30, "North hamlet"));
    s.buildings.push_back(building(2, 170, 170, "South hamlet"));
    qm::qmm::Building castle = building(3, 100, 40, "Keep");
    castle.faction = 2;
    castle.garrison[0] = {static_cast<uint8_t>(unit("swordsman")), 1, 1};
    castle.garrison[1] = {static_cast<uint8_t>(unit("archer")), 0, 1};
    world::MapBuildingFields cf;
    cf.gold_income = 30;
    cf.extra_defence = 20;
    world::set_fields(castle, cf);
    s.buildings.push_back(castle);
    qm::qmm::Building town = building(1, 60, 150, "Market town");
    const char* hires[] = {"bandit", "bandit_archer", "spearman", "archer"};
    for (size_t k = 0; k < 4; ++k) town.barracks[k] = {static_cast<uint8_t>(unit(hires[k])), 6, 8};
    world::MapBuildingFields tf;
    tf.has_barracks = true;
    world::set_fields(town, tf);
    s.buildings.push_back(town);
    struct Band {
        uint8_t faction, kind;
        uint16_t x, y;
        const char* leader;
        std::vector<const char*> troops;
    };
    const Band bands[] = {{4, 5, 20, 20, "bandit_chief", {"bandit", "bandit"}},
                          {4, 5, 180, 20, "bandit", {"bandit_archer"}},
                          {2, 4, 100, 60, "knight", {"swordsman", "archer"}},
                          {3, 4, 60, 140, "spearman", {"spearman", "archer"}},
                          {4, 5, 150, 160, "bandit_chief", {"bandit_archer", "bandit_archer"}},
                          {2, 6, 30, 180, "spearman", {}}};
    for (size_t n = 0; n < armies; ++n) {
        const Band& b = bands[n % 6];
        qm::qmm::Army a;
        a.id = static_cast<uint8_t>(n % 250 + 1);
        a.model = b.kind;
        a.faction = b.faction;
        a.x = static_cast<uint16_t>((b.x + n / 6 * 37) % w);
        a.y = static_cast<uint16_t>((b.y + n / 6 * 23) % h);
        if (a.y >= h * 9 / 20 && a.y < h * 11 / 20) a.y = static_cast<uint16_t>(h / 3);
        a.leader = static_cast<uint8_t>(unit(b.leader));
        for (size_t k = 0; k < b.troops.size(); ++k) a.troops[k] = {static_cast<uint8_t>(unit(b.troops[k])), 0, 1};
        for (size_t f = 0; f < 4; ++f) a.attitudes[f] = static_cast<int8_t>(f + 1 == b.faction ? 3 : -1);
        a.home_building = n % 6 == 2 ? 3 : 4;
        a.unknown_69[0] = 10;  // aggression
        a.unknown_69[1] = 2;   // back after two days
        a.name = "Band " + std::to_string(a.id);
        world::MapArmyFields af;
        af.gold = 200;
        af.behaviour = 3;  // the style follows the kind
        world::set_fields(a, af);
        s.armies.push_back(std::move(a));
    }
    auto back = qm::qmm::Scenario::parse_payload(s.to_payload());
    return back.ok() ? std::move(*back) : s;
}

// One day in slices of 30 minutes of passing time, through the day cycle;
// a frame budget of `frame` steps (0: none) splits each slice over several
// calls, and the run resumes where it stopped.
inline void play_day(playthrough::Game& g, int frame = 5) {
    for (int s = 0; s < 48; ++s) {
        std::vector<playthrough::Event> events;
        g.start_stretch(30.0);
        g.begin_slice(playthrough::PASS, events, 30.0);
        int frames = 0;
        const playthrough::Budget budget = [&frames, frame] { return frame == 0 || ++frames % frame != 0; };
        while (!g.run_pause(budget, events)) {
        }
    }
}

}  // namespace rules::ai::test
