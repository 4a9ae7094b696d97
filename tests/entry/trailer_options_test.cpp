#include "entry/trailer_options.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/trailer/shot.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"
#include "support/env.hpp"

namespace {

using entry::Args;
using Mode = ui::trailer::Mode;

TEST(TrailerOptions, ModeAndSizeFromTheShot) {
    struct Case {
        uint32_t w, h;
        bool plan, preview;
        Mode mode;
        uint32_t width, height;
    };
    const Case cases[] = {
        {1920, 1080, false, true, Mode::Preview, 640, 360},
        {1920, 1080, true, false, Mode::Plan, 64, 64},
        {1920, 1080, true, true, Mode::Plan, 64, 64},
        {1000, 333, false, true, Mode::Preview, 640, 212},
        {1080, 1920, true, false, Mode::Plan, 64, 113},
        {0, 100, true, false, Mode::Plan, 64, 6400},
        {1280, 720, false, false, Mode::Render, 1280, 720},
        {1918, 1080, false, true, Mode::Preview, 640, 360},
        // The preview is 640 wide whatever the shot's width.
        {16, 2160, false, true, Mode::Preview, 640, 86400},
        {320, 200, false, true, Mode::Preview, 640, 400},
        {640, 480, false, true, Mode::Preview, 640, 480},
    };
    for (const auto& c : cases) {
        auto ms = entry::mode_and_size(c.w, c.h, c.plan, c.preview);
        EXPECT_EQ(ms.mode, c.mode);
        EXPECT_EQ(ms.width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(ms.height, c.height) << c.w << "x" << c.h;
    }
}

TEST(TrailerOptions, ValuesAndNumbers) {
    Args args{"--every", "--trailer"};
    EXPECT_EQ(entry::option_value(args, "--trailer"), std::nullopt);  // last counts as absent
    EXPECT_EQ(entry::option_value(args, "--every"), "--trailer");
    EXPECT_EQ(entry::every_from(std::nullopt), 10u);
    EXPECT_EQ(entry::every_from("0"), 1u);
    EXPECT_EQ(entry::every_from("-3"), 10u);
    EXPECT_EQ(entry::every_from("4a"), 10u);
    EXPECT_EQ(entry::every_from("+25"), 25u);
    EXPECT_EQ(trailer::frame_count(2.5, 3), 8u);  // 7.5 rounds away from zero
    EXPECT_EQ(trailer::frame_count(-1, 60), 0u);
    EXPECT_EQ(trailer::frame_count(1e30, 120), UINT64_MAX);
    EXPECT_EQ(trailer::frame_count(std::numeric_limits<double>::infinity(), 60), UINT64_MAX);
    EXPECT_EQ(trailer::frame_count(std::nan(""), 60), 0u);
}

TEST(TrailerOptions, ShotFilesAndVariables) {
    morvek_test::TempDir tmp;
    const auto& dir = tmp.path();
    auto shot = dir / "shot.txt";
    morvek_test::write_file(shot, "# a shot\nmap Some Map\nsize 1920x1080\nfps 30\nduration 2s\n");
    auto bad = dir / "bad.txt";
    morvek_test::write_file(bad, "fps 500\nsize wide\n");
    int code = morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_TRAILER_SHOT", std::nullopt);
        morvek_test::set_env("MORVEK_TRAILER_FLY", " 1 ");
        auto fly = entry::read_trailer_options({"--trailer"});
        if (!fly.config || fly.config->mode != Mode::Fly || fly.config->width != 1280 || !fly.config->fly()) return 1;
        morvek_test::set_env("MORVEK_TRAILER_FLY", "true");
        if (auto off = entry::read_trailer_options({}).config; !off || !off->off()) return 2;

        morvek_test::set_env("MORVEK_TRAILER_SHOT", shot.c_str());
        morvek_test::set_env("MORVEK_TRAILER_RECORD", "");
        auto run = entry::read_trailer_options({"--preview", "--trailer"});
        if (!run.config || run.config->mode != Mode::Preview || run.config->height != 360) return 3;
        if (run.config->out != std::string() || run.config->encoder != "h264_nvenc" || run.config->every != 10)
            return 4;
        if (run.config->shot()->fps != 30 || run.config->shot_file != shot.string()) return 5;

        if (entry::read_trailer_options({"--trailer", bad.string()}).exit_code != 2) return 6;
        if (entry::read_trailer_options({"--trailer", (dir / "none").string()}).exit_code != 2) return 7;

        // The trailer's save folder is private and new.
        morvek_test::set_env("MORVEK_SAVE_DIR", std::nullopt);
        morvek_test::set_env("TMPDIR", dir.c_str());
        if (!entry::prepare_trailer_run()) return 8;
        const char* saves = std::getenv("MORVEK_SAVE_DIR");
        if (!saves || std::filesystem::path(saves).parent_path() != dir) return 9;
        auto perms = std::filesystem::status(saves).permissions();
        if (perms != std::filesystem::perms::owner_all) return 10;
        morvek_test::set_env("TMPDIR", (dir / "missing").c_str());
        morvek_test::set_env("MORVEK_SAVE_DIR", std::nullopt);
        return entry::prepare_trailer_run() ? 11 : 0;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
