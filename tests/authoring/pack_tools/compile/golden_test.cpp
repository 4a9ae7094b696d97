// Compiled records against bytes written field by field in Python
// (scripts/gen-pack-compile-goldens.py).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "authoring/pack_tools/compile/compile.hpp"
#include "support/authoring/pack_tools/compile/fixture.hpp"

namespace {

using namespace morvek_test::pack_compile;

std::vector<std::uint8_t> golden(const char* name) {
    std::ifstream in(std::string(MORVEK_TEST_DATA) + "/pack/compile/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

template <class R>
std::vector<std::uint8_t> bytes_of(const R& r) {
    std::array<std::uint8_t, R::SIZE> b{};
    r.write(std::span<std::uint8_t, R::SIZE>(b));
    return {b.begin(), b.end()};
}

TEST(PackGolden, AuthoredHeaderAndVictoryEvent) {
    auto p = package();
    auto& m = *p.maps["small"].map;
    m.hero.troops = {{"a", 1, 5}};
    for (const char* f : {"player", "enemy", "ally", "ally", "enemy", "enemy"}) m.army.push_back(placed(army(f, f)));
    auto c = pack_tools::compile::compile_map(p, tables(), "en", "small");
    ASSERT_TRUE(c.ok()) << c.error().to_text();
    auto payload = c->scenario.to_payload();
    std::vector<std::uint8_t> head(payload.begin(), payload.begin() + qm::qmm::Header::SIZE);
    // The writer's own values: the text offset, the section lengths, the
    // named-character count and the picture length.
    std::fill(head.begin() + 24, head.begin() + 52, 0);
    head[238] = 0;
    std::fill(head.begin() + 284, head.begin() + 288, 0);
    EXPECT_EQ(head, golden("header.bin"));
    EXPECT_EQ(bytes_of(c->scenario.events.at(0)), golden("victory_event.bin"));
    EXPECT_EQ(c->scenario.events[0].title, "The Ford#VICTORY");
}

TEST(PackGolden, ImportedPackageRecords) {
    auto p = package();
    p.manifest = pack::manifest::Manifest{};
    p.manifest->imported_from = "old.qmm";
    auto m = map_file();
    m.start_date = "1-01-01";
    auto b = building("keep", "castle");
    b.cell = {6, 7};
    b.income = 100;
    b.garrison = {{"a", 2, 10}};
    b.recruit = {{"c", 1, 4}};
    std::string slots = "event_slots = [";
    for (int i = 0; i < 64; ++i) slots += std::to_string(i) + (i < 63 ? "," : "]\n");
    b.ext =
        table("[qmm]\n" + slots +
              "picture_variant = 2\nevent_count = 3\nowner_army = 7\nlinked_building = 2\nmana_max = 9\n"
              "start_for = [1, 0, 1]\nprice_min = 513\nrelations = [-1, 2, -3, 4]\nunknown_342 = [1,2,3,4,5,6,7,8]\n");
    m.building = {placed(b)};
    pack::map::PointSpec pt{"lamp", {3, 2}, 5, true, std::nullopt};
    std::string unknown = "unknown_41 = [";
    for (int i = 0; i < 58; ++i) unknown += std::to_string((i * 3) % 256) + (i < 57 ? "," : "]\n");
    pt.ext = table(
        "[qmm]\nserial = 7\npriorities = [1, 2, 3, 4]\nevent_slots = [1,2,3,4,5,6,7,8,9,10]\n"
        "event_count = 2\nactive_duration = 300\n" +
        unknown);
    m.point = {placed(pt)};
    m.victory.value = pack::map::Capture{"keep", std::nullopt};
    add_map(p, "old", 50, 50, m);
    auto c = pack_tools::compile::compile_map(p, tables(), "en", "old");
    ASSERT_TRUE(c.ok()) << c.error().to_text();
    EXPECT_EQ(bytes_of(c->scenario.buildings.at(0)), golden("building.bin"));
    EXPECT_EQ(bytes_of(c->scenario.points.at(0)), golden("point.bin"));
    EXPECT_EQ(bytes_of(c->scenario.events.at(0)), golden("capture_event.bin"));
    // And the whole scenario reads back from its payload unchanged.
    auto again = qm::qmm::Scenario::parse_payload(c->scenario.to_payload());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->buildings, c->scenario.buildings);
    EXPECT_EQ(again->points, c->scenario.points);
}

}  // namespace
