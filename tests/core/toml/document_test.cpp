// The TOML reader: spans, key order, the table rules, TOML 1.1.0's
// additions, the caps, and write-back of everything it read.
#include "core/toml/document.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <limits>

#include <string>

#include "core/toml/number.hpp"
#include "support/core/toml/write_back.hpp"

namespace toml_doc {
namespace {

Document parsed(std::string_view text) {
    auto d = parse(text);
    if (!d.ok()) ADD_FAILURE() << "refused: " << d.error().message << " at " << d.error().span.start;
    return std::move(d).value();
}

std::uint32_t line_at(std::string_view text, std::uint32_t offset) {
    std::uint32_t line = 1;
    for (std::uint32_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

std::string_view spanned(std::string_view text, Span s) { return text.substr(s.start, s.end - s.start); }

TEST(TomlSpans, KeysValuesHeadersAndTheRootCarryTheirBytes) {
    const std::string text =
        "title = \"Vel\"  # the name\n"
        "[hero]\n"
        "cell = [3, 4]\n"
        "troops = { unit = 'qm:archer', count = 5 }\n"
        "[[army]]\n"
        "id = \"raiders\"\n"
        "[[army]]\n"
        "id = \"guards\"\n"
        "a.b.c = 1\n";
    Document d = parsed(text);
    EXPECT_EQ(d.root().span(), (Span{0, 0}));
    Key title = d.root().find("title");
    ASSERT_TRUE(title);
    EXPECT_EQ(spanned(text, title.span()), "title");
    EXPECT_EQ(spanned(text, title.value().span()), "\"Vel\"");
    EXPECT_EQ(title.value().text(), "Vel");
    Value hero = d.root().find("hero").value();
    EXPECT_EQ(spanned(text, hero.span()), "[hero]");
    EXPECT_EQ(spanned(text, hero.find("cell").value().span()), "[3, 4]");
    EXPECT_EQ(spanned(text, hero.find("troops").value().span()), "{ unit = 'qm:archer', count = 5 }");
    Value armies = d.root().find("army").value();
    ASSERT_TRUE(armies.is_table_array());
    std::vector<std::string_view> headers;
    for (Value a : armies.elements()) headers.push_back(spanned(text, a.span()));
    EXPECT_EQ(headers, (std::vector<std::string_view>{"[[army]]", "[[army]]"}));
    EXPECT_EQ(line_at(text, (*++armies.elements().begin()).span().start), 7u);
    // An implicit table takes the span of the key that made it.
    Value guards = *++armies.elements().begin();
    Key a = guards.find("a");
    EXPECT_EQ(a.value().span(), a.span());
    EXPECT_EQ(line_at(text, a.value().find("b").value().span().start), 9u);
    EXPECT_EQ(a.value().find("b").value().find("c").value().literal(), "1");
}

TEST(TomlSpans, KeysComeInByteOrderAndNumbersKeepTheirLiterals) {
    Document d = parsed("zeta = 1\nalpha = 0xff_ff\nBeta = 1e400\n\"\" = 2\nb = 18446744073709551616\n");
    std::vector<std::string_view> names;
    for (Key k : d.root().keys()) names.push_back(k.name());
    EXPECT_EQ(names, (std::vector<std::string_view>{"", "Beta", "alpha", "b", "zeta"}));
    Document n = parsed("big = 18446744073709551616\nf = 1e400\nh = 0xff\n");
    EXPECT_EQ(n.root().find("big").value().literal(), "18446744073709551616");
    EXPECT_EQ(n.root().find("f").value().kind(), Kind::Float);
    EXPECT_EQ(n.root().find("h").value().literal(), "0xff");
}

TEST(TomlSpans, ABigIntegerLiteralIsAValidDocument) {
    // Refused only when a reader asks for a number that does not fit.
    Document d = parsed("n = 1234567890123456789012345678901234567890\n");
    EXPECT_FALSE(to_integer(d.root().find("n").value().literal()));
}

struct Refusal {
    const char* text;
    std::uint32_t line;
    const char* message;
};

TEST(TomlRules, SecondDefinitionsFailWhereTheyStand) {
    const Refusal cases[] = {
        {"[a]\nx = 1\n[a]\n", 3, "expected a new table: `a` is already defined"},
        {"a.b = 1\n[a]\n", 2, "expected a new table: `a` is already defined"},
        {"a = []\n[[a]]\n", 2, "expected an array of tables: `a` is already defined"},
        {"x = 1\ny = 2\nx = 3\n", 3, "expected a new key: `x` is already defined"},
        {"[t]\na.b = 1\n[t.a]\n", 3, "expected a new table: `a` is already defined"},
        {"a = {b = 1}\n[a.c]\n", 2, "expected a table: `a` is already a value"},
        {"a = {b = 1}\na.c = 2\n", 2, "expected a new key: `a` is already defined"},
        {"[a.b]\nc = 1\n[a]\nb.d = 2\n", 4, "expected a new key: `b` is already defined"},
        {"[[a]]\n[a]\n", 2, "expected a new table: `a` is already defined"},
        {"a = 1\na.b = 2\n", 2, "expected a new key: `a` is already defined"},
        {"t = {a.b = 1, a = 2}\n", 1, "expected a new key: `a` is already defined"},
        {"\"q\\\"\" = 1\n'q\"' = 2\n", 2, "expected a new key: `q\\\"` is already defined"},
    };
    for (const Refusal& c : cases) {
        auto d = parse(c.text);
        ASSERT_FALSE(d.ok()) << c.text;
        EXPECT_EQ(d.error().message, c.message) << c.text;
        EXPECT_EQ(line_at(c.text, d.error().span.start), c.line) << c.text;
    }
}

TEST(TomlRules, ALargeTableFindsItsKeysAgain) {
    std::string text = "[t]\n";
    for (int i = 0; i < 40; ++i) text += "k" + std::to_string(i) + ".x = " + std::to_string(i) + "\n";
    text += "k3.y = 1\n";  // a dotted table of this section, extended
    Document d = parsed(text);
    EXPECT_EQ(d.root().find("t").value().size(), 40u);
    EXPECT_EQ(d.root().find("t").value().find("k3").value().size(), 2u);
    auto twice = parse(text + "k39.x = 2\n");
    ASSERT_FALSE(twice.ok());
    EXPECT_EQ(twice.error().message, "expected a new key: `x` is already defined");
    EXPECT_EQ(line_at(text, twice.error().span.start), 43u);
}

TEST(TomlRules, TablesMayBeDefinedInAnyOrderAndThroughDottedOnes) {
    Document d = parsed(
        "[a.b.c]\nx = 1\n[a]\ny = 2\n"                                  // a super-table after its sub-table
        "[f]\napple.color = 'red'\n[f.apple.texture]\nsmooth = true\n"  // a sub-table of a dotted table
        "[[p]]\nq.r = 1\n[[p]]\nq.r = 2\n"                              // each member its own dotted tables
        "[p.s]\nt = 3\n");                                              // a header into the last member
    EXPECT_EQ(d.root().find("a").value().form(), TableForm::Header);
    EXPECT_EQ(d.root().find("f").value().find("apple").value().find("texture").value().size(), 1u);
    Value p = d.root().find("p").value();
    EXPECT_EQ(p.size(), 2u);
    EXPECT_TRUE((*++p.elements().begin()).find("s"));
    EXPECT_FALSE((*p.elements().begin()).find("s"));
}

TEST(TomlNewer, TomlOneOneAdditionsRead) {
    Document d = parsed(
        "t = {\n  a = 1,  # first\n  b = 2,\n}\n"
        "e = \"\\e[0m\"\n"
        "x = \"\\x41\\xe9\"\n"
        "when = 07:32\n"
        "at = 1979-05-27T07:32Z\n");
    Value t = d.root().find("t").value();
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(d.root().find("e").value().text(), "\x1b[0m");
    EXPECT_EQ(d.root().find("x").value().text(), "A\xC3\xA9");
    EXPECT_EQ(d.root().find("when").value().time_kind(), TimeKind::LocalTime);
    EXPECT_EQ(d.root().find("at").value().time_kind(), TimeKind::OffsetDateTime);
}

TEST(TomlSyntax, BadTextsGiveOneSentenceAtTheOffendingText) {
    const Refusal cases[] = {
        {"a = \n", 1, "expected a value"},
        {"a\n", 1, "expected `=` after a key"},
        {"a = 1 b = 2\n", 1, "expected a line break after a value"},
        {"a = \"open\nb = 1\n", 1, "expected `\"` before the end of the line"},
        {"a = \"\\q\"\n", 1, "expected an escape such as `\\n`, `\\\"` or `\\u00e9`"},
        {"a = \"\\uD800\"\n", 1, "expected the code of a Unicode scalar value in the escape"},
        {"\n\na = 01\n", 3, "expected a number without leading zeros"},
        {"a = 1__0\n", 1, "expected a number"},
        {"a = +0x1\n", 1, "expected no sign before a hexadecimal, octal or binary number"},
        {"a = 1979-02-29\n", 1, "expected a date that exists"},
        {"a = 07:32:99\n", 1, "expected a time that exists"},
        {"a = [1 2]\n", 1, "expected `,` or `]` after an element of the array"},
        {"a = {b = 1 c = 2}\n", 1, "expected `,` or `}` after an entry of the inline table"},
        {"a = 1\r\nb = 2\r", 2, "expected a line feed after a carriage return"},
        {"a = 1 # \x01\n", 1, "expected a comment without control characters"},
        {"[a\n", 1, "expected `]` after the key of a table"},
        {"[[a]\n", 1, "expected `]]` after the key of an array of tables"},
        {"a = 0\nb = [\n1,\n", 2, "expected `]` to close the array"},
        {"a = \"\xff\"\n", 1, "expected UTF-8 text"},
        {"= 1\n", 1, "expected a key"},
    };
    for (const Refusal& c : cases) {
        auto d = parse(c.text);
        ASSERT_FALSE(d.ok()) << c.text;
        EXPECT_EQ(d.error().message, c.message) << c.text;
        EXPECT_EQ(line_at(c.text, d.error().span.start), c.line) << c.text;
        EXPECT_LE(d.error().span.end, std::string_view(c.text).size()) << c.text;
    }
}

TEST(TomlCaps, TextsOverFourMebibytesAreRefused) {
    std::string text = "a = \"" + std::string(MAX_TEXT - 7, 'x') + "\"\n";
    EXPECT_EQ(text.size(), MAX_TEXT);
    EXPECT_TRUE(parse(text).ok());
    text.insert(5, "x");
    auto d = parse(text);
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error().message, "expected a text of at most 4 MiB");
    EXPECT_EQ(d.error().span.start, MAX_TEXT);
}

std::string nested(std::size_t key_parts, std::size_t header_parts, std::size_t brackets) {
    std::string text;
    if (header_parts) {
        text += "[t";
        for (std::size_t i = 1; i < header_parts; ++i) text += ".t";
        text += "]\n";
    }
    text += "k";
    for (std::size_t i = 1; i < key_parts; ++i) text += ".k";
    text += " = " + (brackets ? std::string(brackets, '[') + std::string(brackets, ']') : "1") + "\n";
    return text;
}

TEST(TomlCaps, NestingCountsHeaderPartsDottedPartsAndBrackets) {
    EXPECT_TRUE(parse(nested(1, 0, 127)).ok());
    EXPECT_TRUE(parse(nested(40, 40, 48)).ok());
    EXPECT_TRUE(parse(nested(128, 0, 0)).ok());
    for (const std::string& text : {nested(1, 0, 128), nested(40, 40, 49), nested(129, 0, 0), nested(1, 128, 0)}) {
        auto d = parse(text);
        ASSERT_FALSE(d.ok());
        EXPECT_EQ(d.error().message, "expected at most 128 levels of nesting");
    }
    // Each inline table adds its bracket and its key: the 64th key `b` is level 129.
    std::string inl = "a = ";
    for (int i = 0; i < 200; ++i) inl += "{b = ";
    auto deep = parse(inl);
    ASSERT_FALSE(deep.ok());
    EXPECT_EQ(deep.error().message, "expected at most 128 levels of nesting");
    EXPECT_EQ(deep.error().span.start, 4u + 63u * 5u + 1u);
}

TEST(TomlCaps, AHugeDottedKeyFailsCleanlyOnASmallStack) {
    static std::string text;
    text = nested(300000, 0, 0);
    static bool refused = false;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t t;
    ASSERT_EQ(pthread_create(
                  &t, &attr,
                  [](void*) -> void* {
                      auto d = parse(text);
                      refused = !d.ok() && d.error().message == "expected at most 128 levels of nesting";
                      return nullptr;
                  },
                  nullptr),
              0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_TRUE(refused);
}

TEST(TomlWriteBack, EveryByteComesBack) {
    const std::string texts[] = {
        "",
        "# only a comment",
        "\xEF\xBB\xBF"
        "a = 1\n",
        "a=1\r\n[b]\r\n  c = 'x'   # note\r\n\r\n",
        "  # head\n\n[ t . \"q k\" ]  # h\nx = [ 1 ,\n  2, # two\n  [3],\n  ]\n"
        "y = { a = 1 , b.c = { d = \"e\" } }\nz.w = \"\"\"\nml\\\n  x\"\"\"\n[[arr]]\n[[arr]]\n\tk='''lit'''",
        "t = {\n  a = 1,  # 1.1\n}\nlast = []  # end",
    };
    for (const std::string& text : texts) EXPECT_EQ(morvek_test::write_back(parsed(text)), text);
}

TEST(TomlWriteBack, ValuesGiveTheirDecoration) {
    const std::string text = "# lead\n  cell  =  [3, 4]  # start\nv = [ 1 ,  # one\n 2 ]\n[h]   # hdr\n";
    Document d = parsed(text);
    Key cell = d.root().find("cell");
    EXPECT_EQ(morvek_test::decor(cell.value()), (Decor{"  ", "  # start"}));
    Value v = d.root().find("v").value();
    std::vector<Decor> elements;
    for (Value e : v.elements()) elements.push_back(morvek_test::decor(e));
    EXPECT_EQ(elements, (std::vector<Decor>{{" ", " "}, {"  # one\n ", " "}}));
    EXPECT_EQ(morvek_test::decor(d.root().find("h").value()), (Decor{"\n", "   # hdr"}));
}

TEST(TomlMessages, EchoEscapesAndCuts) {
    EXPECT_EQ(echo("a\"b\\c\n\t\x01"), "a\\\"b\\\\c\\n\\t\\u{1}");
    const std::string long_key(250, 'k');
    EXPECT_EQ(echo(long_key), std::string(200, 'k') + "\u2026");
    EXPECT_EQ(echo(std::string(200, 'k')), std::string(200, 'k'));
}

TEST(TomlNumbers, IntegersTakeTheFirstWidthThatHoldsThem) {
    struct Case {
        const char* literal;
        Integer::Width width;
        const char* decimal;
    };
    const Case cases[] = {
        {"-9223372036854775808", Integer::Width::I64, "-9223372036854775808"},
        {"9223372036854775808", Integer::Width::U64, "9223372036854775808"},
        {"18446744073709551616", Integer::Width::I128, "18446744073709551616"},
        {"-9223372036854775809", Integer::Width::I128, "-9223372036854775809"},
        {"0xffff_ffff_ffff_ffff_ffff_ffff_ffff_ffff", Integer::Width::U128, "340282366920938463463374607431768211455"},
        {"0o17", Integer::Width::I64, "15"},
        {"0b1010", Integer::Width::I64, "10"},
        {"-0", Integer::Width::I64, "0"},
        {"1_000", Integer::Width::I64, "1000"},
    };
    for (const Case& c : cases) {
        auto n = to_integer(c.literal);
        ASSERT_TRUE(n) << c.literal;
        EXPECT_EQ(n->width, c.width) << c.literal;
        EXPECT_EQ(decimal(*n), c.decimal) << c.literal;
    }
    EXPECT_FALSE(to_integer("340282366920938463463374607431768211456"));
    EXPECT_FALSE(to_integer("-170141183460469231731687303715884105729"));
    EXPECT_TRUE(to_integer("-170141183460469231731687303715884105728"));
}

TEST(TomlNumbers, FloatsOverflowUnlessInfinite) {
    EXPECT_FALSE(to_float("1e400"));
    EXPECT_FALSE(to_float("-1_000e306"));
    EXPECT_EQ(*to_float("1e-400"), 0.0);
    EXPECT_EQ(*to_float("0.000001e-400"), 0.0);
    EXPECT_TRUE(std::isinf(*to_float("-inf")));
    EXPECT_TRUE(std::isnan(*to_float("nan")));
    EXPECT_EQ(*to_float("1_0.5e1"), 105.0);
    EXPECT_EQ(float_text(3.0), "3.0");
    EXPECT_EQ(float_text(0.1), "0.1");
    EXPECT_EQ(float_text(1e16), "1e+16");
    EXPECT_EQ(float_text(-std::numeric_limits<double>::infinity()), "-inf");
}

}  // namespace
}  // namespace toml_doc
