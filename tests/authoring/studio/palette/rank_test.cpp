// The fuzzy matcher's scores against values worked out by hand from its
// rule, and the ranking's order.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "authoring/studio/palette/rank.hpp"

namespace {

using studio::palette::rank;

// One text's score, as the ranking gives it; none when it does not match.
std::optional<int32_t> score(std::string_view query, std::string_view text) {
    const auto ranked = rank(query, {{text}});
    if (ranked.empty()) return std::nullopt;
    return ranked.front().second;
}

TEST(PaletteRank, ScoresAsTheRuleGivesThem) {
    struct Case {
        const char* query;
        const char* text;
        std::optional<int32_t> expected;
    };
    const Case cases[] = {
        // A prefix: 2500 less the length difference.
        {"zoom", "zoom", 2500},
        {"zoom", "zoom in", 2497},
        // After a blank: 2300 - 6 - 2 * 6.
        {"zoom", "reset zoom", 2282},
        // Scattered: z at 0 (1040 - 0 - d 13), o at 7 (+40 - 6), o at 10 (-2), m at 12 (+40 - 6)... as the
        // worked example: 1000 - 9 - 12, then +40 - 6, -2, +40 - 6.
        {"zoom", "frozen ozone map", 1045},
        // Inside a word: 2000 - d - 2u.
        {"oom", "zoom", 2000 - 1 - 2},
        {"", "anything", 0},
        {"zooms", "zoom", std::nullopt},
        {"mz", "zoom", std::nullopt},
        // Blanks around the query are not part of it.
        {"  zoom\t", "zoom", 2500},
        // Capital and small yo match ie.
        {"Ё", "е", 2500},
        {"ёлка", "Елка", 2500},
    };
    for (const Case& c : cases) EXPECT_EQ(score(c.query, c.text), c.expected) << c.query << " in " << c.text;
}

TEST(PaletteRank, BestTextWinsAndTiesKeepTheirOrder) {
    const std::vector<std::vector<std::string_view>> items = {{"frozen ozone map"}, {"reset zoom"}, {"no match here"},
                                                              {"zoom in", "zoom"},  {"zoom in"},    {"zoom in"}};
    const auto ranked = rank("zoom", items);
    const std::vector<std::pair<size_t, int32_t>> expected = {{3, 2500}, {4, 2497}, {5, 2497}, {1, 2282}, {0, 1045}};
    EXPECT_EQ(ranked, expected);
}

}  // namespace
