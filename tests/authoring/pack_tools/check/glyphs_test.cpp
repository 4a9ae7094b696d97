// Glyph coverage over tiny faces made by scripts/gen-glyph-fonts.py, and the
// program's own faces on the texts a package writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "authoring/pack_tools/check/check.hpp"
#include "authoring/pack_tools/check/glyphs.hpp"

namespace {

namespace pc = pack_tools::check;

std::vector<std::uint8_t> face_file(const char* name) {
    std::ifstream in(std::filesystem::path(MORVEK_TEST_DATA) / "pack" / "glyphs" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Loaded {
    std::vector<std::vector<std::uint8_t>> bytes;
    std::vector<std::span<const std::uint8_t>> spans;
    explicit Loaded(std::initializer_list<const char*> names) {
        for (const char* n : names) bytes.push_back(face_file(n));
        for (const auto& b : bytes) spans.emplace_back(b);
    }
};

TEST(PackGlyphs, WhatAFaceCovers) {
    const Loaded files{"cover.ttf", "ucs4.ttf", "uvs.ttf"};
    const pc::Faces cover(std::span(files.spans).subspan(0, 1));
    EXPECT_TRUE(cover.covers(U'A'));   // drawn
    EXPECT_FALSE(cover.covers(U'B'));  // mapped, but its glyph is empty
    EXPECT_FALSE(cover.covers(U'C'));  // not mapped
    EXPECT_FALSE(cover.covers(U'\U0001F600'));

    const pc::Faces wide(std::span(files.spans).subspan(1, 1));
    EXPECT_TRUE(wide.covers(U'\U0001F600'));  // through a 3/10 format 12 table alone
    EXPECT_FALSE(wide.covers(U'A'));

    // The variation table (format 14) is passed over; the format 4 table decides.
    const pc::Faces uvs(std::span(files.spans).subspan(2, 1));
    EXPECT_TRUE(uvs.covers(U'A'));
    EXPECT_FALSE(uvs.covers(U'B'));

    // Faces are tried in order; one that does not parse is left out, the
    // faces after it still count.
    const std::vector<std::uint8_t> junk{1, 2, 3};
    const std::vector<std::span<const std::uint8_t>> chain{junk, files.spans[0], files.spans[1]};
    const pc::Faces both(chain);
    EXPECT_TRUE(both.covers(U'A'));
    EXPECT_TRUE(both.covers(U'\U0001F600'));
}

struct Warned {
    std::string file;
    std::optional<std::uint32_t> line;
    std::string message;
    bool operator==(const Warned&) const = default;
};

std::vector<Warned> warnings(const std::map<std::string, std::string>& files, const pc::Faces& faces) {
    pack::files::Files f;
    f.files = files;
    const auto p = pack::load::Package::parse(std::move(f)).first;
    pack::diag::Report r;
    pc::glyph_rules(p, faces, r);
    std::vector<Warned> out;
    for (const auto& d : r.diagnostics) {
        EXPECT_EQ(d.severity, pack::diag::Severity::Warning);
        EXPECT_FALSE(d.hint.has_value());
        out.push_back({d.file, d.line, d.message});
    }
    return out;
}

std::string lacks(const std::string& key, const std::string& chars) {
    return "text \"" + key + "\" uses characters Morvek's own fonts lack (" + chars +
           "): they need a system font and may not show on every device";
}

TEST(PackGlyphs, EachKeyWarnsOnceInItsFirstLanguageQuotingFiveCharacters) {
    const Loaded files{"cover.ttf"};
    const pc::Faces faces(files.spans);
    const auto w = warnings({{"texts/en.toml",
                              "[intro]\ntitle = \"ACBCB\"\nok = \"AAA\"\n"
                              "seven = \"\u0100\u0101\u0102\u0103\u0104\u0105\u0106\"\n"
                              "blank = \" \t\u200B\u00AD\u00A0\u3000\"\n"},
                             {"texts/ru.toml", "intro.title = \"C\"\nintro.ok = \"\u0416\"\n"}},
                            faces);
    EXPECT_EQ(w, (std::vector<Warned>{
                     {"texts/en.toml", 4, lacks("intro.seven", "\u0100\u0101\u0102\u0103\u0104")},
                     {"texts/en.toml", 2, lacks("intro.title", "CB")},
                     // Written as a dotted key at the top: no line.
                     {"texts/ru.toml", std::nullopt, lacks("intro.ok", "\u0416")},
                 }));
}

TEST(PackGlyphs, TheLineOfADottedKey) {
    const std::string text = "top = 1\n[intro]\n  title  = \"x\"\n[[intro]]\nother = 2\n[ intro ]]\nother = 3\r\n";
    EXPECT_EQ(pc::key_line(text, "top"), 1u);
    EXPECT_EQ(pc::key_line(text, "intro.title"), 3u);
    EXPECT_EQ(pc::key_line(text, "intro.other"), 7u);  // "[[intro]]" is not the section
    EXPECT_EQ(pc::key_line(text, "intro.none"), std::nullopt);
    EXPECT_EQ(pc::key_line("intro.title = 1\n", "intro.title"), std::nullopt);
}

// The program's own faces draw Latin, Cyrillic and Devanagari; the check of a
// package warns about a character none of them has.
TEST(PackGlyphs, TheProgramsFacesInTheCheck) {
    const auto files = pc::Faces::program();
    // Each face parses: alone it draws the script it is in the order for.
    const char32_t drawn[] = {U'A', U'\u0915', U'A', U'A', U'A', U'A'};
    ASSERT_EQ(files.size(), std::size(drawn));
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_TRUE(pc::Faces(std::span(files).subspan(i, 1)).covers(drawn[i])) << "face " << i;
    const pc::Faces faces(files);
    for (char32_t c : {U'A', U'\u0416', U'\u0915', U'\u00E9'}) EXPECT_TRUE(faces.covers(c)) << std::uint32_t(c);

    pack::files::Files f;
    f.files = {{"package.toml",
                "id = \"g\"\nversion = \"1.0.0\"\nformat = 1\ntitle = \"t\"\nauthor = \"a\"\nlicense = \"MIT\"\n"},
               {"texts/en.toml", "t = \"Tales \U0001F600\"\n"}};
    const auto p = pack::load::Package::parse(std::move(f)).first;
    const auto report = pc::check(p);
    ASSERT_FALSE(report.diagnostics.empty());
    EXPECT_EQ(report.diagnostics.back().message, lacks("t", "\U0001F600"));
    EXPECT_EQ(report.diagnostics.back().line, 1u);
}

}  // namespace
