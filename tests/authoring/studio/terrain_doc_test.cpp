// The open terrain picture: an unpainted one hands back the file's bytes
// exactly, an indexed picture with a text chunk included.
#include <gtest/gtest.h>

#include "authoring/studio/paint/terrain_doc.hpp"
#include "core/digest/sha256.hpp"
#include "map_fixture.hpp"

namespace {

using studio::paint::TerrainDoc;
using namespace studio_map_test;

// sha256sum of tests/data/studio/pkg_small/maps/inland/terrain.png.
constexpr const char* INDEXED_SHA256 = "ed8ca87b972ca707bfe838b53cbc0e4f36f8fd1e23e4570fdeb80ead14d5be0d";

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

std::string sha(const std::vector<std::uint8_t>& b) {
    return digest::sha256(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

TEST(StudioTerrainDoc, UnpaintedBytesAreTheFileUntilPainted) {
    const auto file = bytes_of(read_all(data("pkg_small/maps/inland/terrain.png")));
    auto doc = TerrainDoc::open("inland", file, pack::terrain::Palette::defaults()).value();
    EXPECT_EQ(doc.path, "maps/inland/terrain.png");
    EXPECT_EQ(doc.map_id, "inland");
    EXPECT_EQ(doc.grid.width, 100u);
    EXPECT_EQ(sha(doc.bytes()), INDEXED_SHA256);

    std::uint8_t& cell = doc.grid.codes[3 * 100 + 7];
    const std::uint8_t old = cell;
    cell = 13;
    EXPECT_TRUE(doc.painted());
    const auto painted = doc.bytes();
    EXPECT_NE(sha(painted), INDEXED_SHA256);
    auto read_back = pack::terrain::decode(painted, doc.palette);
    ASSERT_TRUE(read_back);
    EXPECT_EQ(read_back.value().codes[3 * 100 + 7], 13);
    cell = old;
    EXPECT_EQ(sha(doc.bytes()), INDEXED_SHA256);

    cell = 13;
    doc.mark_saved(painted);
    EXPECT_FALSE(doc.painted());
    EXPECT_EQ(doc.bytes(), painted);
}

TEST(StudioTerrainDoc, RectPadsOutsideWithZero) {
    auto doc = TerrainDoc::open("coast", bytes_of(read_all(data("pkg_small/maps/coast/terrain.png"))),
                                pack::terrain::Palette::defaults())
                   .value();
    // Row 0 ends in grass; the deep sea starts the next row.
    EXPECT_EQ(doc.rect(49, 0, 3, 1), (std::vector<std::uint8_t>{6, 0, 0}));
    EXPECT_EQ(doc.rect(0, 49, 3, 2), (std::vector<std::uint8_t>{2, 2, 1, 0, 0, 0}));
    EXPECT_EQ(doc.rect(0xFFFFFFFFu, 0xFFFFFFFFu, 2, 1), (std::vector<std::uint8_t>{0, 0}));
    EXPECT_TRUE(doc.rect(3, 3, 0, 5).empty());
}

TEST(StudioTerrainDoc, AForeignColourCannotBePainted) {
    auto grid = pack::terrain::TerrainGrid{std::vector<std::uint8_t>(50 * 50, 6), 50, 50};
    auto palette = pack::terrain::Palette::defaults();
    auto odd = palette;
    odd.colours[6] = {1, 2, 3};  // written in a colour no default kind has
    const auto png = pack::terrain::encode(grid, odd);
    auto doc = TerrainDoc::open("coast", png, palette);
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().rfind("maps/coast/terrain.png cannot be painted: ", 0), 0u) << doc.error();
    auto junk = TerrainDoc::open("x", {1, 2, 3}, palette);
    ASSERT_FALSE(junk);
    EXPECT_EQ(junk.error().rfind("maps/x/terrain.png cannot be painted: ", 0), 0u);
}

}  // namespace
