#include "core/i18n/fill.hpp"

#include <gtest/gtest.h>

#include <thread>

using i18n::fill;

namespace {
struct Oops {
    std::string text() const { return "it broke"; }
};
}  // namespace

TEST(Fill, Placeholders) {
    struct Case {
        const char* tmpl;
        std::string want;
    };
    const Case cases[] = {
        {"{a} and {b}", "1 and two"},
        {"{b}, {a}, {b}", "two, 1, two"},   // reordered and repeated
        {"{{a}} {{ }}", "{a} { }"},         // doubled braces are no placeholder
        {"{missing} {a}", "{missing} 1"},   // no value: stays as written
        {"{ a } {", "{ a } {"},             // unknown name, a "{" without "}"
        {"} {a", "} {a"},                   // a lone "}"
        {"{}{with space}", "emptyspaced"},  // any name but "}"
        {"{dup}", "first"},                 // the first pair of a name wins
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            fill(
                c.tmpl,
                {{"a", 1}, {"b", "two"}, {"", "empty"}, {"with space", "spaced"}, {"dup", "first"}, {"dup", "second"}}),
            c.want)
            << c.tmpl;
    }
    EXPECT_EQ(fill("{a} {b}", {}), "{a} {b}");
}

TEST(Fill, DisplayForms) {
    EXPECT_EQ(fill("{v}", {{"v", -42}}), "-42");
    EXPECT_EQ(fill("{v}", {{"v", uint64_t{18446744073709551615u}}}), "18446744073709551615");
    EXPECT_EQ(fill("{v}", {{"v", 2.0}}), "2");
    EXPECT_EQ(fill("{v}", {{"v", 0.5}}), "0.5");
    EXPECT_EQ(fill("{v}", {{"v", 0.1f}}), "0.1");
    EXPECT_EQ(fill("{v}", {{"v", 1e21}}), "1000000000000000000000");
    EXPECT_EQ(fill("{v}", {{"v", 1.5e-7}}), "0.00000015");
    EXPECT_EQ(fill("{v}", {{"v", std::string("s")}}), "s");
    Oops e;
    EXPECT_EQ(fill("error: {e}", {{"e", e}}), "error: it broke");
}

TEST(Fill, SilentGivesEmptyTextsOnItsThreadOnly) {
    i18n::SILENT.slot() = true;
    EXPECT_EQ(fill("no placeholders", {}), "");
    std::string other;
    std::thread([&] { other = fill("x{a}", {{"a", 1}}); }).join();
    EXPECT_EQ(other, "x1");
    i18n::SILENT.slot() = false;
    EXPECT_EQ(fill("back", {}), "back");
}
