#include "formats/qm/stored/stored.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "formats/qm/install/overlay.hpp"
#include "formats/qm/install/tree.hpp"
#include "formats/qm/stored/frame.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testtree;
using qm::stored::Stored;

TEST(StoredNames, CompressibleAndLz4) {
    EXPECT_TRUE(qm::stored::is_compressible("a.UGS"));
    EXPECT_TRUE(qm::stored::is_compressible("map.lit"));
    EXPECT_FALSE(qm::stored::is_compressible(".ugs"));
    EXPECT_FALSE(qm::stored::is_compressible("a.ugs.lz4"));
    EXPECT_FALSE(qm::stored::is_compressible("a.bmp"));
    EXPECT_EQ(qm::stored::strip_lz4("Units.ugs.LZ4"), "Units.ugs");
    EXPECT_EQ(qm::stored::strip_lz4(".lz4"), "");
    EXPECT_EQ(qm::stored::strip_lz4("lz4"), std::nullopt);
    EXPECT_EQ(qm::stored::strip_lz4("a.lz"), std::nullopt);
}

TEST(StoredFind, PlainPreferredToConvertedCopy) {
    TempDir t;
    write(t / "plain/units.UGS", "p");
    write(t / "copy/UNITS.UGS.LZ4", qm::stored::encode("p"));
    write(t / "both/Units.ugs", "p");
    write(t / "both/Units.ugs.lz4", qm::stored::encode("p"));
    write(t / "txt/notes.txt.lz4", qm::stored::encode("n"));
    write(t / "part/x.ugs.lz4.part", "half");

    EXPECT_EQ(qm::stored::find(t / "plain", "Units.ugs"), (Stored{t / "plain/units.UGS", false}));
    EXPECT_EQ(qm::stored::find(t / "copy", "Units.ugs"), (Stored{t / "copy/UNITS.UGS.LZ4", true}));
    EXPECT_EQ(qm::stored::find(t / "both", "units.ugs"), (Stored{t / "both/Units.ugs", false}));
    EXPECT_EQ(qm::stored::find(t / "txt", "notes.txt"), std::nullopt);
    EXPECT_EQ(qm::stored::find(t / "part", "x.ugs"), std::nullopt);
    EXPECT_TRUE(qm::stored::list_here(t / "part").empty());

    // Listings kept for a pass answer as fresh lookups do, links and folders included.
    write(t / "mix/a.ugs", "a");
    write(t / "mix/A.UGS", "A");
    fs::create_directories(t / "mix/dir.ugs");
    write(t / "mix/DIR.UGS.lz4", qm::stored::encode("d"));
    fs::create_symlink(t / "nowhere", t / "mix/dead.lit");
    write(t / "mix/Dead.lit.lz4", qm::stored::encode("d"));
    fs::create_symlink(t / "mix/a.ugs", t / "mix/link.lit");
    qm::stored::Listings memo;
    for (const char* dir : {"plain", "copy", "both", "txt", "part", "mix", "absent"})
        for (const char* name :
             {"units.ugs", "UNITS.ugs", "a.ugs", "A.ugs", "dir.ugs", "dead.lit", "LINK.LIT", "notes.txt", "x.ugs"}) {
            EXPECT_EQ(qm::stored::find(t / dir, name, &memo), qm::stored::find(t / dir, name)) << dir << "/" << name;
            EXPECT_EQ(qm::stored::find_path(t.path(), std::string(dir) + "/" + name, &memo).ok(),
                      qm::stored::find_path(t.path(), std::string(dir) + "/" + name).ok());
        }

    auto copy = qm::stored::find(t / "copy", "Units.ugs").value();
    EXPECT_EQ(copy.logical_name(), "UNITS.UGS");
    EXPECT_EQ(copy.read().value(), "p");
    EXPECT_EQ(copy.logical_len().value(), 1u);
}

