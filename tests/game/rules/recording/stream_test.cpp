#include "game/rules/recording/stream.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "game/rules/recording/samples.hpp"

using namespace rules::recording;
using namespace rules::recording::actions;
using rules::formation::Row;
using rules::formation::Slot;

using morvek_test::every_action;
using morvek_test::every_entry;

namespace {

std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(static_cast<char>(c));
    return s;
}

std::string block_of(std::initializer_list<int> after_count, int count = 1) {
    std::string s = bytes({1, count});
    s += bytes(after_count);
    return s;
}

}  // namespace

TEST(StreamNumbers, WrittenForms) {
    struct Case {
        uint64_t v;
        std::string want;
    } cases[] = {
        {0, bytes({0})},
        {127, bytes({127})},
        {128, bytes({128, 1})},
        {300, bytes({172, 2})},
        {UINT64_MAX, bytes({255, 255, 255, 255, 255, 255, 255, 255, 255, 1})},
    };
    for (const auto& c : cases) {
        std::string b;
        stream::put_u(b, c.v);
        EXPECT_EQ(b, c.want) << c.v;
        stream::Reader r(b);
        EXPECT_EQ(*r.u(), c.v);
        EXPECT_TRUE(r.at_end());
    }
    struct Signed {
        int64_t v;
        uint64_t zig;
    } signed_cases[] = {{0, 0}, {-1, 1}, {1, 2}, {-2, 3}, {INT64_MIN, UINT64_MAX}, {INT64_MAX, UINT64_MAX - 1}};
    for (const auto& c : signed_cases) {
        std::string a, b;
        stream::put_i(a, c.v);
        stream::put_u(b, c.zig);
        EXPECT_EQ(a, b) << c.v;
        stream::Reader r(a);
        EXPECT_EQ(*r.i(), c.v);
    }
}

TEST(StreamNumbers, ReadLimits) {
    std::string ten = bytes({128, 128, 128, 128, 128, 128, 128, 128, 128, 2});
    stream::Reader r(ten);
    EXPECT_EQ(*r.u(), 0u);  // only bit 63 may come from the tenth byte; 2 gives none
    std::string ten_one = bytes({128, 128, 128, 128, 128, 128, 128, 128, 128, 3});
    stream::Reader r1(ten_one);
    EXPECT_EQ(*r1.u(), uint64_t{1} << 63);
    std::string long_one = bytes({128, 128, 128, 128, 128, 128, 128, 128, 128, 128});
    stream::Reader r2(long_one);
    EXPECT_EQ(r2.u().error(), "a number longer than 64 bits");
    const std::string cut = bytes({128});  // the reader only views its bytes
    stream::Reader r3(cut);
    EXPECT_EQ(r3.u().error(), "the stream ends inside a number");
    stream::Reader r4("");
    EXPECT_EQ(r4.u().error(), "the stream ends inside a number");
    stream::Reader r5("ab");
    EXPECT_EQ(r5.bytes(3).error(), "the stream ends inside a name");
    EXPECT_EQ(r5.bytes(UINT64_MAX).error(), "the stream ends inside a name");
    EXPECT_EQ(*r5.bytes(2), "ab");
}

TEST(StreamBlock, EveryEntryRoundTrips) {
    const auto entries = every_entry();
    for (const auto& e : entries) {
        auto back = stream::decode(stream::encode({e}));
        ASSERT_TRUE(back.ok()) << back.error();
        ASSERT_EQ(back->size(), 1u);
        EXPECT_EQ((*back)[0], e) << e.input.index();
    }
    auto all = stream::decode(stream::encode(entries));
    ASSERT_TRUE(all.ok()) << all.error();
    EXPECT_EQ(*all, entries);
}

TEST(StreamBlock, WireDetails) {
    EXPECT_EQ(*stream::decode(bytes({1, 0})), std::vector<stream::Entry>{});
    // Stretches 10 then 7: differences +10 and -3.
    const std::string two = stream::encode({{BeginEndlessWait{}, {10, 0}}, {EndEndlessWait{}, {7, 1}}});
    EXPECT_EQ(two, bytes({1, 2, 20, 0, 0, 3, 5, 1, 0, 4}));
    // A name's length is its bytes: five Cyrillic letters are ten.
    std::string name;
    put_action(name, SetHeroName{"Эддах"});
    EXPECT_EQ(name.substr(0, 2), bytes({43, 10}));
    EXPECT_EQ(name.size(), 12u);
    // Action fields keep their low bits; a presence number above 1 is present.
    std::string wide = block_of({0, 0, 0, 2, 133, 128, 128, 128, 16});
    EXPECT_EQ((*stream::decode(wide))[0].input, stream::Input(PlayerAction(BeginWait{5})));
    std::string present = block_of({0, 0, 0, 30, 1, 2, 1, 4});
    EXPECT_EQ((*stream::decode(present))[0].input, stream::Input(PlayerAction(LeaveInGarrison{1, Slot{Row::Back, 4}})));
}

TEST(StreamBlock, ErrorTexts) {
    struct Case {
        std::string block;
        std::string want;
    } cases[] = {
        {"", "not a replay stream of this version"},
        {bytes({2, 0}), "not a replay stream of this version"},
        {bytes({1}), "the stream ends inside a number"},
        {bytes({1, 0, 0}), "bytes after the last entry"},
        {block_of({128, 128, 128, 128, 128, 128, 128, 128, 128, 128}), "a number longer than 64 bits"},
        {block_of({0, 128, 128, 128, 128, 16, 0, 3}), "a number out of range"},
        {block_of({0, 0, 2}), "an unknown input kind 2"},
        {block_of({0, 0, 1, 37}), "an unknown record 37"},
        {block_of({0, 0, 1, 32, 2}), "a flag of 2"},
        {block_of({0, 0, 1, 33, 128, 2}), "a number out of range"},
        {block_of({0, 0, 1, 34, 1, 1, 4}), "an unknown decision 4"},
        {block_of({0, 0, 1, 34, 1, 1, 2, 1, 128, 2}), "a number out of range"},
        {block_of({0, 0, 0, 49}), "an action of 49"},
        {block_of({0, 0, 0, 0}), "an action of 0"},
        {block_of({0, 0, 0, 59}), "an action of 59"},
        {block_of({0, 0, 0, 13, 1, 2}), "a target of 2"},
        {block_of({0, 0, 0, 50, 14}), "a battle action of 14"},
        {block_of({0, 0, 0, 34, 1, 3, 0}), "a row of 3"},
        {block_of({0, 0, 0, 6, 2}), "a flag of 2"},
        {block_of({0, 0, 0, 50, 9, 5}), "a flag of 5"},
        {block_of({0, 0, 0, 43, 4, 'a'}), "the stream ends inside a name"},
        {block_of({0, 0, 0, 43, 1, 0xff}), "invalid utf-8 in a text"},
        {block_of({0, 0, 0, 2}), "the stream ends inside a number"},
        {block_of({0, 0, 0, 5}, 2), "the stream ends inside a number"},
    };
    for (const auto& c : cases) {
        auto got = stream::decode(c.block);
        ASSERT_FALSE(got.ok()) << c.want;
        EXPECT_EQ(got.error(), c.want);
    }
}
