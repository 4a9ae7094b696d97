// Captions and ellipses with a measurer that counts characters, so every
// width below is a number of characters ("…" counts one).
#include "ui/kit/controls/dialogs/fitting.hpp"

#include <gtest/gtest.h>

#include "core/text/utf8.hpp"

namespace ui::dialog {
namespace {

float chars(std::string_view s) {
    float n = 0;
    for (size_t i = 0; i < s.size(); ++n) text::next_utf8(s, i);
    return n;
}

std::vector<std::string> caption(std::string_view s, float width) { return caption_lines_by(s, width, chars); }
std::string cut(std::string_view s, float width) { return ellipsize_by(s, width, chars); }

TEST(Ellipsize, Table) {
    struct Case {
        std::string_view text;
        float width;
        std::string_view want;
    };
    const Case cases[] = {
        {"", 0, ""},
        {"fits", 4, "fits"},
        {"abcdef", 4, "abc…"},
        // Spaces just before the cut go.
        {"ab   cdef", 4, "ab…"},
        {"ab \t cdef", 5, "ab…"},
        // Characters, not bytes: Cyrillic is two bytes each.
        {"Привет мир", 5, "Прив…"},
        {"日本語のテキスト", 3, "日本…"},
        {"abc", 0.5f, "…"},
        {"abc", 1, "…"},
    };
    for (const Case& c : cases) EXPECT_EQ(cut(c.text, c.width), c.want) << c.text << " @ " << c.width;
}

TEST(Ellipsize, NeverSplitsACharacterAtAnyWidth) {
    const std::string s = "Ёжик в тумане — 霧の中のハリネズミ";
    for (float w = 0; w <= chars(s) + 1; w += 1) {
        const std::string out = cut(s, w);
        EXPECT_TRUE(text::is_utf8(out)) << w;
        EXPECT_LE(chars(out), std::max(w, 1.0f)) << w;
    }
}

TEST(CaptionLines, Table) {
    struct Case {
        std::string_view text;
        float width;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"", 10, {}},
        {"   \t ", 10, {}},
        {"Supercalifragilistic", 6, {"Super…"}},
        {"two words", 20, {"two words"}},
        {"  many   spaces  here ", 11, {"many spaces", "here"}},
        // Each word fills a line: lines three to five are joined, then cut.
        {"aaaa bbbb cccc dddd eeee", 4, {"aaaa", "bbbb", "ccc…"}},
        {"aaaa bbbb cccc dddd eeee", 9, {"aaaa bbbb", "cccc dddd", "eeee"}},
        {"a b c d e f g", 3, {"a b", "c d", "e…"}},
    };
    for (const Case& c : cases) EXPECT_EQ(caption(c.text, c.width), c.want) << c.text << " @ " << c.width;
}

}  // namespace
}  // namespace ui::dialog