TEST(StoredFind, PathsAndOverlay) {
    TempDir t;
    write(t / "game/Maps_Rus/x.qmm", "m");
    write(t / "game/Graphics/Units/Knight.ugs.lz4", qm::stored::encode("knight"));
    EXPECT_EQ(qm::stored::find_path(t / "game", "maps_rus//X.QMM").value().path, t / "game/Maps_Rus/x.qmm");
    EXPECT_EQ(qm::stored::find_file(t / "game", "graphics/units/KNIGHT.UGS").value(),
              t / "game/Graphics/Units/Knight.ugs.lz4");
    for (const char* rel : {"", "///"}) {
        auto e = qm::stored::find_path(t / "game", rel);
        ASSERT_FALSE(e.ok());
        EXPECT_EQ(e.error().text(), "cannot read " + (t / "game").string() + ": entity not found");
    }
    auto miss = qm::stored::find_path(t / "game", "Maps_Rus/y.qmm");
    ASSERT_FALSE(miss.ok());
    EXPECT_EQ(miss.error().text(), "cannot read " + (t / "game/Maps_Rus/y.qmm").string() + ": entity not found");

    write(t / "mod/Graphics/Units/Knight.ugs", "mod knight");
    write(t / "mod/Graphics/Units/Mage.ugs", "mage");
    qm::install::set_overlay(t / "mod", t / "game");
    EXPECT_EQ(qm::stored::find(t / "mod/Maps_Rus", "x.qmm").value().path, t / "game/Maps_Rus/x.qmm");
    auto merged = qm::stored::list(t / "mod/Graphics/Units");
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].first, "Knight.ugs");
    EXPECT_EQ(merged[0].second.path, t / "mod/Graphics/Units/Knight.ugs");
    EXPECT_EQ(merged[1].first, "Mage.ugs");
}

TEST(StoredList, OnePerGameNamePlainFirst) {
    TempDir t;
    write(t / "a.ugs", "a");
    write(t / "A.UGS.lz4", qm::stored::encode("a"));
    write(t / "b.lit.lz4", qm::stored::encode("b"));
    write(t / "c.txt.lz4", "c");
    write(t / "Units.ugs", "u");
    fs::create_directories(t / "sub.ugs");
    auto l = qm::stored::list_here(t.path());
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].first, "Units.ugs");
    EXPECT_EQ(l[1], (std::pair<std::string, Stored>{"a.ugs", {t / "a.ugs", false}}));
    EXPECT_EQ(l[2], (std::pair<std::string, Stored>{"b.lit", {t / "b.lit.lz4", true}}));
}

TEST(StoredFile, AnsweredFromTheCopyWhenThePlainFileGoes) {
    TempDir t;
    write(t / "X.ugs", "pixels");
    Stored s = qm::stored::find(t.path(), "x.ugs").value();
    write(t / "X.ugs.lz4", qm::stored::encode("pixels"));
    fs::remove(t / "X.ugs");
    EXPECT_EQ(s.read().value(), "pixels");
    EXPECT_EQ(s.logical_len().value(), 6u);
    EXPECT_EQ(Stored::at(t / "X.ugs.lz4").lz4, true);
    const Stored gone{t / "gone.ugs", false};
    ASSERT_FALSE(gone.read().ok());
    EXPECT_TRUE(gone.read().error().not_found());
}

TEST(StoredFile, DamagedCopyNamesItsPath) {
    TempDir t;
    std::string f = qm::stored::encode(std::string(5000, 'q'));
    f[f.size() - 6] ^= 0x55;  // inside the last block or the checksum
    write(t / "d.ugs.lz4", f);
    auto r = Stored::at(t / "d.ugs.lz4").read();
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().detail().starts_with((t / "d.ugs.lz4").string() + ": ")) << r.error().detail();

    write(t / "short.ugs.lz4", "\x04\x22\x4d");
    auto len = Stored::at(t / "short.ugs.lz4").logical_len();
    ASSERT_FALSE(len.ok());
    EXPECT_EQ(len.error().detail(), (t / "short.ugs.lz4").string() + ": no content size in the frame header");
}

TEST(StoredDir, SameDir) {
    TempDir t;
    fs::create_directories(t / "a/b");
    EXPECT_TRUE(qm::stored::same_dir(t / "a/b/../b", t / "a/b"));
    EXPECT_FALSE(qm::stored::same_dir(t / "a", t / "a/b"));
    EXPECT_TRUE(qm::stored::same_dir(t / "no/x", t / "no//x"));
}

}  // namespace
