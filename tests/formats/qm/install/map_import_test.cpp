#include "formats/qm/install/map_import.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "formats/qm/install/tree.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testtree;
namespace mi = qm::install::map_import;
using Names = std::vector<std::string>;

Names sorted_entries(const fs::path& dir) {
    Names n = mi::existing_names(dir);
    std::sort(n.begin(), n.end());
    return n;
}

TEST(MapImport, ExistingMapsStayUnlessReplaced) {
    TempDir t;
    const fs::path maps = t / "Maps_Rus";
    write(maps / "MAP.QMM", "old");
    struct Case {
        std::vector<mi::Map> maps;
        bool replace;
        Names written;
        std::string content;  // of MAP.QMM afterwards
    };
    const std::vector<Case> cases = {
        {{{"map.qmm", "new"}}, false, {}, "old"},
        {{{"map.qmm", "new"}}, true, {"MAP.QMM"}, "new"},
        {{{"Map.Qmm", "one"}, {"MAP.qmm", "two"}}, true, {"MAP.QMM", "MAP.QMM"}, "two"},
    };
    for (const auto& c : cases) {
        write(maps / "MAP.QMM", "old");
        auto r = mi::write_maps(maps, c.maps, c.replace);
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(*r, c.written);
        EXPECT_EQ(read(maps / "MAP.QMM"), c.content);
        EXPECT_EQ(sorted_entries(maps), Names{"MAP.QMM"});
    }

    // Two maps of one new name: the first written counts as existing.
    auto off = mi::write_maps(maps, {{"b.qmm", "1"}, {"B.QMM", "2"}}, false);
    ASSERT_TRUE(off);
    EXPECT_EQ(*off, Names{"b.qmm"});
    EXPECT_EQ(read(maps / "b.qmm"), "1");
    auto on = mi::write_maps(maps, {{"c.qmm", "1"}, {"C.QMM", "2"}}, true);
    ASSERT_TRUE(on);
    EXPECT_EQ(*on, (Names{"c.qmm", "c.qmm"}));
    EXPECT_EQ(read(maps / "c.qmm"), "2");
}

TEST(MapImport, OnlyPlainFileNames) {
    TempDir t;
    const fs::path maps = t / "m/Maps_Rus";
    for (const std::string& name :
         {std::string("sub/x.qmm"), std::string("/tmp/x.qmm"), std::string(""), std::string("."), std::string(".."),
          std::string("a\\b.qmm"), std::string("a\0b.qmm", 7)}) {
        auto r = mi::write_maps(maps, {{"ok.qmm", "ok"}, {name, "bad"}}, true);
        ASSERT_FALSE(r) << name;
        EXPECT_EQ(r.error(), name + ": not a file of the maps folder");
    }
    // Maps before the bad one stay; nothing else was written.
    EXPECT_EQ(sorted_entries(maps), Names{"ok.qmm"});
    EXPECT_EQ(sorted_entries(t / "m"), Names{"Maps_Rus"});
}

TEST(MapImport, CreatesTheFolderAndNeverWritesThroughLinks) {
    TempDir t;
    const fs::path maps = t / "new/deep/maps";
    auto empty = mi::write_maps(maps, {}, false);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_TRUE(fs::is_directory(maps));

    write(t / "victim", "keep");
    fs::create_symlink(t / "victim", maps / "linked.qmm");
    auto r = mi::write_maps(maps, {{"LINKED.QMM", "map"}}, true);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, Names{"linked.qmm"});
    EXPECT_EQ(read(t / "victim"), "keep");
    EXPECT_FALSE(fs::is_symlink(maps / "linked.qmm"));
    EXPECT_EQ(read(maps / "linked.qmm"), "map");
    EXPECT_EQ(sorted_entries(maps), Names{"linked.qmm"});
}

TEST(MapImport, FailuresNameTheMapAndLeaveNoTemporaryFile) {
    TempDir t;
    const fs::path maps = t / "maps";
    fs::create_directories(maps / "dir.qmm/inside");
    auto r = mi::write_maps(maps, {{"a.qmm", "a"}, {"DIR.QMM", "x"}}, true);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().rfind("DIR.QMM: ", 0), 0u) << r.error();
    EXPECT_EQ(sorted_entries(maps), (Names{"a.qmm", "dir.qmm"}));

    write(t / "file", "f");
    auto blocked = mi::write_maps(t / "file/maps", {{"a.qmm", "a"}}, false);
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error(), std::error_code(ENOTDIR, std::generic_category()).message());
}

}  // namespace
