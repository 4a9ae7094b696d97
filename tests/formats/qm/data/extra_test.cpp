#include "formats/qm/data/extra.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>

namespace {

using qm::data::Extra;

// Extra behaves as the sorted map it stands for, across the change from
// one entry held in place to a list.
TEST(Extra, ActsAsASortedMap) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        Extra e;
        std::map<std::string, std::string> m;
        const int n = static_cast<int>(rng() % 6);
        for (int i = 0; i < n; ++i) {
            const std::string k(1, static_cast<char>('a' + rng() % 5));
            const std::string v = std::to_string(rng() % 100);
            e[k] = v;
            m[k] = v;
        }
        ASSERT_EQ(e.size(), m.size());
        ASSERT_TRUE(std::equal(e.begin(), e.end(), m.begin(), m.end(), [](const auto& a, const auto& b) {
            return a.first == b.first && a.second == b.second;
        }));
        for (const char k : std::string("abcdef")) {
            const std::string key(1, k);
            ASSERT_EQ(e.count(key), m.count(key));
            if (m.count(key)) {
                EXPECT_EQ(e.at(key), m.at(key));
            }
        }
        const Extra copy = e;
        EXPECT_EQ(copy, e);
        Extra moved = std::move(e);
        EXPECT_EQ(moved, copy);
        EXPECT_TRUE(e.empty());  // NOLINT: a moved-from Extra is empty
    }
}

TEST(Extra, BuiltFromAListOrInOrder) {
    // The first of a key stands, as in a map built from the same list.
    const Extra listed{{"b", "2"}, {"a", "1"}, {"b", "3"}};
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed.begin()->first, "a");
    EXPECT_EQ(listed.at("b"), "2");
    EXPECT_THROW((void)listed.at("c"), std::out_of_range);
    EXPECT_EQ(listed.find("c"), listed.end());

    Extra sorted;
    sorted.push_back_sorted("a", "1");
    sorted.push_back_sorted("b", "2");
    EXPECT_EQ(sorted, listed);
    EXPECT_NE(sorted, (Extra{{"a", "1"}}));
    EXPECT_EQ(Extra{}, Extra());
}

}  // namespace
