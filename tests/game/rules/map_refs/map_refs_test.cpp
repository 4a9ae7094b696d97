#include "game/rules/map_refs/map_refs.hpp"

#include <gtest/gtest.h>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"

namespace rules::map_refs {
namespace {

TEST(MapRefs, CollectSortsAndDrops) {
    content::Content c = content::Content::builtin();
    std::vector<uint32_t> units = {0, 307, 4, 301, 307, 307};
    std::vector<uint32_t> items = {12, 0, 300, 12, 15};
    Unknown u = collect(units, items, c);
    EXPECT_EQ(u.units, (std::vector<uint32_t>{301, 307}));
    EXPECT_EQ(u.items, (std::vector<uint32_t>{300}));
    u.items = {12};
    EXPECT_EQ(u.text(), "units 301, 307; items 12");
    EXPECT_EQ((Unknown{{5}, {}}).text(), "units 5");
    EXPECT_EQ((Unknown{{}, {7, 8}}).text(), "items 7, 8");
    EXPECT_EQ(Unknown{}.text(), "items ");
    EXPECT_TRUE(Unknown{}.empty());
}

TEST(MapRefs, GameParts) {
    content::Content c = content::Content::builtin();
    playthrough::Game g;
    g.squad.push_back(units::Unit::create(c, 1, {}));
    g.squad[0].items[3] = 501;  // an item of a mod that is not active
    g.squad[0].potions = {502};
    g.pack.add(503);
    g.held_item = 999;  // the hand is not scanned
    world::Location loc;
    loc.stationed.push_back({units::Unit::create(c, 2, {})});
    loc.stationed[0].unit.def = 601;
    loc.garrison = {{602}};
    loc.recruits = {{603}};
    loc.treasure = {504, 1};
    loc.shop = world::Shop{{std::nullopt, world::Good{505}}};
    g.world.locations.push_back(loc);
    auto army = [](uint32_t unit, std::vector<uint32_t> items) {
        world::Army a;
        a.troops = {{unit}};
        a.items = std::move(items);
        return a;
    };
    g.world.armies.push_back(army(604, {506}));
    g.world.inactive.push_back(army(605, {}));
    g.world.respawns.push_back({0.0, army(606, {507})});
    g.world.gang = {{607}, {3}};
    Unknown u = unknown_in_game(g, c);
    EXPECT_EQ(u.units, (std::vector<uint32_t>{601, 602, 603, 604, 605, 606, 607}));
    EXPECT_EQ(u.items, (std::vector<uint32_t>{501, 502, 503, 504, 505, 506, 507}));
}

}  // namespace
}  // namespace rules::map_refs

#include "formats/qm/qmm/fields.hpp"
#include "formats/qm/qmm/scenario.hpp"

namespace rules::map_refs {
namespace {

// A record from bytes set at their file positions.
template <class R>
R record_with(std::initializer_list<std::pair<size_t, uint8_t>> set) {
    std::array<uint8_t, R::SIZE> b{};
    for (auto [at, v] : set) b[at] = v;
    return qm::qmm::fields::read_record<R>(b.data());
}

TEST(MapRefs, MapRecordsAtTheirBytes) {
    content::Content c = content::Content::builtin();
    qm::qmm::Scenario map;
    std::array<uint8_t, qm::qmm::Header::SIZE> head{};
    head[79] = 40;   // first class's first slot
    head[130] = 5;   // a slot (0, 5, ...) names unit 0
    head[203] = 41;  // third class's last item
    qm::qmm::Header::layout(map.header, qm::qmm::fields::Reader{head.data()});
    map.named_characters.push_back({"Ivo", 42});
    map.armies.push_back(record_with<qm::qmm::Army>({{26, 50}, {31, 51}, {50, 52}}));
    map.armies.push_back(record_with<qm::qmm::Army>({{26, 50}, {28, 0}, {29, 5}, {30, 1}}));
    map.armies.push_back(record_with<qm::qmm::Army>({{26, 50}}));
    map.buildings.push_back(record_with<qm::qmm::Building>({{136, 0x2C}, {137, 0x01}, {267, 53}, {320, 54}}));
    map.events.push_back(record_with<qm::qmm::Event>(
        {{37, 55}, {49, 56}, {82, 200}, {97, 57}, {105, 254}, {106, 58}, {120, 59}, {137, 60}}));
    map.events.push_back(record_with<qm::qmm::Event>({{82, 201}, {108, 255}}));
    map.events.push_back(record_with<qm::qmm::Event>({{82, 61}}));
    Unknown u = unknown(map, c);
    EXPECT_EQ(u.units, (std::vector<uint32_t>{40, 42, 50, 51, 53, 54, 55, 57, 58, 60, 61}));
    EXPECT_EQ(u.items, (std::vector<uint32_t>{41, 52, 56, 59, 300}));
    EXPECT_TRUE(unknown(qm::qmm::Scenario{}, c).empty());
}

}  // namespace
}  // namespace rules::map_refs
