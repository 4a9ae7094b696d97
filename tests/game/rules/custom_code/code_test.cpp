#include <gtest/gtest.h>

#include "game/rules/custom/fixture.hpp"
#include "game/rules/custom_code/code.hpp"

using namespace rules;
using custom::Pick;
using custom_code::DecodeError;
using Kind = custom_code::DecodeError::Kind;

namespace {

// One unit type (id 1, 10 hit points) and one item (id 5, armour, cost 100).
content::Content worked_content() {
    namespace t = economy::test;
    return rules::test::content_of(t::unit_row(1, 40, 10), t::item_row(5, "Armor", 100));
}

custom::Setup worked_setup() {
    custom::Setup s;
    s.sides[0] = {Pick{{5}, 1, 3}};
    s.sides[1] = {Pick{{}, 1, 1}};
    s.ai_played = {false, true};
    s.wide = false;
    return s;
}

std::string hex(const std::vector<uint8_t>& b) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (uint8_t x : b) {
        if (!out.empty()) out += ' ';
        out += digits[x >> 4];
        out += digits[x & 15];
    }
    return out;
}

// A code over the payload bytes, with their check value.
std::string code_of(std::vector<uint8_t> payload) {
    const uint16_t crc = custom_code::crc16(payload.data(), payload.size());
    payload.push_back(static_cast<uint8_t>(crc & 0xFF));
    payload.push_back(static_cast<uint8_t>(crc >> 8));
    return "MVB1:" + custom_code::base58(payload);
}

std::string outcome(const base::Result<custom_code::Decoded, DecodeError>& r) {
    if (r.ok()) return "ok " + std::to_string(r->sides[0].size()) + "+" + std::to_string(r->sides[1].size());
    switch (r.error().kind) {
        case Kind::NotFound: return "NotFound";
        case Kind::Newer: return "Newer " + std::to_string(r.error().version);
        case Kind::Damaged: return "Damaged";
    }
    return "?";
}

}  // namespace

TEST(BattleCode, CodecPieces) {
    const std::string nine = "123456789";
    EXPECT_EQ(custom_code::crc16(reinterpret_cast<const uint8_t*>(nine.data()), nine.size()), 0x29B1);
    EXPECT_EQ(custom_code::fingerprint(content::Content()), 0xE316ECA7u);
    EXPECT_EQ(custom_code::fingerprint(worked_content()), 0x06E1BD19u);
    std::vector<uint8_t> v;
    custom_code::put_varint(v, 300);
    EXPECT_EQ(hex(v), "AC 02");
    v.clear();
    custom_code::put_varint(v, 4294967295u);
    EXPECT_EQ(hex(v), "FF FF FF FF 0F");
    EXPECT_EQ(custom_code::base58({0, 0, 1}), "112");
    EXPECT_EQ(custom_code::from_base58("112"), (std::vector<uint8_t>{0, 0, 1}));
}

TEST(BattleCode, WorkedExamples) {
    const auto c = worked_content();
    const std::string code = custom_code::encode(worked_setup(), c, 1);
    EXPECT_EQ(code, "MVB1:ATpJ1pCU22AYbPJWYWk");
    EXPECT_EQ(hex(custom_code::from_base58(code.substr(5))), "19 BD 0C 01 01 03 01 05 01 01 01 00 57 71");
    const auto d = custom_code::decode(code, c);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d->sides, worked_setup().sides);
    EXPECT_EQ(d->ai_played, (std::array<bool, 2>{false, true}));
    EXPECT_FALSE(d->wide);
    EXPECT_EQ(d->ai_level, 1);
    EXPECT_EQ(d->missing_units, 0u);
    EXPECT_EQ(d->missing_items, 0u);
    EXPECT_FALSE(d->other_content);

    // Two empty sides with only the Enemy played by the AI, on empty tables.
    custom::Setup empty;
    const content::Content none;
    const std::string e = custom_code::encode(empty, none, 0);
    EXPECT_EQ(e, "MVB1:7N5n2JNfHU");
    EXPECT_EQ(hex(custom_code::from_base58("7N5n2JNfHU")), "A7 EC 04 00 00 A4 4B");
    EXPECT_EQ(outcome(custom_code::decode(e, none)), "ok 0+0");
}

TEST(BattleCode, PrefixSearch) {
    const auto c = worked_content();
    const std::string good = custom_code::encode(worked_setup(), c, 1);
    const std::string body = good.substr(5);
    struct Case {
        std::string text;
        std::string want;
    } cases[] = {
        {"", "NotFound"},
        {"no code here", "NotFound"},
        {"mvb:" + body, "NotFound"},
        {"mvb1 " + body, "NotFound"},
        {"see mvb0:xyz then " + good, "ok 1+1"},
        {"Mvb01:" + body, "ok 1+1"},
        {"MVB2:abc", "Newer 2"},
        {"MVB3:a MVB2:b", "Newer 3"},
        {"mvb99999999999:x", "Newer 4294967295"},
        {"MVB2:abc then " + good, "ok 1+1"},
        {"MVB1:" + body.substr(0, 5) + " junk " + good, "Damaged"},
        {"MVB1:" + body.substr(0, 7) + "\r\n" + body.substr(7) + ".", "ok 1+1"},
        {"MVB1:" + body.substr(0, 7) + " " + body.substr(7), "Damaged"},
        {"\xff\xfe" + good + "\xc3\x28", "ok 1+1"},
        {"MVB1:", "Damaged"},
        {"MVB1:0OIl", "Damaged"},
        {"MVB1:" + std::string(2893, '2'), "Damaged"},
        {"MVB1:" + std::string(2894, '2'), "Damaged"},
    };
    for (const auto& k : cases) EXPECT_EQ(outcome(custom_code::decode(k.text, c)), k.want) << k.text.substr(0, 60);
}

