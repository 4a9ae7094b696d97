// UTF-8 validation over long ASCII runs, which are passed a word at a time:
// a bad or a multi-byte sequence at any place in and around the words.
#include <gtest/gtest.h>

#include <string>

#include "core/text/utf8.hpp"

namespace {

// Character by character, with no run taken at once.
bool one_by_one(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = text::utf8_size(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

TEST(Utf8, RunsOfAsciiAroundEveryPlace) {
    const std::string pieces[] = {"\xd0\x96", "\xe2\x82\xac", "\xf0\x9f\x98\x80",  "\x80", "\xc0\xaf", "\xed\xa0\x80",
                                  "\xe2\x82", "\xff",         std::string(1, '\0')};
    for (const std::string& piece : pieces)
        for (size_t before = 0; before <= 17; ++before)
            for (size_t after = 0; after <= 9; ++after) {
                const std::string s = std::string(before, 'a') + piece + std::string(after, 'b');
                EXPECT_EQ(text::is_utf8(s), one_by_one(s)) << before << " " << after;
            }
    EXPECT_TRUE(text::is_utf8(std::string(1000, 'x')));
    EXPECT_FALSE(text::is_utf8(std::string(1000, 'x') + "\xe2\x82"));
    EXPECT_TRUE(text::is_utf8(""));
}

}  // namespace
