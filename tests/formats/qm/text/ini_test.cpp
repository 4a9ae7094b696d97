#include "formats/qm/text/ini.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <string>

#include "formats/qm/text/text.hpp"
#include "support/formats/qm/text/ini_equal.hpp"

namespace {

using qm::text::ini::Ini;
using qm::text::ini::loose_int;
using Entries = std::vector<qm::text::ini::Entry>;
using Lines = std::vector<std::string_view>;

Entries entries(const qm::text::ini::Section& s) { return {s.entries.begin(), s.entries.end()}; }

TEST(Ini, CutsFileBytesAtCarriageReturns) {
    // cp1251 and UTF-8 lines side by side, a TAB, a lone LF and a BOM header.
    const std::string bytes =
        "; preamble vanishes\r\n"
        "\xEF\xBB\xBF[Units] ; comment\r\n"
        "Name=\xC2\xEE\xE8\xED\r\n"  // Воин in cp1251
        "Descript=Воин ä\r\n"        // UTF-8 with a character outside cp1251
        "A\t=1\r\n"
        "Long\x01Key\tName=\xC2\xEE\xE8\xED\xC2\xEE\xE8\xED and more\r\n"
        "Cost = 5  \r\n"
        "; note\r\n"
        "\r\n"
        "x=1\ny=2\r"
        "Text=see [1]\r\n"
        "last=end";
    const Ini ini = Ini::from_cp1251(bytes);
    ASSERT_EQ(ini.sections.size(), 2u);
    EXPECT_EQ(ini.sections[0].name, "Units");
    EXPECT_EQ(entries(ini.sections[0]), (Entries{{"Name", "Воин"},
                                                 {"Descript", "Воин ä"},
                                                 {"A", "1"},
                                                 {"LongKeyName", "ВоинВоин and more"},
                                                 {"Cost ", " 5"},
                                                 {"x", "1y=2"}}));
    EXPECT_EQ(Lines(ini.sections[0].lines.begin(), ini.sections[0].lines.end()), Lines{"; note"});
    EXPECT_EQ(ini.sections[1].name, "1");
    EXPECT_EQ(entries(ini.sections[1]), (Entries{{"last", "end"}}));
}

TEST(Ini, LineEndsOfEachReader) {
    // LF alone: one line for the file reader, many for the text reader.
    const std::string lf = "[A]\nk=1\nj=2\n";
    EXPECT_EQ(Ini::from_cp1251(lf).sections.size(), 1u);
    EXPECT_EQ(Ini::from_cp1251(lf).sections[0].name, "A");
    EXPECT_TRUE(Ini::from_cp1251(lf).sections[0].entries.empty());
    const Ini parsed = Ini::parse(lf);
    ASSERT_EQ(parsed.sections.size(), 1u);
    EXPECT_EQ(entries(parsed.sections[0]), (Entries{{"k", "1"}, {"j", "2"}}));

    // The text reader keeps a CR inside a line but drops one before LF or at the end.
    const Ini crlf = Ini::parse("[A]\r\nk=a\rb\r\nj=2\r");
    EXPECT_EQ(entries(crlf.sections[0]), (Entries{{"k", "a\rb"}, {"j", "2"}}));

    // CR alone reads line by line.
    EXPECT_EQ(entries(Ini::from_cp1251("[A]\rk=1\rj=2").sections[0]), (Entries{{"k", "1"}, {"j", "2"}}));

    EXPECT_TRUE(Ini::from_cp1251("").sections.empty());
    EXPECT_TRUE(Ini::parse("k=1\r\nno header").sections.empty());
}

TEST(Ini, CopiesKeepTheTextAfterTheOriginalIsGone) {
    auto original = std::make_unique<Ini>(Ini::from_cp1251("[\xC2\xEE\xE8\xED]\r\nName=\xC2\xEE\xE8\xED\r\nnote\r\n"));
    const Ini copy = *original;
    const Ini moved = std::move(*original);
    original.reset();
    ASSERT_EQ(copy.sections.size(), 1u);
    EXPECT_EQ(copy.sections[0].name, "Воин");
    EXPECT_EQ(entries(copy.sections[0]), (Entries{{"Name", "Воин"}}));
    EXPECT_EQ(Lines(copy.sections[0].lines.begin(), copy.sections[0].lines.end()), Lines{"note"});
    EXPECT_EQ(copy, moved);
}

TEST(Ini, HandedOverBytesReadAsACopyDoes) {
    // Short bytes live inside their string; the Ini must not point at the moved-from one.
    for (const std::string& bytes :
         {std::string("[A]\rk=1"), std::string("[\xC2\xEE\xE8\xED]\r\nName=\xC2\xEE\xE8\xED\r\n") +
                                       std::string(300, 'x') + "=[y]\r\nnote\r\n"}) {
        auto handed = std::make_unique<std::string>(bytes);
        const Ini ini = Ini::from_cp1251(std::move(*handed));
        handed.reset();
        const Ini copy = ini;
        EXPECT_EQ(copy, Ini::from_cp1251(std::string_view(bytes)));
        ASSERT_FALSE(copy.sections.empty());
    }
}

TEST(Ini, BigSectionsKeepEveryEntry) {
    // Sections past any block of entries, one after the other and between
    // small ones: each keeps its own entries, in order.
    const int sizes[] = {3, 5000, 2, 3000, 1};
    std::string bytes;
    for (int s = 0; s < 5; ++s) {
        bytes += "[S" + std::to_string(s) + "]\r\n";
        for (int i = 0; i < sizes[s]; ++i) bytes += "k" + std::to_string(i) + "=" + std::to_string(s) + "\r\n";
    }
    const Ini ini = Ini::from_cp1251(std::string(bytes));
    ASSERT_EQ(ini.sections.size(), 5u);
    for (int s = 0; s < 5; ++s) {
        const auto& entries = ini.sections[s].entries;
        ASSERT_EQ(entries.size(), static_cast<size_t>(sizes[s])) << s;
        for (int i = 0; i < sizes[s]; ++i) {
            ASSERT_EQ(entries[i].first, "k" + std::to_string(i));
            ASSERT_EQ(entries[i].second, std::to_string(s));
        }
    }
}

// The file reader's rules one line at a time, with nothing fast about it:
// cut at every CR, drop the bytes 0x00..0x0C, decode the line whole, trim
// its trailing spaces, then a header, an entry or another line.
struct PlainSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::string> lines;
    bool operator==(const PlainSection&) const = default;
};

