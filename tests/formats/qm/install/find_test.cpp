#include "formats/qm/install/find.hpp"

#include <gtest/gtest.h>

#include "formats/qm/install/maps.hpp"
#include "formats/qm/install/overlay.hpp"
#include "formats/qm/install/tree.hpp"
#include "formats/qm/qmm/container.hpp"
#include "formats/qm/qmm/scenario.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testtree;

TEST(Find, CaseInsensitiveAndNotFound) {
    TempDir t;
    write(t / "Rus_Units.ini", "u");
    write(t / "Graphics/Units/Knight.ugs", "k");
    EXPECT_EQ(qm::install::find_here(t.path(), "rus_units.ini").value(), t / "Rus_Units.ini");
    EXPECT_EQ(qm::install::find_path(t.path(), "graphics//UNITS/knight.UGS/").value(), t / "Graphics/Units/Knight.ugs");
    EXPECT_EQ(qm::install::find_path(t.path(), "").value(), t.path());

    auto miss = qm::install::find_path(t.path(), "graphics/none/x.ugs");
    ASSERT_FALSE(miss.ok());
    EXPECT_EQ(miss.error().text(), "cannot read " + (t / "Graphics/none").string() + ": entity not found");
    // Only ASCII letters fold; other bytes must match.
    write(t / "Ёж.txt", "");
    EXPECT_FALSE(qm::install::find_here(t.path(), "ёж.txt").ok());
}

TEST(Overlay, FallbackListingAndFind) {
    TempDir t;
    const fs::path mod = t / "mods/m1/game";
    const fs::path base = t / "install";
    write(mod / "Maps_Rus/a.qmm", "mod a");
    write(base / "Maps_Rus/A.QMM", "base a");
    write(base / "Maps_Rus/b.qmm", "base b");
    write(base / "Rus_Units.ini", "u");
    qm::install::set_overlay(mod, t / "elsewhere");
    qm::install::set_overlay(mod, base);  // the second registration replaces the first

    EXPECT_EQ(qm::install::overlay_fallback(mod / "Maps_Rus"), base / "Maps_Rus");
    EXPECT_EQ(qm::install::overlay_fallback(mod), base);
    EXPECT_EQ(qm::install::overlay_fallback(t / "mods/m1/gamex/Maps_Rus"), std::nullopt);
    EXPECT_EQ(qm::install::overlay_fallback(t / "other"), std::nullopt);

    auto listed = qm::install::read_dir_overlaid(mod / "Maps_Rus");
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ((*listed)[0].path, mod / "Maps_Rus/a.qmm");
    EXPECT_EQ((*listed)[1].path, base / "Maps_Rus/b.qmm");

    EXPECT_EQ(qm::install::find(mod, "RUS_UNITS.INI").value(), base / "Rus_Units.ini");

    auto maps = qm::install::list_maps(mod);
    ASSERT_TRUE(maps.ok());
    ASSERT_EQ(maps->size(), 2u);
    EXPECT_EQ((*maps)[0].name, "a");
    EXPECT_EQ((*maps)[1].path, base / "Maps_Rus/b.qmm");

    // An overlay folder missing on disk lists its base.
    qm::install::set_overlay(t / "mods/gone", base);
    auto gone = qm::install::read_dir_overlaid(t / "mods/gone/Maps_Rus");
    ASSERT_TRUE(gone.ok());
    EXPECT_EQ(gone->size(), 2u);
    auto nothing = qm::install::read_dir_overlaid(t / "nothing");
    ASSERT_FALSE(nothing.ok());
    EXPECT_EQ(nothing.error().text(), "cannot read " + (t / "nothing").string() + ": No such file or directory");
}

TEST(Maps, ListedSortedBytewise) {
    TempDir t;
    write(t / "Maps_Rus/b.qmm", "");
    write(t / "Maps_Rus/A.QMM", "");
    write(t / "Maps_Rus/c.qmm.bak", "");
    write(t / "Maps_Rus/.qmm", "");
    fs::create_directories(t / "Maps_Rus/d.qmm");
    auto maps = qm::install::list_maps(t.path());
    ASSERT_TRUE(maps.ok());
    ASSERT_EQ(maps->size(), 2u);
    EXPECT_EQ((*maps)[0].name, "A");
    EXPECT_EQ((*maps)[1].name, "b");

    TempDir none;
    auto miss = qm::install::list_maps(none.path());
    ASSERT_FALSE(miss.ok());
    EXPECT_EQ(miss.error().text(), "cannot read " + (none / "Maps_Rus").string() + ": entity not found");
}

TEST(Maps, EntryLoadsItsMap) {
    TempDir t;
    qm::qmm::Scenario sc;
    sc.header.width = 2;
    sc.header.height = 2;
    sc.terrain = {1, 2, 3, 4};
    sc.texts[0] = "Долина";
    auto bytes = qm::qmm::container::encode(qm::qmm::container::DEFAULT_TAG, sc.to_payload());
    write(t / "Maps_Rus/Valley.qmm", std::string(bytes.begin(), bytes.end()));
    write(t / "Maps_Rus/Broken.qmm", "not a map");
    auto maps = qm::install::list_maps(t.path());
    ASSERT_TRUE(maps.ok());
    ASSERT_EQ(maps->size(), 2u);
    auto valley = (*maps)[1].load();
    ASSERT_TRUE(valley.ok()) << valley.error().text();
    EXPECT_EQ(valley->texts[0], "Долина");
    EXPECT_EQ(valley->terrain_at(1, 1), 4);
    EXPECT_FALSE((*maps)[0].load().ok());
}

TEST(Maps, Stem) {
    using qm::install::map_stem;
    EXPECT_EQ(map_stem("  Long Road.QMM \t"), "Long Road");
    EXPECT_EQ(map_stem("\u00a0x.qmm"), "x");
    EXPECT_EQ(map_stem(".qmm"), ".qmm");
    EXPECT_EQ(map_stem("plain"), "plain");
    EXPECT_EQ(map_stem("a.qmx"), "a.qmx");
}

}  // namespace
