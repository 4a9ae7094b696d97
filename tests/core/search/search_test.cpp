#include "core/search/search.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/search/unicode.hpp"
#include "support/skip.hpp"

using search::ByteRange;
using search::find;
using search::Match;
using search::matches;

TEST(Unicode, TablesMatchTheInstalledUnicodeData) {
    if (!std::filesystem::exists("/usr/share/unicode/UnicodeData.txt"))
        MORVEK_SKIP_OR_FAIL("unicode-data not installed");
    std::string cmd = std::string("python3 ") + MORVEK_SOURCE_DIR + "/scripts/gen-unicode.py --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(Unicode, Properties) {
    using namespace search::unicode;
    EXPECT_EQ(lower_first(U'Ж'), U'ж');
    EXPECT_EQ(lower_first(U'İ'), U'i');
    EXPECT_EQ(lower("İx"), "i\xCC\x87x");
    EXPECT_EQ(lower("ÀБΓ"), "àбγ");
    EXPECT_TRUE(is_alphabetic(U'ё'));
    EXPECT_TRUE(is_alphabetic(U'λ'));
    EXPECT_FALSE(is_alphabetic(U'7'));
    EXPECT_TRUE(is_white_space(0x3000));
    EXPECT_TRUE(is_white_space(U'\u00A0'));
    EXPECT_FALSE(is_white_space(0xFEFF));
    EXPECT_EQ(trim("\u3000 a b\u00A0\n"), "a b");
    EXPECT_EQ(trim(" \t "), "");
}

TEST(Search, FoldsCaseAndYo) {
    EXPECT_EQ(search::fold("ЁЛКА Mage"), "елка mage");
    EXPECT_EQ(search::fold_char(U'İ'), U'i');
    EXPECT_EQ(search::fold("İ").size(), 1u);
    for (const char* text : {"ёлка", "елка"}) EXPECT_TRUE(find(text, "ЁЛКА")) << text;
    EXPECT_TRUE(find("ЕЛКА", "ёлка"));
}

TEST(Search, FindGivesByteRanges) {
    EXPECT_EQ(find("The Mage", "MAGE"), (ByteRange{4, 8}));
    EXPECT_EQ(find("большой мир", "мир"), (ByteRange{15, 21}));
    EXPECT_EQ(find("большой мир", "БОЛ"), (ByteRange{0, 6}));
    EXPECT_EQ(find("", ""), std::nullopt);
    EXPECT_EQ(find("abc", ""), std::nullopt);
    EXPECT_EQ(find("ab", "abc"), std::nullopt);
    EXPECT_EQ(find("aab", "ab"), (ByteRange{1, 3}));
    // A range over İ, which folds to one character, keeps its two bytes.
    EXPECT_EQ(find("xİy", "iy"), (ByteRange{1, 4}));
}

TEST(Search, MatchesEveryWordSomewhere) {
    std::string_view fire[] = {"of fire"};
    EXPECT_EQ(matches("sword fire", "Fire sword"), (Match{ByteRange{5, 10}}));
    EXPECT_EQ(matches("sword fire", "Sword", fire), (Match{ByteRange{0, 5}}));
    EXPECT_EQ(matches("sword fire", "Sword"), std::nullopt);
    EXPECT_EQ(matches("fire", "Sword", fire), (Match{std::nullopt}));
    EXPECT_EQ(matches("", "anything"), (Match{std::nullopt}));
    EXPECT_EQ(matches(" \t\u3000", "anything"), (Match{std::nullopt}));
    // Later words never move the range of the first word found in the main text.
    EXPECT_EQ(matches("zz  ire  sw", "Fire sword",
                      std::span<const std::string_view>(std::array<std::string_view, 1>{"zz"})),
              (Match{ByteRange{1, 4}}));
}

TEST(Search, JumpByLetter) {
    std::string_view entries[] = {"  Ёж", "ель", "", "   ", "Арка", "\u3000еда"};
    EXPECT_EQ(search::jump_positions(entries, U'е'), (std::vector<size_t>{0, 1, 5}));
    EXPECT_EQ(search::jump_positions(entries, U' '), (std::vector<size_t>{}));
}
