// The fields of the map records known only by byte: values read from raw
// record bytes laid out by hand, written back into exactly their bytes, and
// read the same by the AI's profile and the event engine, which find them on
// their own.
#include <gtest/gtest.h>

#include <array>

#include "formats/qm/qmm/scenario.hpp"
#include "game/rules/ai/profile.hpp"
#include "game/rules/world/map_bytes.hpp"

namespace {

using namespace rules::world::map_bytes;
namespace army_at = rules::world::map_bytes::army;

std::array<uint8_t, qm::qmm::Army::SIZE> bytes_of(const qm::qmm::Army& a) {
    std::array<uint8_t, qm::qmm::Army::SIZE> b{};
    a.write(b);
    return b;
}

TEST(MapBytes, ValuesComeFromTheirBytesLittleEndianAndSignedWhereTheGameReadsThemSo) {
    struct Case {
        Field field;
        std::array<uint8_t, 2> raw;  // at the field's offset; the second only for words
        int64_t value;
    };
    const Case cases[] = {
        {army_at::GOLD, {0xFF, 0x7F}, 32767},
        {army_at::GOLD, {0x00, 0x80}, -32768},  // what the game makes of 32768
        {army_at::HIRE_XP, {0x34, 0x12}, 0x1234},
        {army_at::STORED_A, {0xCD, 0xAB}, 0xABCD},
        {army_at::STORED_B, {0x01, 0x02}, 0x0201},
        {army_at::AGGRESSION, {0xFE, 0}, -2},
        {army_at::SPEED, {0x0A, 0}, 10},
        {army_at::GARRISON, {200, 0}, 200},
        {army_at::LEADER_LEVEL, {9, 0}, 9},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, qm::qmm::Army::SIZE> raw{};
        raw[c.field.offset] = c.raw[0];
        if (c.field.size == 2) raw[c.field.offset + 1] = c.raw[1];
        const qm::qmm::Army a = qm::qmm::Army::read(raw);
        EXPECT_EQ(get(a, c.field), c.value) << c.field.offset;
        qm::qmm::Army back;
        back.name = "kept";
        set(back, c.field, c.value);
        EXPECT_EQ(bytes_of(back), raw) << "only the field's own bytes: " << c.field.offset;
        EXPECT_EQ(back.name, "kept");
    }
}

TEST(MapBytes, TheAisProfileReadsTheArmyBytesTheTableWrites) {
    qm::qmm::Army a;
    set(a, army_at::XP_LIKE_PLAYER, 1);
    set(a, army_at::HIRE_XP, 700);
    set(a, army_at::BEHAVIOUR, 2);
    set(a, army_at::NO_MONEY, 1);
    set(a, army_at::AGGRESSION, -7);
    set(a, army_at::RESPAWN_DAYS, 9);
    set(a, army_at::EXP_CORRECTION, 120);
    set(a, army_at::IGNORED, 1);
    set(a, army_at::PLAYER_ONLY, 1);
    set(a, army_at::NO_RANDOM, 1);
    set(a, army_at::NO_SOCIAL, 1);
    set(a, army_at::EXTRA_INCOME, 4);
    set(a, army_at::NO_BUILDINGS, 1);
    set(a, army_at::GARRISON, 60);
    set(a, army_at::RESPAWN_ALL, 1);
    const auto p = rules::ai::AiProfile::from_qm(a);
    EXPECT_TRUE(p.exp_like_player);
    EXPECT_EQ(p.hire_bonus_exp, 700);
    EXPECT_EQ(p.style, rules::ai::Style::Peasant);
    EXPECT_TRUE(p.no_money);
    EXPECT_EQ(p.aggression, -7);
    EXPECT_EQ(p.respawn_days, 9u);
    EXPECT_EQ(p.exp_correction, 120);
    EXPECT_TRUE(p.ignored && p.player_only && p.no_random && p.no_talk && p.no_buildings && p.respawn_all);
    EXPECT_EQ(p.extra_income, 40);
    EXPECT_EQ(p.garrison_level, 60);
}

TEST(MapBytes, TheHeadersCarryOverFlagsAndPictureSitAtTheirPayloadOffsets) {
    qm::qmm::Scenario s;
    s.header.width = s.header.height = 2;
    s.terrain.assign(4, 6);
    for (size_t i = 0; i < 7; ++i) set(s.header, header::CARRY[i], i % 2);
    set(s.header, header::PICTURE, 5);
    const std::vector<uint8_t> payload = s.to_payload();
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(payload[272 + i], i % 2) << i;
    EXPECT_EQ(payload[288], 5);
    EXPECT_EQ(payload[271], 0) << "the scenario kind beside them is left alone";
}

}  // namespace
