#include "ui/kit/base/text_probe/text_probe.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"

namespace {

using ui::text_probe::Drawn;

TEST(TextProbe, FileHasAHeaderAndSixFieldsPerLine) {
    std::vector<Drawn> log;
    log.push_back({"Gold\t12", 10.25f, 20, 33.36f, 13, 0, 9.04f});
    log.push_back({"two\r\nlines", 1, 2, 3, 4, 0, 5});
    EXPECT_EQ(ui::text_probe::file_text(log, 0, 1279.6f, 720.4f),
              "# dp\t0\tscreen\t1280x720\n"
              "13.0\t9.0\t10.2\t20.0\t33.4\tGold 12\n"
              "4.0\t5.0\t1.0\t2.0\t3.0\ttwo  lines\n");
    EXPECT_EQ(ui::text_probe::file_text({}, 2.5f, 800, 600), "# dp\t2.5\tscreen\t800x600\n");
    EXPECT_EQ(ui::text_probe::file_text({}, -1, 800, 600), "# dp\t0\tscreen\t800x600\n");
}

TEST(TextProbe, OffUnlessTheVariableNamesAFile) {
    {
        morvek_test::EnvVar v("MORVEK_TEXT_PROBE", std::nullopt);
        EXPECT_FALSE(ui::text_probe::path::from_env());
    }
    {
        morvek_test::EnvVar v("MORVEK_TEXT_PROBE", "");
        EXPECT_FALSE(ui::text_probe::path::from_env());
    }
    morvek_test::EnvVar v("MORVEK_TEXT_PROBE", "/tmp/p.tsv");
    EXPECT_EQ(ui::text_probe::path::from_env(), std::filesystem::path("/tmp/p.tsv"));
}

TEST(TextProbe, RecordsOnlyNonBlankTextsWhileOnAndWritesThem) {
    morvek_test::TempDir dir;
    const auto file = dir.path() / "probe.tsv";
    const int code = morvek_test::in_child([&] {
        ui::text_probe::path::PATH() = file;
        ui::text_probe::record("  \t ", 1, 1, 1, 1, 1);
        ui::text_probe::record("Hero", 5, 6, 7, 8, 9);
        ui::text_probe::write_to(file, 1, 640, 480);
        ui::text_probe::begin_frame();
        const size_t left = ui::text_probe::LOG.with_borrow([](const auto& l) { return l.size(); });
        return left == 0 ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(morvek_test::read_file(file), "# dp\t1\tscreen\t640x480\n8.0\t9.0\t5.0\t6.0\t7.0\tHero\n");
}

TEST(TextProbe, NothingIsRecordedWhileOff) {
    const int code = morvek_test::in_child([] {
        ui::text_probe::path::PATH().reset();
        ui::text_probe::record("Hero", 5, 6, 7, 8, 9);
        return ui::text_probe::LOG.with_borrow([](const auto& l) { return int(l.size()); });
    });
    EXPECT_EQ(code, 0);
}

}  // namespace

TEST(TextProbeFile, OnlyARegularFileIsWritten) {
    morvek_test::TempDir tmp("probe-kind");
    const std::filesystem::path pipe = tmp.path() / "a-pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ui::text_probe::write_to(pipe, 0, 100, 100);
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(pipe))) << "a pipe is not replaced";
    const std::filesystem::path file = tmp.path() / "probe.txt";
    ui::text_probe::write_to(file, 0, 100, 100);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}
