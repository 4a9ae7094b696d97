// Mod archives unpacked within their limits and name rules; a mod's files
// listed as the game sees them; the walk that refuses loops; manifests.
#include "services/hub/mods/unpack.hpp"

#include <gtest/gtest.h>

#include <map>

#include "services/hub/mods/manifest.hpp"
#include "formats/qm/stored/frame.hpp"
#include "support/child.hpp"
#include "support/services/hub/tree.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace th = morvek_test::hub;
using Members = std::vector<std::pair<std::string, std::string>>;

struct HubUnpack : ::testing::Test {
    morvek_test::TempDir dir{"hub-unpack"};
    fs::path dest = dir.path() / "out";
    base::Result<std::vector<std::string>, std::string> unpack(const Members& m, std::uint64_t entries = 20000,
                                                               std::uint64_t bytes = hub::mods::UNPACK_BYTES) {
        th::put(dir.path() / "a.zip", th::zip(m));
        return hub::mods::unpack_zip_within(dir.path() / "a.zip", dest, entries, bytes);
    }
    bool written() const { return fs::exists(dest); }
};

TEST_F(HubUnpack, EntryCountIsTestedBeforeAnyWrite) {
    Members many;
    for (int i = 0; i < 20001; ++i) many.emplace_back("f" + std::to_string(i), "");
    auto r = unpack(many);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), (dir.path() / "a.zip").string() + ": 20001 entries, at most 20000");
    EXPECT_FALSE(written());
    many.pop_back();
    ASSERT_TRUE(unpack(many));
    EXPECT_TRUE(fs::exists(dest / "f19999"));
}

TEST_F(HubUnpack, NamesAreCheckedPieceByPiece) {
    for (const char* bad : {"../x", "/x", "a//b", "a/./b", "con/x", "a/b "}) {
        auto r = unpack({{"ok", "1"}, {bad, "x"}});
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error(), std::string(bad) + ": not a file name a mod may use");
    }
    EXPECT_FALSE(fs::exists(dir.path() / "x"));
    auto r = unpack({{"maps/", ""}, {"Data\\Pic.ugs", "p"}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, std::vector<std::string>{"Data/Pic.ugs"});
    EXPECT_EQ(morvek_test::read_file(dest / "Data" / "Pic.ugs"), "p");
}

TEST_F(HubUnpack, MembersLandInTheirFoldersAndALaterNameWins) {
    auto r = unpack({{"a/x", "1"}, {"b/c/y", "2"}, {"a/z", "3"}, {"top", "4"}, {"a/x", "5"}, {"b/c/w", "6"}});
    ASSERT_TRUE(r) << r.error();
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(dest))
        if (e.is_regular_file()) tree[fs::relative(e.path(), dest).string()] = morvek_test::read_file(e.path());
    const std::map<std::string, std::string> want{
        {"a/x", "5"}, {"a/z", "3"}, {"b/c/w", "6"}, {"b/c/y", "2"}, {"top", "4"}};
    EXPECT_EQ(tree, want);
}

