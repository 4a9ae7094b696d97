// The shared map fixture holds what its users rely on: both square maps come
// back from the map reader as written and start as games on square grids
// with their locations, and the synthetic art answers every request.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "support/game/rules/map_fixture.hpp"
#include "support/ui/kit/map_fixture_art.hpp"

namespace {

TEST(MapFixture, SquareMapsReadBackAndStartAsGames) {
    for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{64, 48}, {256, 256}}) {
        const qm::qmm::Scenario s = morvek_test::map::square_map(w, h);
        EXPECT_EQ(s.header.width, w);
        EXPECT_EQ(s.header.height, h);
        ASSERT_EQ(s.terrain.size(), size_t(w) * h);
        std::array<bool, 16> seen{};
        for (const uint8_t c : s.terrain) seen[c & 15] = true;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 16) << w;
        const auto again = qm::qmm::Scenario::parse_payload(s.to_payload());
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(*again, s);
        const rules::playthrough::Game g = morvek_test::map::map_game(s);
        EXPECT_EQ(g.world.tiles().width, int32_t(w));
        EXPECT_EQ(g.world.tiles().grid, rules::map::Grid::Square);
        EXPECT_EQ(g.world.locations.size(), s.buildings.size());
    }
    const rules::playthrough::Game demo = morvek_test::map::demo_game();
    EXPECT_TRUE(demo.world.demo);
    EXPECT_GT(demo.world.locations.size(), 0u);
}

TEST(MapFixture, SyntheticArtAnswersEveryRequest) {
    morvek_test::map::SyntheticArt art;
    for (uint8_t code = 0; code < 16; ++code) EXPECT_TRUE(art.terrain_texture(code).ok());
    EXPECT_EQ((*art.sheet("Graphics/Objects/Icons.ugs"))->size(), 8u);
    EXPECT_FALSE(art.map_objects()->sprites.empty());
    EXPECT_EQ(art.asked.at("Graphics/Objects/Icons.ugs"), 1);
}

// The buildings' pictures (kind 1) are always there; the map objects'
// (kind 0) only in the decorated art, so references keep their fallbacks.
TEST(MapFixture, SyntheticArtHoldsBuildingPicturesAndObjectPicturesOnlyWhenAsked) {
    const auto kinds = [](ui::qm_art::ArtSource& art) {
        std::map<uint32_t, size_t> n;
        const auto sheet = art.map_objects();
        EXPECT_TRUE(sheet.ok());
        if (sheet.ok())
            for (const auto& s : sheet->sprites) ++n[s.kind];
        return n;
    };
    morvek_test::map::SyntheticArt plain;
    const auto p = kinds(plain);
    EXPECT_EQ(p.count(1) ? p.at(1) : 0, 4u) << "a building picture for each of the four variants";
    EXPECT_EQ(p.count(0), 0u);
    const auto d = kinds(*morvek_test::map::decorated_art());
    EXPECT_EQ(d.count(1) ? d.at(1) : 0, 4u);
    EXPECT_EQ(d.count(0) ? d.at(0) : 0, 80u)
        << "twelve classes of four variants, the eight of hills, mountains and stones again at size 1";
}

}  // namespace
