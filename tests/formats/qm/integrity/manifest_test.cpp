#include "formats/qm/integrity/manifest.hpp"

#include <gtest/gtest.h>

namespace {

using qm::integrity::parse;

const std::string SHA = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

std::string text(const std::string& top, const std::string& files) {
    return R"({"archive": {"name": "Q.zip", "size": 1, "sha256": "x", "top": ")" + top + R"("}, "files": [)" + files +
           "]}";
}

std::string file(const std::string& path, const std::string& sha = SHA) {
    return R"({"path": ")" + path + R"(", "size": 3, "sha256": ")" + sha + R"("})";
}

TEST(Manifest, ValidationMessages) {
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {text("", ""), "the game manifest lists no files"},
        {text("a/b", file("x")), "the game manifest's archive folder is not a name"},
        {text("a\\\\b", file("x")), "the game manifest's archive folder is not a name"},
        {text("", file("x")), "the game manifest's archive folder is not a name"},
        {text("T", file("a//b") + "," + file("x", "g")), "the game manifest has an unsafe path: a//b"},
        {text("T", file("x", SHA.substr(1))), "the game manifest has a bad SHA-256 for x"},
        {text("T", file("x", SHA + "0")), "the game manifest has a bad SHA-256 for x"},
        {text("T", file("x", "g" + SHA.substr(1))), "the game manifest has a bad SHA-256 for x"},
    };
    for (const auto& c : cases) {
        auto m = parse(c.text);
        ASSERT_FALSE(m.ok()) << c.text;
        EXPECT_EQ(m.error(), c.error);
    }
    for (const std::string& bad : {std::string("{"), text("T", R"({"path": "x", "size": 3})"),
                                   text("T", R"({"path": "x", "size": -3, "sha256": ")" + SHA + "\"}"),
                                   text("T", R"({"path": "x", "path": "y", "size": 3, "sha256": ")" + SHA + "\"}")}) {
        auto m = parse(bad);
        ASSERT_FALSE(m.ok()) << bad;
        EXPECT_TRUE(m.error().starts_with("the game manifest is unreadable: ")) << m.error();
    }
}

TEST(Manifest, ReadsEntriesWithLowercaseDigests) {
    std::string upper = SHA;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto m = parse(text("Top", file("Maps_Rus/a.qmm", upper) + "," + file("b.ini")));
    ASSERT_TRUE(m.ok()) << m.error();
    EXPECT_EQ(m->archive.top, "Top");
    ASSERT_EQ(m->files.size(), 2u);
    EXPECT_EQ(m->files[0].sha256, SHA);
    EXPECT_EQ(m->files[1].path, "b.ini");
    EXPECT_EQ(m->files[1].size, 3u);
}

TEST(Manifest, SafePaths) {
    using qm::integrity::safe_rel;
    for (const char* bad : {"", "/a", "a\\b", "a//b", "a/", ".", "a/./b", "../a", "a/.."})
        EXPECT_FALSE(safe_rel(bad)) << bad;
    for (const char* good : {".a", "a..b", "c:d", "Maps_Rus/x.qmm"}) EXPECT_TRUE(safe_rel(good)) << good;
}

TEST(Manifest, BuiltinIsHonestAboutLackingData) {
    auto m = qm::integrity::builtin();
    ASSERT_FALSE(m.ok());
    EXPECT_EQ(m.error(), "the game manifest lists no files");
}

}  // namespace
