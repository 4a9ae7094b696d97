#include "packages/pack/vocab/words.hpp"

#include <gtest/gtest.h>

using pack::vocab::nearest;

TEST(PackVocab, NearestWord) {
    std::vector<std::string> moments;
    for (std::size_t i = 0; i < 14; ++i) moments.emplace_back(pack::vocab::WORDS[i].word);
    EXPECT_EQ(nearest("day_strat", moments), "day_start");
    EXPECT_EQ(nearest("xxxxxxxxxx", moments), std::nullopt);
    EXPECT_EQ(nearest("heal_squad", {"give_gold", "restore_army"}), "restore_army");
    EXPECT_EQ(nearest("heal_squad", {"give_gold"}), std::nullopt);
    EXPECT_EQ(nearest("abd", {"abc", "abe"}), "abc");
    EXPECT_EQ(pack::vocab::WORDS[54].word, "restore_army");
    EXPECT_EQ(pack::vocab::WORDS[14].word, "var");
    EXPECT_EQ(pack::vocab::WORDS[24].word, "set");
}