TEST_F(HubUnpack, OldNamesReadAsTheDosCodePageAndLinksAreRefused) {
    auto r = unpack({{"\x80\x94.txt", "c"}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, std::vector<std::string>{"Çö.txt"});
    EXPECT_TRUE(fs::exists(dest / "Çö.txt"));
    th::put(dir.path() / "l.zip", th::zip({{"up", "/etc"}}, {"up"}));
    auto l = hub::mods::unpack_zip(dir.path() / "l.zip", dir.path() / "lout");
    ASSERT_FALSE(l);
    EXPECT_EQ(l.error(), "up: not a file name a mod may use");
    EXPECT_FALSE(fs::exists(dir.path() / "lout" / "up"));
}

// The zip's first member declared as zip64 tools write a large one: the
// 32-bit unpacked size reads 0xFFFFFFFF and an extra field holds the size.
std::string first_as_zip64(std::string zip) {
    const auto u = [&](std::size_t at, int n) {
        std::uint64_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(zip[at + i]);
        return v;
    };
    const auto put = [&](std::size_t at, int n, std::uint64_t v) {
        for (int i = 0; i < n; ++i) zip[at + i] = static_cast<char>(v >> (8 * i));
    };
    const std::size_t end = zip.size() - 22, cd = u(end + 16, 4);
    const std::uint64_t size = u(cd + 24, 4), name = u(cd + 28, 2);
    std::string extra(12, '\0');
    extra[0] = 1, extra[2] = 8;
    for (int i = 0; i < 8; ++i) extra[4 + i] = static_cast<char>(size >> (8 * i));
    put(cd + 24, 4, 0xFFFFFFFF);
    put(cd + 30, 2, extra.size());
    zip.insert(cd + 46 + name, extra);
    put(end + extra.size() + 12, 4, u(end + extra.size() + 12, 4) + extra.size());
    return zip;
}

TEST_F(HubUnpack, TheByteBudgetHoldsForDeclaredSizes) {
    const std::string too_big = (dir.path() / "a.zip").string() + ": unpacks to more than 1 MiB";
    const std::uint64_t mib = 1 << 20;
    for (const bool zip64 : {false, true}) {
        const auto unpack_as = [&](const Members& m) {
            th::put(dir.path() / "a.zip", zip64 ? first_as_zip64(th::zip(m)) : th::zip(m));
            return hub::mods::unpack_zip_within(dir.path() / "a.zip", dest, 20000, mib);
        };
        auto fits = unpack_as({{"a", std::string(mib - 1, 'a')}, {"b", "b"}});
        EXPECT_TRUE(fits) << zip64 << " " << (fits ? "" : fits.error());
        auto r = unpack_as({{"a", std::string(mib, 'a')}, {"b", "b"}});
        ASSERT_FALSE(r) << zip64;
        EXPECT_EQ(r.error(), too_big) << zip64;
        fs::remove_all(dest);
    }
}

TEST_F(HubUnpack, NotAZip) {
    th::put(dir.path() / "a.zip", "no zip");
    auto r = hub::mods::unpack_zip(dir.path() / "a.zip", dest);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().starts_with((dir.path() / "a.zip").string() + ": not a zip (")) << r.error();
    EXPECT_TRUE(hub::mods::unpack_zip(dir.path() / "none.zip", dest)
                    .error()
                    .starts_with((dir.path() / "none.zip").string() + ": "));
}

// The listing (the central directory) and the unpacked files never differ:
// a local header that names its member otherwise is a damaged archive.
TEST_F(HubUnpack, ALocalHeaderNamingItsMemberOtherwiseIsRefusedAsDamaged) {
    std::string bytes = th::zip({{"good.txt", "hello"}, {"other.txt", "x"}});
    // The first local header's name sits 30 bytes in.
    ASSERT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04"));
    ASSERT_EQ(bytes.substr(30, 8), "good.txt");
    bytes.replace(30, 8, "evil.txt");
    th::put(dir.path() / "a.zip", bytes);
    auto r = hub::mods::unpack_zip(dir.path() / "a.zip", dest);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), (dir.path() / "a.zip").string() +
                             ": damaged: the member \"evil.txt\" is named otherwise in its directory");
    EXPECT_FALSE(fs::exists(dest / "evil.txt"));
    EXPECT_FALSE(fs::exists(dest / "good.txt"));
    // Two dots that begin a name are no step up.
    auto ok = unpack({{"..ta/a.txt", "a"}});
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(morvek_test::read_file(dest / "..ta" / "a.txt"), "a");
}

