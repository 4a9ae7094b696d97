#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "support/temp_dir.hpp"
#include "ui/kit/reports/bench/autorun.hpp"
#include "ui/kit/reports/bench/bench.hpp"

namespace ui::bench {
namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BenchFigures, PercentilesSlowFramesAndRate) {
    const Stats two = stats({{1, 10}, {2, 40}}, false, 2.0, 7, 0);
    EXPECT_EQ(two.frame_ms_median, 10);
    EXPECT_EQ(two.frame_ms_p90, 40);
    EXPECT_EQ(two.frame_ms_p99, 40);
    EXPECT_EQ(two.work_ms_median, 1);
    EXPECT_EQ(two.slow, 1u);
    EXPECT_DOUBLE_EQ(two.fps, 1.0);
    EXPECT_EQ(stats({{1, 33.0f}}, false, 1, 0, 0).slow, 0u) << "33.0 ms is not slow";
    const Stats none = stats({}, true, 0, 0, 3);
    EXPECT_EQ(none.fps, 0);
    EXPECT_EQ(none.frame_ms_p99, 0);
    EXPECT_EQ(quoted("a \"b\" c"), "\"a 'b' c\"");
}

TEST(BenchFigures, SaveNamesAreTheUtcSecond) {
    // Unix seconds checked with `date -u -d @N`.
    struct Case {
        int64_t t;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{{1803891907, "morvek-bench-2027-03-01-090507.txt"},
                                           {0, "morvek-bench-1970-01-01-000000.txt"},
                                           {-5, "morvek-bench-1970-01-01-000000.txt"},
                                           {951782400, "morvek-bench-2000-02-29-000000.txt"},
                                           {1797638399, "morvek-bench-2026-12-18-235959.txt"}})
        EXPECT_EQ(save_name(c.t), c.name) << c.t;
}

TEST(BenchFigures, OsReleaseFixtures) {
    struct Case {
        const char* text;
        std::optional<std::string> name;
    };
    for (const Case& c : std::vector<Case>{{"NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12\"\n", "Debian GNU/Linux 12"},
                                           {"PRETTY_NAME=Plain\r\nPRETTY_NAME=Second\n", "Plain"},
                                           {"NAME=x\n", std::nullopt},
                                           {" PRETTY_NAME=\"no\"\n", std::nullopt}})
        EXPECT_EQ(pretty_name_of(c.text), c.name) << c.text;
    EXPECT_EQ(vsync_text(std::nullopt), "device");
    EXPECT_EQ(vsync_text("0"), "device (__GL_SYNC_TO_VBLANK=0)");
}

Report small_report() {
    Report r;
    r.device = fake_device();
    r.map = "Isle";
    r.settings = {"Device: a", "Settings: b"};
    CellResult c;
    c.cell = "mine.near";
    c.name = "My settings \u00b7 near";
    c.figures = stats({{2, 16}, {3, 20}}, true, 0.5, 1200.4f, 540.6f);
    c.view = "25d";
    c.stages = "cell=mine.near frames=2";
    r.results.push_back(c);
    return r;
}

TEST(BenchFigures, TheReportText) {
    const std::string want =
        "Morvek: performance test\n"
        "Choice: my settings\n"
        "Map: Isle\n"
        "Renderer: NVIDIA GeForce RTX 4060/PCIe/SSE2\n"
        "Screen: 1920x1080\n"
        "Morvek 1.7.1; OS: Fedora Linux 44\n"
        "Vertical sync: device\n"
        "Device: a\n"
        "Settings: b\n"
        "\n"
        "Cell | FPS | frame ms median | frame ms p99 | slow frames\n"
        "My settings \u00b7 near | 4.0 | 16.0 | 20.0 | 0\n"
        "\n"
        "MorvekBench cell=mine.near name=\"My settings \u00b7 near\" view=25d pos=near fps=4.0 frames=2 secs=0.5 "
        "frame_ms_med=16.00 frame_ms_p90=20.00 frame_ms_p99=20.00 cpu_ms_med=2.00 slow=0 load_ms=1200 rss_mb=541 "
        "vsync=\"device\" screen=1920x1080 gpu=\"NVIDIA GeForce RTX 4060/PCIe/SSE2\" os=\"Fedora Linux 44\" "
        "version=1.7.1\n"
        "MorvekBenchStages cell=mine.near frames=2\n"
        "MorvekBench DONE\n";
    EXPECT_EQ(report_text(small_report()), want);
}

