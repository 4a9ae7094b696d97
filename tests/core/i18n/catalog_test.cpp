#include "core/i18n/catalog.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "core/diag/quiet.hpp"
#include "core/i18n/tr.hpp"

using i18n::Entry;
using i18n::parse_catalog;

TEST(Catalog, LinesAndEscapes) {
    auto r = parse_catalog("t.txt",
                           "# comment = not an entry\r\n"
                           "\n"
                           "  Open = Открыть  \r\n"
                           "a = b = c\n"
                           "x \\= y = икс \\= игрек\n"
                           "Two\\nlines = Две\\nстроки\\t\\\\\\\n"
                           "   # indented = comment\n"
                           "last = последняя");
    ASSERT_TRUE(r) << r.error();
    std::vector<Entry> want = {
        {"Open", "Открыть", "t.txt", 3},      {"a", "b = c", "t.txt", 4},
        {"x = y", "икс = игрек", "t.txt", 5}, {"Two\nlines", "Две\nстроки\t\\\\", "t.txt", 6},
        {"last", "последняя", "t.txt", 8},
    };
    EXPECT_EQ(r.value(), want);
    EXPECT_EQ(i18n::unescape("a\\"), "a\\");
    EXPECT_EQ(i18n::unescape("\\q\\=\\\\"), "q=\\");
}

TEST(Catalog, BadLinesStopTheReading) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"ok = да\nx =\n", "f.txt:2: no \" = \" in \"x =\""},
        {"say \"hi\"\\there\x01", "f.txt:1: no \" = \" in \"say \\\"hi\\\"\\\\there\\u{1}\""},
        {"\n\n  = y", "f.txt:3: no \" = \" in \"= y\""},
        {"a \\= b\n", "f.txt:1: no \" = \" in \"a \\\\= b\""},
    };
    for (const Case& c : cases) {
        auto r = parse_catalog("f.txt", c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error(), c.error);
    }
    // A bad built-in file ends the process through the panic path.
    i18n::CatalogFile files[] = {{"good.txt", "a = б\n"}, {"bad.txt", "\nbroken line\n"}};
    auto r = diag::quiet([&] { return i18n::entries_of(files); });
    ASSERT_FALSE(r) << "no panic";
    EXPECT_EQ(r.error().message(), "bad.txt:2: no \" = \" in \"broken line\"");
}

TEST(Catalog, BuiltInFilesAreConsistent) {
    ASSERT_EQ(i18n::CATALOG_FILE_COUNT, 12u);
    std::vector<Entry> all = i18n::ru_entries();
    std::map<std::string, const Entry*> first;
    auto placeholders = [](const std::string& s) {
        std::set<std::string> out;
        static const std::regex re("\\{([^{}]*)\\}");
        for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it)
            out.insert((*it)[1]);
        return out;
    };
    for (const Entry& e : all) {
        auto [it, fresh] = first.emplace(e.english, &e);
        if (!fresh) {
            EXPECT_EQ(e.russian, it->second->russian)
                << e.file << ":" << e.line << " disagrees with " << it->second->file << ":" << it->second->line;
        }
        std::set<std::string> en = placeholders(e.english);
        for (const std::string& p : placeholders(e.russian))
            EXPECT_TRUE(en.count(p)) << e.file << ":" << e.line << ": {" << p << "} is not in the English text";
    }
}

TEST(Catalog, EmbeddedFilesMatchTheSources) {
    std::string cmd = std::string("python3 ") + MORVEK_SOURCE_DIR + "/scripts/gen-catalog.py --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// Every literal text that the code hands to tr or tr_in must have a Russian
// entry; the failure lists the ones that lack one.
TEST(Catalog, EveryTrLiteralIsTranslated) {
    namespace fs = std::filesystem;
    static const std::regex call(R"re(\b(?:tr\(|tr_in\([^,()]*,)\s*"((?:[^"\\]|\\.)*)"\s*\))re");
    std::set<std::string> missing;
    for (const auto& f : fs::recursive_directory_iterator(fs::path(MORVEK_SOURCE_DIR) / "src")) {
        auto ext = f.path().extension();
        if (ext != ".cpp" && ext != ".hpp") continue;
        std::ifstream in(f.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            // C escapes in the literal: the catalog's own escape rules cover \" \\ \n \t.
            std::string english = i18n::unescape((*it)[1].str());
            if (i18n::tr_in(i18n::Lang::Russian, english) == english)
                missing.insert(fs::relative(f.path(), MORVEK_SOURCE_DIR).string() + ": " + english);
        }
    }
    std::string list;
    for (const std::string& m : missing) list += "  " + m + "\n";
    EXPECT_TRUE(missing.empty()) << "tr texts without a Russian entry:\n" << list;
}
