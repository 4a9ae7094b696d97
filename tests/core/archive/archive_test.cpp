#include "core/archive/archive.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

// A scratch folder with archives made by the zip tool.
class Zips : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "in" / "maps");
        write("in/maps/x.qmm", "map bytes");
        write("in/Notes.txt", "");
        write("in/plain.txt", "not a zip");
        run("cd '" + (dir_ / "in").string() + "' && zip -q -r ../a.zip maps Notes.txt");
    }

    void write(const std::string& rel, const std::string& bytes) {
        std::ofstream(dir_ / rel, std::ios::binary) << bytes;
    }
    static void run(const std::string& cmd) { ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd; }

    morvek_test::TempDir tmp_{"archive"};
    const fs::path& dir_ = tmp_.path();
};

}  // namespace

TEST(Archive, PlainMemberNames) {
    EXPECT_TRUE(archive::plain_member("maps/x.qmm"));
    EXPECT_TRUE(archive::plain_member("x"));
    EXPECT_TRUE(archive::plain_member("...x"));
    for (const char* bad :
         {"", "/maps/x.qmm", "maps//x.qmm", "maps/", "./x.qmm", "maps/../x.qmm", "C:x", "a\\b", "..", "a/."})
        EXPECT_FALSE(archive::plain_member(bad)) << bad;
    // Refused before the disk is touched: the archive does not exist.
    EXPECT_EQ(archive::member("/nonexistent/a.zip", "../x").error(), "the archive's file ../x is not a plain name");
}

TEST_F(Zips, MembersAndErrors) {
    EXPECT_EQ(archive::member(dir_ / "a.zip", "maps/x.qmm").value(), "map bytes");
    EXPECT_EQ(archive::member(dir_ / "a.zip", "Notes.txt").value(), "");
    EXPECT_EQ(archive::member(dir_ / "a.zip", "notes.txt").error(),
              "the archive has no notes.txt: file not found in archive");
    EXPECT_EQ(archive::member(dir_ / "missing.zip", "x").error(),
              (dir_ / "missing.zip").string() + ": No such file or directory");
    std::string not_zip = archive::member(dir_ / "in" / "plain.txt", "x").error();
    EXPECT_EQ(not_zip.rfind("the archive cannot be read: ", 0), 0u) << not_zip;
}

TEST_F(Zips, ACorruptMemberIsAnError) {
    write("in/big.txt", std::string(20000, 'q') + "tail");
    run("cd '" + (dir_ / "in").string() + "' && zip -q -0 ../stored.zip big.txt");
    // Flip a byte of the stored data so the checksum no longer matches.
    std::fstream f(dir_ / "stored.zip", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(100);
    f.put('Z');
    f.close();
    auto r = archive::member(dir_ / "stored.zip", "big.txt");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().rfind("big.txt: ", 0), 0u) << r.error();
}

TEST_F(Zips, TheLimitCountsInflatedBytes) {
    write("in/limit", std::string(1000, 'z'));
    write("in/over", std::string(1001, 'z'));
    run("cd '" + (dir_ / "in").string() + "' && zip -q ../l.zip limit over");
    EXPECT_EQ(archive::member_within(dir_ / "l.zip", "limit", 1000).value().size(), 1000u);
    EXPECT_EQ(archive::member_within(dir_ / "l.zip", "over", 1000).error(), "over is bigger than 1000 bytes");
}

// A size bomb made on the fly against a lowered limit: 1 MiB plus one zero
// byte deflates to about a thousandth of that, yet the inflated bytes are
// what the limit counts. member() is member_within() at MEMBER_LIMIT.
TEST_F(Zips, SizeBomb) {
    constexpr size_t limit = 1u << 20;
    const std::string in = (dir_ / "in").string();
    run("cd '" + in + "' && head -c " + std::to_string(limit) + " /dev/zero | zip -q ../exact.zip - && head -c " +
        std::to_string(limit + 1) + " /dev/zero | zip -q ../bomb.zip -");
    EXPECT_LT(fs::file_size(dir_ / "bomb.zip"), limit / 100);
    EXPECT_EQ(archive::member_within(dir_ / "exact.zip", "-", limit).value().size(), limit);
    EXPECT_EQ(archive::member_within(dir_ / "bomb.zip", "-", limit).error(), "- is bigger than 1048576 bytes");
    // The real limit refuses nothing this small.
    EXPECT_EQ(archive::member(dir_ / "bomb.zip", "-").value().size(), limit + 1);
}