TEST(BenchFigures, SavingWritesTheFileAndTwoSecondsMakeTwoFiles) {
    morvek_test::TempDir tmp;
    const auto folder = tmp.path() / "data" / "deeper";
    const auto a = save_in(small_report(), folder, 1803891907);
    ASSERT_EQ(a.index(), 0u) << std::get<1>(a);
    EXPECT_EQ(std::get<0>(a), (folder / "morvek-bench-2027-03-01-090507.txt").string());
    EXPECT_EQ(slurp(std::get<0>(a)), report_text(small_report()));
    const auto b = save_in(small_report(), folder, 1803891908);
    ASSERT_EQ(b.index(), 0u);
    EXPECT_NE(std::get<0>(a), std::get<0>(b));
    EXPECT_TRUE(std::filesystem::exists(std::get<0>(a)));
    // A folder that is a file: the system's words, nothing written.
    std::ofstream(tmp.path() / "plain") << "x";
    const auto c = save_in(small_report(), tmp.path() / "plain", 1);
    ASSERT_EQ(c.index(), 1u);
    EXPECT_FALSE(std::get<1>(c).empty());
}

TEST(BenchFigures, TheStagedResultsAreAPictureFixture) {
    const auto r = fake_results();
    ASSERT_EQ(r.size(), 10u);
    EXPECT_NEAR(r[0].figures.frame_ms_median, 16.4f, 1e-4);
    EXPECT_NEAR(r[0].figures.fps, 10.0, 1e-9);
    EXPECT_EQ(r[8].view, "flat");
    EXPECT_EQ(r[9].figures.load_ms, 2010);
}

TEST(BenchTrigger, TheGrammar) {
    struct Case {
        std::string text;
        std::string fault;  // empty: parses
        bool all = false, pan = false, profile = false;
        std::optional<std::string> map = std::nullopt;
        std::string lab = "";
    };
    const std::vector<Case> cases{
        {"# a comment\n\nall\n", "", true},
        {"\xEF\xBB\xBF\xEF\xBB\xBF  mine \r\npan\r\ndebug\r\n", "", false, true, true},
        {"mine\nmap=Isle of Reeds\nmap=\n", "", false, false, false, std::nullopt},
        {"mine\nmap=A\n#map=B\n", "", false, false, false, "A"},
        {"all\nswap-interval 0\ngpu-finish\nstatic-draw\nreplay-floor\nclear-targets\nprofile\n", "", true, false, true,
         std::nullopt, "replay-floor,gpu-finish,swap-interval0,clear-targets,static-draw"},
        {"", "the file has no choice line"},
        {"# only\n\n", "the file has no choice line"},
        {"MINE\n", "the choice \"MINE\" is not all or mine"},
        {"mine\nswap-interval 2\n", "the swap interval \"2\" is not 0 or 1"},
        {"mine\nswap-interval\n", "unknown line \"swap-interval\""},
        {"mine\nPan\n", "unknown line \"Pan\""},
        {"a\"b\\\n", "the choice \"a\\\"b\\\\\" is not all or mine"},
    };
    for (const Case& c : cases) {
        const auto got = bench_autorun::parse(c.text);
        if (!c.fault.empty()) {
            ASSERT_EQ(got.index(), 1u) << c.text;
            EXPECT_EQ(std::get<1>(got), c.fault);
            continue;
        }
        ASSERT_EQ(got.index(), 0u) << c.text << std::get<1>(got);
        const auto& t = std::get<0>(got);
        EXPECT_EQ(t.all, c.all) << c.text;
        EXPECT_EQ(t.pan, c.pan) << c.text;
        EXPECT_EQ(t.profile, c.profile) << c.text;
        EXPECT_EQ(t.map, c.map) << c.text;
        if (!c.lab.empty()) {
            EXPECT_EQ(t.lab.describe(), c.lab);
        }
    }
}

TEST(BenchTrigger, ReadingRefusesFifosAndLargeFiles) {
    morvek_test::TempDir tmp;
    const auto fifo = tmp.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto f = bench_autorun::read_trigger(fifo);
    ASSERT_EQ(f.index(), 1u);
    EXPECT_EQ(std::get<1>(f), "cannot read " + fifo.string() + ": not a regular file");
    const auto big = tmp.path() / "big";
    std::ofstream(big) << std::string((1 << 20) + 1, '#');
    const auto b = bench_autorun::read_trigger(big);
    ASSERT_EQ(b.index(), 1u);
    EXPECT_EQ(std::get<1>(b), "cannot read " + big.string() + ": larger than 1 MiB");
    const auto ok = tmp.path() / "ok";
    std::ofstream(ok) << "mine\n";
    EXPECT_EQ(std::get<0>(bench_autorun::read_trigger(ok)), "mine\n");
}

}  // namespace
}  // namespace ui::bench