TEST_F(HubUnpack, ModFilesListPicturesUnderTheirOwnNames) {
    const fs::path f = dir.path() / "files";
    th::put(f / "pic.ugs", "plain");
    th::put(f / "PIC.UGS.lz4", qm::stored::encode("stored"));
    th::put(f / "x.lit.lz4", qm::stored::encode("lit"));
    th::put(f / "notes.txt.lz4", "n");
    th::put(f / "y.ugs.lz4.part", "half");
    auto listed = hub::mods::mod_files(f);
    ASSERT_TRUE(listed) << listed.error();
    std::vector<std::tuple<std::string, std::string, bool>> got;
    for (const auto& m : *listed) got.emplace_back(m.logical, m.relative, m.stored);
    EXPECT_EQ(got, (std::vector<std::tuple<std::string, std::string, bool>>{{"notes.txt.lz4", "notes.txt.lz4", false},
                                                                            {"pic.ugs", "pic.ugs", false},
                                                                            {"x.lit", "x.lit.lz4", true}}));
    EXPECT_TRUE(hub::mods::mod_files(dir.path() / "none")->empty());

    auto entries = hub::mods::manifest_entries(f);
    ASSERT_TRUE(entries) << entries.error();
    EXPECT_EQ((*entries)[2].size, 3u);
    EXPECT_EQ((*entries)[2].sha256, digest::sha256("lit"));

    using MF = hub::mods::ManifestFile;
    std::string upper = digest::sha256("lit");
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const struct {
        MF entry;
        bool ok;
    } rows[] = {
        {{"x.lit", 3, upper}, true},
        {{"X.LIT", 3, digest::sha256("lit")}, true},
        {{"x.lit", 4, digest::sha256("lit")}, false},
        {{"x.lit", 2, digest::sha256("li")}, false},
        {{"pic.ugs", 5, digest::sha256("plain")}, true},
        {{"./pic.ugs", 5, digest::sha256("plain")}, false},
        {{"", 0, ""}, false},
        {{"gone", 0, digest::sha256("")}, false},
    };
    for (const auto& r : rows) EXPECT_EQ(hub::mods::matches_entry(f, r.entry), r.ok) << r.entry.path;
}

TEST_F(HubUnpack, AWalkRefusesAFolderThatLinksBackIntoItself) {
    const fs::path f = dir.path() / "files";
    th::put(f / "a" / "x", "x");
    fs::create_directory_symlink("..", f / "a" / "up");
    auto r = hub::mods::mod_files(f);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), (f / "a" / "up").string() + ": the folder links back into itself");
}

TEST_F(HubUnpack, ManifestsRoundTripAndReadAsArrays) {
    hub::mods::Manifest m;
    m.files = {{"a", 1, "d"}};
    ASSERT_TRUE(hub::mods::write_manifest(dir.path(), "m", m));
    EXPECT_EQ(hub::mods::read_manifest(dir.path(), "m"), m);
    th::put(dir.path() / "mods" / "n" / "manifest.json", R"({"files":[["a",1,"d"]],"sources":[]})");
    EXPECT_EQ(hub::mods::read_manifest(dir.path(), "n"), m);
}

}  // namespace

#include "services/hub/mods/folders.hpp"

namespace {

TEST(HubModFolders, ActiveChoiceStampsAndFreshFiles) {
    morvek_test::TempDir dir("hub-folders");
    EXPECT_EQ(hub::mods::active_mod(dir.path()), std::nullopt);
    EXPECT_TRUE(hub::mods::write_active(dir.path(), std::nullopt));
    ASSERT_TRUE(hub::mods::write_active(dir.path(), std::string("my_mod-2")));
    EXPECT_EQ(hub::mods::active_mod(dir.path()), "my_mod-2");
    EXPECT_EQ(morvek_test::read_file(dir.path() / "active.json"), "{\n  \"mod\": \"my_mod-2\"\n}");
    for (const std::string& bad : {std::string("a/b"), std::string(65, 'a')}) {
        ASSERT_TRUE(hub::mods::write_active(dir.path(), bad));
        EXPECT_EQ(hub::mods::active_mod(dir.path()), std::nullopt) << bad;
    }
    EXPECT_TRUE(hub::mods::write_active(dir.path(), std::nullopt));
    EXPECT_FALSE(fs::exists(dir.path() / "active.json"));

    th::put(dir.path() / "game" / "stamp.json", R"(["/base","fp",[["m","1",[["a.txt","d"]]]]])");
    const auto s = hub::mods::read_stamp(dir.path() / "game");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->game, "");
    EXPECT_EQ(s->layout, 0u);
    ASSERT_EQ(s->layers.size(), 1u);
    EXPECT_EQ(s->layers[0].files[0], (std::pair<std::string, std::string>{"a.txt", "d"}));

    // A hard link in a prepared folder is replaced, not written through.
    th::put(dir.path() / "base.txt", "base");
    fs::create_hard_link(dir.path() / "base.txt", dir.path() / "game" / "x.txt");
    ASSERT_TRUE(hub::mods::write_fresh(dir.path() / "game" / "x.txt", "new"));
    EXPECT_EQ(morvek_test::read_file(dir.path() / "base.txt"), "base");
    EXPECT_EQ(morvek_test::read_file(dir.path() / "game" / "x.txt"), "new");
}

}  // namespace
