// The probe's outputs: nearest-rank percentiles, the summary lines of a
// window, the benchmark payload, the stage breakdown and the frame CSV.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/frame_probe/frame_probe.hpp"
#include "support/child.hpp"
#include "support/frame_probe.hpp"
#include "support/temp_dir.hpp"

namespace {

using frame_probe::Kind;
using frame_probe::Sample;
using frame_probe::Stage;

Sample frame(Kind kind, bool view = false, std::string_view screen = {}) {
    Sample s;
    s.kind = uint8_t(kind);
    s.view = view;
    s.screen = screen;
    return s;
}

std::vector<std::string> fields(const std::string& row) {
    std::vector<std::string> out;
    std::string f;
    std::istringstream in(row);
    while (std::getline(in, f, ',')) out.push_back(f);
    if (!row.empty() && row.back() == ',') out.emplace_back();
    return out;
}

TEST(ProbeSummary, NearestRankPercentiles) {
    struct Case {
        std::vector<float> values;
        float p50, p90, p99, max;
    } cases[] = {
        {{}, 0, 0, 0, 0},
        {{4.5f}, 4.5f, 4.5f, 4.5f, 4.5f},
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 5, 9, 10, 10},
        {{10, 40}, 10, 40, 40, 40},
    };
    for (Case& c : cases) {
        const frame_probe::Dist d = frame_probe::dist_of(c.values);
        EXPECT_EQ(std::vector<float>({d.p50, d.p90, d.p99, d.max}), std::vector<float>({c.p50, c.p90, c.p99, c.max}));
    }
    // The integer ranks are ceil(n p / 100) exactly (n up to 5,000).
    for (uint32_t n = 1; n <= 5000; ++n)
        for (uint32_t p : {50u, 90u, 99u}) {
            std::vector<float> v(n);
            for (uint32_t i = 0; i < n; ++i) v[i] = float(i + 1);
            const frame_probe::Dist d = frame_probe::dist_of(v);
            const float got = p == 50 ? d.p50 : p == 90 ? d.p90 : d.p99;
            // The rank by exact rational arithmetic: the smallest k with k * 100 >= n * p.
            uint64_t k = (uint64_t(n) * p) / 100;
            if (k * 100 < uint64_t(n) * p) ++k;
            ASSERT_EQ(got, float(k)) << n << " " << p;
        }
}

TEST(ProbeSummary, AnOtherFramesLineIsLaidOutField) {
    Sample s = frame(Kind::Other, false, "main menu");
    s.total_ms = 20, s.work_ms = 12;
    s.stage_ms[size_t(Stage::screen_body)] = 8;
    s.stage_ms[size_t(Stage::menu_background)] = 3.25f;
    s.gl_draws = 40, s.gl_bytes = 2048, s.rebuilds = 2;
    const std::string z = "p50 0.0 p99 0.0 max 0.0";
    const std::string want =
        "frame probe 5.0 s other[main menu] n=1 | total p50 20.0 p90 20.0 p99 20.0 max 20.0 | work p50 12.0 p90 12.0 "
        "p99 12.0 max 12.0 | present p50 8.0 p90 8.0 p99 8.0 max 8.0 | tick " +
        z + " | route " + z + " | look " + z + " | armies " + z + " | ai-move " + z + " | ai-plan " + z +
        " | ai-scan " + z + " | ai-rescore " + z + " | ai-flood " + z + " | ai-flood-wait " + z + " | ai-settle " + z +
        " | ai-rules " + z + " | plans 0.00 | rescores 0.00 | floods 0.00 | fights 0.00 (cache hits 0.00) | script " +
        z + " | day " + z + " | snap " + z + " | tick-rest " + z + " | terrain " + z + " | objects " + z + " | fog " +
        z + " | minimap " + z + " | autosave " + z + " | rest p50 12.0 p99 12.0 max 12.0 | poll " + z +
        " | texture-warm " + z +
        " | screen-body p50 8.0 p99 8.0 max 8.0 | other-rest p50 4.0 p99 4.0 max 4.0 | in the body: menu-background "
        "p50 3.2 p99 3.2 max 3.2 | menu-logo " +
        z + " | menu-buttons " + z + " | menu-widgets " + z + " | ad-capsule " + z + " | ad-load " + z +
        " | menu-flames " + z + " | textures " + z + " | submit " + z + " | gl-draws 40 gl-bytes 2KB | tex rebuilds 2";
    EXPECT_EQ(frame_probe::kind_line(uint8_t(Kind::Other), false, "main menu", {s}, {}, 5.0f, ""), want);
}

