// The quick scanner against the JSON library's parser: the same tokens,
// values and positions on every text, and the library's errors on faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/record/reader.hpp"
#include "core/record/record.hpp"
#include "core/record/scan.hpp"
#include "core/record/value.hpp"
#include "same_tokens.hpp"

namespace {

using morvek_test::by_library;
using morvek_test::difference;
using morvek_test::tokenized;

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

const std::vector<std::string>& texts() {
    static const std::vector<std::string> t = {
        // Well-formed, in the forms writers give and a few more.
        R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})",
        " \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : { } , \"c\" : [ ] }\n\n",
        "[0,-0,7,-7,0.5,-0.0,1e5,1E+5,2e-3,1.25E-2,123456789012345]",
        "[18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809]",
        "[5e-324,1.7976931348623157e308,0.1,0.30000000000000004]",
        "[1e-400]",  // reads as 0, through the library
        "12",
        "-3.5 ",
        "\"top\"",
        "true",
        "null\n",
        R"(["\"\\\/\b\f\n\r\t","\u0041\u00e9\u20ac\u0000x","é€😀","\u007f"])",
        R"({"a":1,"a":2})",  // duplicates are the readers' business
        nested(512),
        R"([[],{},[{}],{"x":[]}])",
        // Faults and forms left to the library.
        "",
        "   ",
        "[1,]",
        R"({"a":1,})",
        R"({"a" 1})",
        R"({1:2})",
        "[1 2]",
        "01",
        "[-]",
        "[1.]",
        "[1e]",
        "[.5]",
        "[+1]",
        "tru",
        "trueX",
        "nul",
        "[1e400]",
        "[-1e400]",
        "\"open",
        "\"bad \\x escape\"",
        "\"\\u12\"",
        "\"\\ud83d\\ude00\"",
        "\"\\ud83d\"",
        "\"\\ude00\"",
        "\"tab\there\"",
        "\"\xC0\x80\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xE2\x82\"",
        "\"\xFF\"",
        "\xEF\xBB\xBF[1]",
        std::string("[1]\0tail", 8),
        std::string("[\0]", 3),
        "[1] [2]",
        "[1]x",
        "{\"a\":1}}",
        "[[1]",
        "{\"a\"",
        nested(513),
        "// comment\n[1]",
    };
    return t;
}

TEST(RecordScan, WholeTextsTokenizeAsTheLibraryDoes) {
    for (const std::string& text : texts()) {
        EXPECT_EQ(difference(tokenized(text), by_library(text)), "") << "text: " << text.substr(0, 80);
        // The scanner settles every well-formed text but the rare forms it leaves.
        record::Tokens tokens;
        const bool left = text.find("\\ud83d") != std::string::npos || text.rfind("\xEF", 0) == 0 ||
                          text.find('\0') != std::string::npos || text == "[1e-400]";
        EXPECT_EQ(record::scan::whole(text, tokens), by_library(text).ok && !left) << "text: " << text.substr(0, 80);
    }
}

TEST(RecordScan, MutatedTextsTokenizeAsTheLibraryDoes) {
    // Every single-byte change of a text that mixes all token kinds.
    const std::string base = R"({"k":[1,-2.5e3,"s\n\u00e9é",true,null,{"n":[]}],"z":0})";
    // With its closing NUL, which the library takes for the end of the text.
    static constexpr char BYTES[] = "{}[]\",:.-+eE0159tfnu\\ \n\x01\x7f\xc3\xa9\xff";
    const std::string_view bytes(BYTES, sizeof BYTES);
    for (std::size_t i = 0; i < base.size(); ++i)
        for (char b : bytes) {
            std::string text = base;
            text[i] = b;
            EXPECT_EQ(difference(tokenized(text), by_library(text)), "") << "text: " << text;
            text.erase(i, 1);
            EXPECT_EQ(difference(tokenized(text), by_library(text)), "") << "text: " << text;
        }
}

TEST(RecordScan, ValueTreeTokensLinkTheirContainers) {
    record::Value tree;
    {
        record::Tokens tokens;
        record::Error e;
        const std::string text = R"({"a":[[],{},[1,{"b":[[[]]]}]],"c":{"d":{"e":[]}},"f":2})";
        ASSERT_TRUE(record::tokenize(text, tokens, e));
        record::Reader r(tokens);
        // Skipping the whole value lands on the End token.
        r.skip();
        EXPECT_EQ(r.peek(), record::Kind::End);
        auto v = record::read<record::Value>(text);
        ASSERT_TRUE(v.ok());
        tree = *v;
    }
    record::Tokens tokens;
    record::tokenize(tree, tokens);
    EXPECT_EQ(morvek_test::unlinked(tokens), "");
}

}  // namespace
