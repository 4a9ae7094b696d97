// The holiday package: its files fetched into "holiday" only when they
// differ, a failing file ending the install with those before it kept.
#include "services/hub/holiday.hpp"

#include <gtest/gtest.h>

#include "support/child.hpp"
#include "support/services/hub/tree.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace th = morvek_test::hub;

hub::HolidayFile file(th::Served& s, const std::string& name, const std::string& bytes) {
    const hub::FileRef f = s.file("holiday/" + name, name, bytes);
    return {f.name, f.path, f.size, f.sha256, {}};
}

TEST(HolidayPackage, FilesComeOnceAndAFailureKeepsThoseBefore) {
    morvek_test::TempDir dir{"hub-holiday"};
    th::Served served{dir.path() / "served", {}};
    const fs::path home = dir.path() / "hub";
    hub::Hub h(hub::Source{hub::Source::Folder{served.root}}, home);

    hub::HolidayRef only = served.holiday(std::nullopt);
    EXPECT_EQ(*h.install_holiday(only), 1u);
    EXPECT_EQ(morvek_test::read_file(hub::holiday_music_path(home)), "OggS music");
    EXPECT_EQ(*h.install_holiday(only), 0u);

    hub::HolidayRef full = only;
    full.hover = file(served, "hover.ogg", "bell");
    full.sleigh = std::vector<hub::HolidayFile>{file(served, "frame-0.png", "f0"), file(served, "present.png", "p")};
    (*full.sleigh)[1].sha256 = std::string(64, 'a');
    EXPECT_EQ(h.install_holiday(full).error(), "holiday/present.png: the file does not match the catalog");
    EXPECT_TRUE(fs::exists(hub::holiday_hover_path(home)));
    EXPECT_TRUE(fs::exists(hub::holiday_sleigh_dir(home) / "frame-0.png"));
    EXPECT_FALSE(fs::exists(hub::holiday_sleigh_dir(home) / "present.png"));
    EXPECT_FALSE(fs::exists(hub::holiday_sleigh_dir(home) / "present.png.part"));

    (*full.sleigh)[1] = file(served, "present.png", "p");
    EXPECT_EQ(*h.install_holiday(full), 1u) << "the files in place are skipped";
    th::put(served.root / "holiday" / "music.ogg", "new music");
    full.size = 9;
    full.sha256 = th::file_ref("x", "x", "new music").sha256;
    EXPECT_EQ(*h.install_holiday(full), 1u);
    EXPECT_EQ(morvek_test::read_file(hub::holiday_music_path(home)), "new music");
}

}  // namespace