std::vector<PlainSection> plain_read(std::string_view bytes) {
    std::vector<PlainSection> out;
    for (size_t at = 0; at <= bytes.size();) {
        const size_t cr = std::min(bytes.find('\r', at), bytes.size());
        std::string kept;
        for (unsigned char b : bytes.substr(at, cr - at))
            if (b > 0x0C) kept += static_cast<char>(b);
        at = cr + 1;
        std::string line = qm::text::decode(kept);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        const size_t open = line.find('['), close = line.find(']');
        if (open != std::string::npos && close != std::string::npos && close > open) {
            out.push_back({line.substr(open + 1, close - open - 1), {}, {}});
        } else if (!out.empty() && !line.empty()) {
            const size_t eq = line.find('=');
            if (eq == std::string::npos) out.back().lines.push_back(line);
            else out.back().entries.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
    }
    return out;
}

std::vector<PlainSection> plain(const Ini& ini) {
    std::vector<PlainSection> out;
    for (const auto& s : ini.sections) {
        PlainSection p{std::string(s.name), {}, {}};
        for (const auto& [k, v] : s.entries) p.entries.emplace_back(k, v);
        for (std::string_view l : s.lines) p.lines.emplace_back(l);
        out.push_back(std::move(p));
    }
    return out;
}

TEST(Ini, FileReaderFollowsItsLineRules) {
    // Random lines of the bytes that matter, long and short, so that lines
    // and their marks fall on every side of the chunks the reader scans; in
    // some lines the bytes that are not plain are rare, so that a single one
    // decides.
    const std::string_view plain_pieces[] = {"a", "Key", " ", "=", "[", "]", "\t"};
    const std::string_view other_pieces[] = {"\n",       "\x01", "\x0C",     "\xC2", "\xEE",
                                             "\xC3\xA4", "\x98", "\xD0\x92", "\xFF"};
    std::mt19937 rng(72);
    for (int round = 0; round < 1000; ++round) {
        std::string bytes;
        const int lines = 1 + int(rng() % 12);
        for (int l = 0; l < lines; ++l) {
            if (rng() % 3 == 0) bytes += "[S" + std::to_string(l) + "]\r\n";
            const int length = int(rng() % (round % 4 == 0 ? 150 : 40));
            const unsigned other_in = 2 + rng() % 60;  // one piece in this many
            for (int i = 0; i < length; ++i)
                bytes += rng() % other_in == 0 ? other_pieces[rng() % std::size(other_pieces)]
                                               : plain_pieces[rng() % std::size(plain_pieces)];
            bytes += rng() % 4 == 0 ? "\r" : "\r\n";
        }
        if (rng() % 2) bytes.resize(bytes.size() - 1 - rng() % std::min<size_t>(bytes.size(), 3));
        const std::vector<PlainSection> want = plain_read(bytes);
        ASSERT_EQ(plain(Ini::from_cp1251(std::string_view(bytes))), want) << round;
        ASSERT_EQ(plain(Ini::from_cp1251(std::string(bytes))), want) << round;
    }
}

TEST(Ini, LinesWithHighBytesReadAsTheRulesSay) {
    // Each line decides on its own between Windows-1251 and UTF-8, and its
    // marks may fall before, among or after its high bytes.
    const char* lines[] = {
        "[\xC2\xEE\xE8\xED]",             // a Windows-1251 header
        "[\xD0\x92\xD0\xBE]",             // a UTF-8 one
        "Name=\xD0\x92\xD0\xBE\xD0\xB8",  // UTF-8 Cyrillic, kept as it is
        "Name=\xC2\xAB",                  // a UTF-8 lead and trail: the one character «
        "Name=\xC2\xAB\xBB",              // the same, then a lone trail: Windows-1251
        "\xC3\xA4=1",                     // UTF-8 with a character Windows-1251 lacks
        "\xD0\x92=\xC2",                  // UTF-8 key, Windows-1251 value
        "K\xC2\xEE=v[x]",                 // a header after high bytes
        "\xC2[\xEE]tail",                 // high bytes around a header's name
        "]\xC2[x",                        // ']' before '[': a plain line
        "K\xC2=\xEE=\xE8",                // high bytes in the key, a second '='
        "=\xC2",
        "\xC2=",
        "\x98\xC2=\x98",
        "K=\xC2\x01\xEE\x0C",  // dropped bytes among them
        "\xC2\xEE  ",          // trailing spaces, no '='
    };
    std::string all = "[S]\r\n";
    for (const char* line : lines) {
        const std::string bytes = std::string("[S]\r\n") + line + "\r\nk=1\r\n";
        EXPECT_EQ(plain(Ini::from_cp1251(bytes)), plain_read(bytes)) << line;
        all += std::string(line) + "\r\n";
    }
    EXPECT_EQ(plain(Ini::from_cp1251(all)), plain_read(all));
}

TEST(Ini, Headers) {
    struct Case {
        const char* line;
        std::optional<std::string> name;
    } cases[] = {
        {"[ A ]", " A "},      {"[]", ""},
        {"[A", std::nullopt},  {"x]y[z", std::nullopt},
        {"Text=see [1]", "1"}, {"junk[Units]tail]", "Units"},
    };
    for (const auto& c : cases) {
        // A line before any header is dropped, so the line alone makes a section only as a header.
        const Ini ini = Ini::parse(std::string(c.line) + "\n");
        ASSERT_EQ(ini.sections.size(), c.name ? 1u : 0u) << c.line;
        if (c.name) {
            EXPECT_EQ(ini.sections[0].name, *c.name) << c.line;
        }
    }
}

TEST(Ini, LookupsTakeTheLastExactMatch) {
    const Ini ini = Ini::parse("[Units]\nCost=5\nCost=\nList=7,,9\nList=1,2,\n[units]\nx=1\n[Units]\nCost=8\n");
    ASSERT_EQ(ini.sections.size(), 3u);
    const auto* units = ini.section("Units");
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units, &ini.sections[2]);
    EXPECT_EQ(ini.section("units"), &ini.sections[1]);
    EXPECT_EQ(ini.section("UNITS"), nullptr);

    const auto& first = ini.sections[0];
    EXPECT_EQ(first.get_nonempty("Cost"), std::nullopt);  // the later, empty value wins
    ASSERT_NE(first.get("List"), nullptr);
    EXPECT_EQ(*first.get("List"), "1,2,");
    EXPECT_EQ(first.get("Missing"), nullptr);
    EXPECT_EQ(qm::text::ini::field_of("1,2,", 0), "1");
    EXPECT_EQ(qm::text::ini::field_of("1,2,", 1), "1");
    EXPECT_EQ(qm::text::ini::field_of("1,2,", 3), "");
    EXPECT_EQ(qm::text::ini::field_of("1,2,", 9), "");
    EXPECT_EQ(qm::text::ini::field_of("7,,9", 2), "");
    EXPECT_EQ(qm::text::ini::field_of("7,,9", 3), "9");
    EXPECT_EQ(units->get_nonempty("Cost"), "8");
}