TEST(ProbeSummary, AWindowGivesALinePerKindAndScreenInTheirOrder) {
    morvek_test::ProbeHarness h;
    std::vector<Sample> w = {frame(Kind::Other, false, "main menu"),
                             frame(Kind::Battle, true),
                             frame(Kind::Other, false, "hub"),
                             frame(Kind::Walk, true),
                             frame(Kind::Idle, false),
                             frame(Kind::Other, false, "main menu")};
    Sample sampled = frame(Kind::Idle, false);
    sampled.gpu_sampled = true;
    w.push_back(sampled);
    const std::vector<std::string> lines =
        frame_probe::summary_lines(w, {{uint8_t(Kind::Walk), true, 1.0f}, {uint8_t(Kind::Walk), true, 2.0f}}, 5.0f);
    std::vector<std::string> heads;
    for (const std::string& l : lines) heads.push_back(l.substr(0, l.find(" | ")));
    EXPECT_EQ(heads, (std::vector<std::string>{"frame probe 5.0 s walk[25d] n=1", "frame probe 5.0 s idle[flat] n=1",
                                               "frame probe 5.0 s other[main menu] n=2",
                                               "frame probe 5.0 s other[hub] n=1", "frame probe 5.0 s battle[25d] n=1",
                                               "frame probe 5.0 s gpu-sample idle[flat] n=1"}));
    EXPECT_NE(lines[0].find(" | terrain-gpu p50 1.000 p99 2.000 max 2.000 n=2 | "), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" | terrain-gpu - | "), std::string::npos) << "no ground records for idle";
    EXPECT_NE(lines[4].find(" | backdrop p50 0.0 p99 0.0 max 0.0 | battle-window "), std::string::npos);
    EXPECT_EQ(lines[4].find("gpu-sky"), std::string::npos);
}