TEST(BattleCode, DamagedRecords) {
    const content::Content none;
    const uint16_t fp = custom_code::fingerprint(none) & 0xFFFF;
    auto with = [&](std::vector<uint8_t> rest) {
        std::vector<uint8_t> p{static_cast<uint8_t>(fp & 0xFF), static_cast<uint8_t>(fp >> 8)};
        p.insert(p.end(), rest.begin(), rest.end());
        return outcome(custom_code::decode(code_of(p), none));
    };
    EXPECT_EQ(with({23, 0, 0}), "ok 0+0");
    EXPECT_EQ(with({24, 0, 0}), "Damaged") << "flags above 23";
    EXPECT_EQ(with({0, 13}), "Damaged") << "a side of 13";
    EXPECT_EQ(with({0, 1, 1, 0, 0, 0}), "Damaged") << "level 0";
    EXPECT_EQ(with({0, 1, 1, 31, 0, 0}), "Damaged") << "level 31";
    EXPECT_EQ(with({0, 1, 1, 30, 17, 0}), "Damaged") << "17 items";
    EXPECT_EQ(with({0, 1, 0x80, 0x80, 0x80, 0x80, 0x80, 1, 0, 0}), "Damaged")
        << "a fifth varint byte with its high bit";
    EXPECT_EQ(with({0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 1, 0, 0}), "Damaged") << "a varint past 32 bits";
    EXPECT_EQ(with({0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 1, 0, 0}), "ok 0+0") << "an unknown type is dropped";
    EXPECT_EQ(with({0, 0, 0, 0}), "Damaged") << "a trailing byte";
    EXPECT_EQ(with({0, 0}), "Damaged") << "the second side is missing";
    EXPECT_EQ(with({0, 1, 0x81}), "Damaged") << "a varint running past the payload";

    std::string bad = code_of({0, 0, 4, 0, 0});
    bad.back() = bad.back() == '2' ? '3' : '2';
    EXPECT_EQ(outcome(custom_code::decode(bad, none)), "Damaged") << "the check value differs";
    EXPECT_EQ(outcome(custom_code::decode("MVB1:" + custom_code::base58({0, 0, 0, 0, 0, 0}), none)), "Damaged")
        << "shorter than 7 bytes";
}

TEST(BattleCode, OtherContentAndCaps) {
    const auto c = worked_content();
    custom::Setup s;
    for (int i = 0; i < 14; ++i) s.sides[0].push_back(Pick{{}, 1, i == 0 ? 0 : 40});
    s.sides[1] = {Pick{std::vector<uint32_t>(20, 5), 1, 2}, Pick{{5, 5, 5}, 300, 2}, Pick{{5, 77, 5}, 1, 2}};
    s.wide = true;
    s.ai_played = {true, true};
    const auto d = custom_code::decode(custom_code::encode(s, c, 7), c);
    ASSERT_TRUE(d.ok());
    ASSERT_EQ(d->sides[0].size(), 12u);
    EXPECT_EQ(d->sides[0][0].level, 1);
    EXPECT_EQ(d->sides[0][1].level, 30);
    ASSERT_EQ(d->sides[1].size(), 2u);
    EXPECT_EQ(d->sides[1][0].items.size(), 16u);
    EXPECT_EQ(d->sides[1][1].items, (std::vector<uint32_t>{5, 5}));
    EXPECT_EQ(d->missing_units, 1u);
    EXPECT_EQ(d->missing_items, 1u) << "the dropped unit's items are not counted";
    EXPECT_EQ(d->ai_level, 2);
    EXPECT_TRUE(d->wide);
    EXPECT_EQ(d->ai_played, (std::array<bool, 2>{true, true}));
    EXPECT_FALSE(d->other_content);

    // The same ids under other statistics: a differing fingerprint only.
    auto other = c;
    other.units[0].hits = 11;
    const auto o = custom_code::decode(custom_code::encode(worked_setup(), c, 0), other);
    ASSERT_TRUE(o.ok());
    EXPECT_TRUE(o->other_content);
    EXPECT_EQ(o->sides, worked_setup().sides);
}

TEST(BattleCode, ScreenMessages) {
    const auto c = worked_content();
    using custom_code::message;
    EXPECT_EQ(custom_code::empty_clipboard_message(), "The clipboard is empty: copy a battle code first.");
    EXPECT_EQ(message(custom_code::decode("hello", c)), "The clipboard holds no battle code (it starts with MVB1:).");
    EXPECT_EQ(message(custom_code::decode("MVB7:x", c)),
              "This battle code was made by a newer Morvek: update the game.");
    EXPECT_EQ(message(custom_code::decode("MVB1:", c)), "The battle code is damaged: copy it whole and try again.");
    const std::string good = custom_code::encode(worked_setup(), c, 0);
    EXPECT_EQ(message(custom_code::decode(good, c)), "Battle loaded from the code.");
    auto other = c;
    other.items[0].cost = 1;
    EXPECT_EQ(message(custom_code::decode(good, other)),
              "Battle loaded. The code was made on another install or mod: units may differ.");
    other.items.clear();
    other.reindex();
    EXPECT_EQ(
        message(custom_code::decode(good, other)),
        "Battle loaded without 0 units and 1 items this game lacks: the code was made on another install or mod.");
}
