#include "authoring/editor/palette.hpp"

#include <gtest/gtest.h>

#include "formats/qm/gfx/objects.hpp"

namespace editor::palette {
namespace {

qm::gfx::ObjectSprite sprite(uint32_t group, uint32_t kind, uint32_t variant, std::vector<uint8_t> extra = {}) {
    qm::gfx::ObjectSprite s;
    s.group = group;
    s.kind = kind;
    s.variant = variant;
    s.extra = std::move(extra);
    return s;
}

std::vector<uint8_t> size8(uint32_t w, uint32_t h) {
    return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24),
            uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), uint8_t(h >> 24)};
}

TEST(Palette, FromSpritesKeepsWellFormedFirstEntries) {
    qm::gfx::ObjectSprites sheet;
    sheet.sprites = {
        sprite(0, 9, 3),
        sprite(0, 5, 12),
        sprite(0, 9, 3),
        sprite(0, 256, 1),
        sprite(0, 1, 300),
        sprite(1, 1, 0, size8(7, 6)),    // kept
        sprite(1, 1, 0, size8(3, 3)),    // repeats (1, 0): dropped
        sprite(1, 2, 0, {4, 0, 0, 0}),   // header not 8 bytes
        sprite(1, 3, 0, size8(256, 2)),  // too large
        sprite(1, 0, 1, size8(2, 2)),
    };
    const auto p = Palette::from_sprites_of(sheet);
    EXPECT_TRUE(p.from_sprites);
    EXPECT_EQ(p.objects, (std::vector<std::pair<uint8_t, uint8_t>>{{5, 12}, {9, 3}}));
    ASSERT_EQ(p.buildings.size(), 2u);
    EXPECT_EQ(p.buildings[0], (BuildingPicture{2, 2, 0, 1}));
    EXPECT_EQ(p.footprint(1, 0), (std::pair<uint8_t, uint8_t>{7, 6}));
    EXPECT_EQ(p.picture(2, 0), std::nullopt);
    EXPECT_EQ(p.picture(3, 0), std::nullopt);
}

TEST(Palette, Fallback) {
    const auto p = Palette::fallback();
    EXPECT_FALSE(p.from_sprites);
    EXPECT_EQ(p.classes(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(p.has_object(5, 12));
    EXPECT_FALSE(p.has_object(5, 3));
    EXPECT_FALSE(p.has_object(9, 10));
    EXPECT_TRUE(p.has_object(12, 8));
    EXPECT_EQ(p.buildings.size(), 15u);
    EXPECT_FALSE(Palette{}.has_object(0, 0));
}

TEST(Palette, DefaultFootprints) {
    const Palette empty;
    struct Case {
        uint8_t type, side;
    };
    for (const auto& c :
         {Case{1, 7}, Case{0, 2}, Case{15, 2}, Case{13, 1}, Case{14, 1}, Case{9, 3}, Case{2, 4}, Case{200, 2}})
        EXPECT_EQ(empty.footprint(c.type, 0), (std::pair<uint8_t, uint8_t>{c.side, c.side})) << int(c.type);
}

TEST(Labels, ClassesTypesAndNames) {
    EXPECT_EQ(object_class_label(7), "Class 7");
    EXPECT_EQ(object_class_label(5), "Mountains");
    EXPECT_EQ(building_type_label(8), "Smithy / house");
    EXPECT_EQ(building_type_label(16), "Unknown building");
    const std::vector<Choice> units{{"Archer", 4}, {"Knight", 9}, {"Double", 4}};
    EXPECT_EQ(Names::name(units, 0, "Unit"), "(none)");
    EXPECT_EQ(Names::name({}, 0, "Unit"), "(none)");
    EXPECT_EQ(Names::name(units, 4, "Unit"), "Archer");
    EXPECT_EQ(Names::name(units, 300, "Unit"), "Unit #300");
}

}  // namespace
}  // namespace editor::palette