TEST(ProbeSummary, WithoutSharpSamplingTheMapLabelsSaySo) {
    const int code = morvek_test::in_child([] {
        ::setenv("MORVEK_NO_SHARP", "1", 1);
        frame_probe::detail::SHARP_OFF.store(-1);
        const std::string l = frame_probe::kind_line(uint8_t(Kind::Idle), false, {}, {frame(Kind::Idle)}, {}, 5, "");
        return l.rfind("frame probe 5.0 s idle[flat nosharp] n=1 | ", 0) == 0 ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

TEST(ProbeSummary, ThePayloadLeavesOutStagesThatAreAllZero) {
    Sample a = frame(Kind::Walk), b = frame(Kind::Walk), g = frame(Kind::Walk);
    a.stage_ms[size_t(Stage::tick)] = 2, b.stage_ms[size_t(Stage::tick)] = 4;
    a.stage_ms[size_t(Stage::gpu_ui)] = 9;  // a normal frame's GPU stage does not count
    g.gpu_sampled = true;
    g.stage_ms[size_t(Stage::gpu_ui)] = 1.5f;
    g.stage_ms[size_t(Stage::tick)] = 100;
    a.gl_draws = 10, b.gl_draws = 30;
    b.replayed = true;
    EXPECT_EQ(frame_probe::stages_payload("pan 3", {a, b, g}),
              "cell=pan 3 frames=2 gpu_frames=1 replayed=1 tick_p50=2.00 tick_p90=4.00 gpu_ui_p50=1.50 gpu_ui_p90=1.50 "
              "gl_draws_p50=10.00 gl_draws_p90=30.00");
}

TEST(ProbeSummary, TheStageBreakdownOfOtherFramesOnly) {
    morvek_test::ProbeHarness h;
    EXPECT_EQ(frame_probe::last_frame_stages(), "");
    Sample o = frame(Kind::Other);
    o.stage_ms[size_t(Stage::screen_body)] = 4.2f;
    o.stage_ms[size_t(Stage::hub_poll)] = 1.0f;  // not above 1 ms
    EXPECT_EQ(frame_probe::stage_breakdown(o), "screen_body 4.2");
    Sample b = o;
    b.kind = uint8_t(Kind::Battle);
    EXPECT_EQ(frame_probe::stage_breakdown(b), "");
    frame_probe::time(Stage::screen_body, [&] { h.advance_ms(4.2); });
    h.end(5, 5);
    EXPECT_EQ(frame_probe::last_frame_stages(), "screen_body 4.2");
    frame_probe::set_kind(Kind::Battle, false);
    frame_probe::time(Stage::backdrop, [&] { h.advance_ms(4.2); });
    h.end(5, 5);
    EXPECT_EQ(frame_probe::last_frame_stages(), "");
}

TEST(ProbeCsv, TheHeaderHasSeventyColumnsInSixHundredSeventyEightCharacters) {
    EXPECT_EQ(frame_probe::CSV_HEADER.size(), 678u);
    EXPECT_EQ(fields(std::string(frame_probe::CSV_HEADER)).size(), 70u);
    EXPECT_EQ(fields(std::string(frame_probe::CSV_HEADER))[38], "gpu_terrain_ms");
}

TEST(ProbeCsv, RowsTellTheKindViewGpuCellsAndScreen) {
    Sample b = frame(Kind::BattleEffect, true, "custom battle setup");
    b.work_ms = 12.5f, b.total_ms = 16;
    b.stage_ms[size_t(Stage::backdrop)] = 1.25f;
    b.draws = 3, b.verts = 12, b.gl_bytes = 1u << 20, b.replayed = true;
    frame_probe::GpuValues gpu;
    gpu.fill(NAN);
    gpu[3] = 0.75f;
    const std::vector<std::string> row = fields(frame_probe::csv_row_gpu(9, b, &gpu));
    ASSERT_EQ(row.size(), 70u);
    EXPECT_EQ(row[0], "9");
    EXPECT_EQ(row[1], "battle-effect");
    EXPECT_EQ(row[2], "12.500");
    EXPECT_EQ(row[20], "1.250") << "backdrop";
    EXPECT_EQ(row[25], "25d");
    EXPECT_EQ(row[26], "3");
    for (size_t c = 35; c <= 50; ++c) EXPECT_EQ(row[c], c == 38 ? "0.750" : "") << "column " << c + 1;
    EXPECT_EQ(row[67], "1048576");
    EXPECT_EQ(row[68], "1");
    EXPECT_EQ(row[69], "custom battle setup");
    const std::vector<std::string> other = fields(frame_probe::csv_row_gpu(10, frame(Kind::Other), nullptr));
    ASSERT_EQ(other.size(), 70u);
    EXPECT_EQ(other[1], "other");
    EXPECT_EQ(other[25], "") << "no view for other frames";
    EXPECT_EQ(other[69], "");
}

TEST(ProbeCsv, TheFirstWindowWritesTheHeaderAndLaterOnesAppend) {
    morvek_test::ProbeHarness h;
    morvek_test::TempDir dir("probe-csv");
    const std::filesystem::path file = dir.path() / "frames.csv";
    frame_probe::CSV.slot().path = file;
    h.end(1, 1);
    frame_probe::record_gpu_stage(2, Stage::gpu_terrain, 2.5f);
    h.end(1, 5000);
    frame_probe::record_gpu_stage(3, Stage::gpu_terrain, 4);
    h.end(1, 5000);
    const std::string text = morvek_test::read_file(file);
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_EQ(lines[0], frame_probe::CSV_HEADER);
    EXPECT_EQ(fields(lines[2])[38], "2.500") << "the GPU value joins its frame's row";
    EXPECT_EQ(fields(lines[3])[38], "4.000");
    EXPECT_EQ(text.back(), '\n');
}

TEST(ProbeCsv, AFailedWriteIsLoggedAndTriedAgainWithTheHeader) {
    morvek_test::ProbeHarness h;
    morvek_test::TempDir dir("probe-csv");
    const std::filesystem::path file = dir.path() / "missing" / "frames.csv";
    frame_probe::CSV.slot().path = file;
    h.end(1, 1);
    h.end(1, 5000);
    const std::string said = "MORVEK_PROFILE_FRAMES: cannot write " + file.string() + ": ";
    EXPECT_EQ(std::count_if(h.lines().begin(), h.lines().end(),
                            [&](const std::string& l) { return l.rfind(said, 0) == 0; }),
              1);
    std::filesystem::create_directories(file.parent_path());
    h.end(1, 5000);
    EXPECT_EQ(morvek_test::read_file(file).rfind(std::string(frame_probe::CSV_HEADER) + "\n1,other,", 0),
              std::string::npos)
        << "the lost rows are not written again";
    EXPECT_EQ(morvek_test::read_file(file).rfind(std::string(frame_probe::CSV_HEADER) + "\n3,other,", 0), 0u);
}

TEST(ProbeCsv, TheVariableEmptyOrTheProbeOffWritesNoFile) {
    morvek_test::TempDir dir("probe-csv");
    const std::filesystem::path file = dir.path() / "frames.csv";
    EXPECT_EQ(morvek_test::in_child([&] {
                  ::setenv("MORVEK_PROFILE_FRAMES", "", 1);
                  return frame_probe::csv_from_env().path ? 1 : 0;
              }),
              0);
    EXPECT_EQ(morvek_test::in_child([&] {
                  ::setenv("MORVEK_PROFILE_FRAMES", file.c_str(), 1);
                  return frame_probe::csv_from_env().path == file ? 0 : 1;
              }),
              0);
    morvek_test::ProbeHarness h;
    frame_probe::CSV.slot().path = file;
    morvek_test::set_profile_env(false);
    for (int i = 0; i < 3; ++i) h.end(1, 5000);
    frame_probe::flush();
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
