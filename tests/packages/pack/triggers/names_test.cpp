#include "packages/pack/triggers/names.hpp"

#include <gtest/gtest.h>

using pack::triggers::closest;
using pack::triggers::edit_distance;

TEST(PackNames, EditDistanceCountsCharacters) {
    EXPECT_EQ(edit_distance("caf\xC3\xA9", "cafe"), 1u);
    EXPECT_EQ(edit_distance("", "\xD0\xB6\xD0\xB6"), 2u);
    EXPECT_EQ(edit_distance("kitten", "sitting"), 3u);
    EXPECT_EQ(edit_distance("\xFF\xFE", ""), 2u);
}

TEST(PackNames, ClosestWithinAThirdOfTheName) {
    const std::vector<std::string> keys{"id", "version", "format", "title", "description"};
    EXPECT_EQ(closest("titel", keys), "title");        // 2 edits, 5 chars allow 2
    EXPECT_EQ(closest("zzz", {"aaa"}), std::nullopt);  // 3 edits, 3 chars allow 1
    EXPECT_EQ(closest("x", {"y"}), "y");               // at least 1
    EXPECT_EQ(closest("ab", {"ac", "ad"}), "ac");      // the earliest on a tie
    EXPECT_EQ(closest("nam", {"name", "nam"}), "nam");
    EXPECT_EQ(closest("abcd", {}), std::nullopt);
}