TEST(Ini, FieldsInOnePassAreTheFieldsOneByOne) {
    for (const std::string_view v : {"", ",", "a", "a,b", "7,,9", "1,2,", ",,x", "1,2,3,4,5,6", " 1 , 2 ,3"}) {
        const auto all = qm::text::ini::fields_of<5>(v);
        for (size_t n = 1; n <= 5; ++n) EXPECT_EQ(all[n - 1], qm::text::ini::field_of(v, n)) << v << " " << n;
    }
    EXPECT_EQ(qm::text::ini::field_of("a,b,c", 3), "c");
    EXPECT_EQ(qm::text::ini::field_of("a,b,c", 4), "");
}

TEST(Ini, LooseInt) {
    struct Case {
        const char* in;
        int32_t out;
    } cases[] = {
        {"12", 12},
        {" 1 2 ", 12},
        {"-5", -5},
        {"5-", -5},
        {"--3", -3},
        {"+7", 7},
        {"1.5", 15},
        {"12abc3", 123},
        {"abc", 0},
        {"", 0},
        {"-12abc3", -123},
        // Wraps in 32 bits instead of failing.
        {"99999999999", 1215752191},
        {"2147483648", INT32_MIN},
        {"-2147483648", INT32_MIN},
        {"4294967295", -1},
        {"-99999999999999999999999", 159383553},
    };
    for (const auto& c : cases) EXPECT_EQ(loose_int(c.in), c.out) << c.in;
}

}  // namespace
