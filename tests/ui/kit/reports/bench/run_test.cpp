#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "support/env.hpp"
#include "support/ui/kit/base/clock/fixed.hpp"
#include "ui/kit/reports/bench/autorun.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/kit/base/quality_preset/quality_preset.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"

namespace ui::bench {
namespace {

struct FakeTaken : Taken {
    std::string game;
    std::vector<std::string> dialogs;
    std::optional<std::string> notice;
};

// The App as the run sees it: a clock the test moves, a game named by text,
// and a record of what the run did.
class FakeHost : public Host {
public:
    double t = 100;
    bool install = true;
    std::vector<std::string> titles{"First", "Voduvu duzez", "DE1-Zuvivo zavo"};
    settings::Settings s;
    std::string game = "player's game";
    std::vector<std::string> dialogs{"a question"};
    std::optional<std::string> notice = "a notice";
    std::string screen = "options";
    std::vector<size_t> loads;
    size_t quiets = 0;
    std::vector<std::array<float, 2>> looks;
    std::optional<std::array<float, 2>> cam;
    std::array<uint64_t, 3> counts{10, 20, 30};
    bool escape = false;
    bool autorun = false;
    std::vector<std::pair<std::string, bool>> told;
    size_t saves = 0;
    // Whether the benchmark window read as open from inside each step.
    std::vector<bool> open_inside;

    double now() override { return t; }
    bool install_loaded() override { return install; }
    std::vector<std::string> map_titles() override { return titles; }
    settings::Settings& settings() override { return s; }
    std::unique_ptr<Taken> take() override {
        auto k = std::make_unique<FakeTaken>();
        k->game = std::exchange(game, "");
        k->dialogs = std::exchange(dialogs, {});
        k->notice = std::exchange(notice, std::nullopt);
        return k;
    }
    void give_back(std::unique_ptr<Taken> taken) override {
        auto* k = dynamic_cast<FakeTaken*>(taken.get());
        game = k->game;
        dialogs = k->dialogs;
        notice = k->notice;
    }
    void load(size_t index, bool) override {
        open_inside.push_back(window_open() || running());
        loads.push_back(index);
        game = "map " + std::to_string(index);
        dialogs.clear();
        notice.reset();
        screen = "world map";
    }
    void quiet() override {
        open_inside.push_back(window_open() || running());
        ++quiets;
        dialogs.clear();
    }
    bool has_game() override { return !game.empty(); }
    std::array<float, 4> pan_path() override { return {2, 12, 5, 8}; }
    void pan_look(float c, float r) override { looks.push_back({c, r}); }
    std::optional<std::array<float, 2>> camera() override { return cam; }
    std::array<uint64_t, 3> view_counters() override { return counts; }
    std::optional<float> rss_mb() override { return 512.0f; }
    Device device() override { return {"1.7.1", "Test GPU \"X\"", "Test OS", "device", 800, 600}; }
    std::vector<std::string> header() override { return {"Device: test"}; }
    bool escape_pressed() override { return escape; }
    void show_options() override {
        open_inside.push_back(window_open() || running());
        screen = "options";
    }
    bool autorun_active() override { return autorun; }
    void autorun_finished(const std::string& o, bool e) override { told.push_back({o, e}); }
    std::variant<std::string, std::string> save(const Report&) override {
        ++saves;
        return std::variant<std::string, std::string>(std::in_place_index<0>, "/data/morvek-bench-x.txt");
    }
};

class BenchRun : public ::testing::Test {
protected:
    void SetUp() override {
        PHASE.with_borrow_mut([](Phase& p) { p = phase::Idle{}; });
    }
    void TearDown() override {
        PHASE.with_borrow_mut([](Phase& p) { p = phase::Idle{}; });
    }

    // One frame of the loop: the frame's step, then the measuring step, dt later.
    void frame(double dt = 0.1) {
        before_frame(host);
        host.t += dt;
        measure_frame(host, 4, dt * 1000);
    }
    const bench::Run* run() {
        const bench::Run* r = nullptr;
        PHASE.with_borrow([&](const Phase& p) {
            if (const auto* x = std::get_if<phase::Running>(&p)) r = x->run.get();
        });
        return r;
    }

    FakeHost host;
};

TEST(BenchSchedule, CellsAndTheirNamesFollowTheChoice) {
    struct Case {
        bool all, pan;
        std::vector<std::string> ids;
    };
    const std::vector<Case> cases{
        {false, false, {"mine.near", "mine.far"}},
        {false, true, {"mine.near", "mine.far", "original-25d.pan", "original-flat.pan"}},
        {true,
         false,
         {"original-25d.near", "original-25d.far", "low-25d.near", "low-25d.far", "medium-25d.near", "medium-25d.far",
          "high-25d.near", "high-25d.far", "original-flat.near", "original-flat.far"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ids;
        for (const Cell& cell : schedule(c.all, c.pan)) ids.push_back(cell.id());
        EXPECT_EQ(ids, c.ids);
    }
    EXPECT_EQ(schedule(true, true).size(), 12u);
    EXPECT_EQ(schedule(false, false)[0].name(), "My settings \u00b7 near");
    EXPECT_EQ(schedule(true, false)[1].name(), "Original, 2.5D \u00b7 whole map");
}

TEST(BenchSchedule, MineChangesOnlyTheCapTheBatteryAndTheRecording) {
    settings::Settings s;
    s.map_tilt = true;
    s.map_eyes = true;
    s.frame_cap = 60;
    s.battery_saver = true;
    s.record_game = true;
    settings::Settings want = s;
    apply(s, PRESETS[0]);
    want.frame_cap = 0;
    want.battery_saver = false;
    want.record_game = false;
    EXPECT_TRUE(s == want);
    // A tilted preset puts every other view off; the flat one only the tilt.
    apply(s, PRESETS[3]);
    EXPECT_TRUE(s.map_tilt);
    EXPECT_FALSE(s.map_eyes);
    EXPECT_EQ(quality_preset::current(s), quality_preset::Preset::Medium);
    s.map_globe = true;
    apply(s, PRESETS[5]);
    EXPECT_FALSE(s.map_tilt);
    EXPECT_TRUE(s.map_globe);
    EXPECT_EQ(s.map_light, daylight::LightMode::Off);
    EXPECT_FALSE(s.map_live_water);
}

TEST(BenchSchedule, ThePanGoesToAndFroAtItsSpeedAndHolds) {
    // Span 10 columns: 19.2 columns a second for 3 s, then 0.5 s still.
    struct Case {
        double t;
        float span, want;
    };
    const std::vector<Case> cases{
        {0, 10, 0},      {0.25, 10, 4.8f}, {3, 10, 2.4f},   // 57.6 mod 20 = 17.6 -> 20 - 17.6
        {3.4, 10, 2.4f}, {3.5, 10, 2.4f},  {10, 10, 7.2f},  // 2 cycles: 9 s moving = 172.8, mod 20 = 12.8
        {5, 0, 0},       {5, -3, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(pan_offset(c.t, c.span), c.want, 1e-3) << c.t;
}

TEST_F(BenchRun, StartPicksTheMapOrSaysWhyNot) {
    struct Case {
        std::vector<std::string> titles;
        std::optional<std::string> map;
        bool install;
        std::optional<std::string> error;
        std::string played;
    };
    const std::vector<Case> cases{
        {{"A", "DE1-Zuvivo zavo", "Voduvu duzez"}, std::nullopt, true, std::nullopt, "Voduvu duzez"},
        {{"A", "DE1-Zuvivo zavo"}, std::nullopt, true, std::nullopt, "DE1-Zuvivo zavo"},
        {{"A", "B"}, std::nullopt, true, std::nullopt, "A"},
        {{"A", "B"}, "B", true, std::nullopt, "B"},
        {{"A", "B"}, "C", true, "no map C in the game", ""},
        {{}, std::nullopt, true, "No map of the game was found.", ""},
        {{"A"}, std::nullopt, false, "The test needs the game: the Quelmarch folder.", ""},
    };
    for (const Case& c : cases) {
        SetUp();
        host = FakeHost();
        host.titles = c.titles;
        host.install = c.install;
        EXPECT_EQ(start_run(host, false, c.map, false, false), c.error);
        if (c.error) {
            EXPECT_FALSE(running());
            EXPECT_EQ(host.game, "player's game");
        } else {
            ASSERT_TRUE(run());
            EXPECT_EQ(run()->map, c.played);
        }
    }
}

// While a step works the phase is out of its slot: a read from inside sees
// the window closed, and after the step the run is back.
TEST_F(BenchRun, AStepSeesTheWindowClosedAndPutsTheRunBack) {
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(start_run(host, false, std::nullopt, false, false), std::nullopt);
    for (int i = 0; i < 3; ++i) frame(0.5);
    EXPECT_TRUE(running());
    ASSERT_TRUE(run());
    cancel(host);
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(window_open());
    // The load, the quieting steps and the cancel's return to the options.
    ASSERT_GE(host.open_inside.size(), 3u);
    EXPECT_EQ(host.open_inside, std::vector<bool>(host.open_inside.size(), false));
}

TEST_F(BenchRun, AMineRunSettlesMeasuresAndPutsEverythingBack) {
    settings::Settings mine;
    mine.frame_cap = 30;
    mine.map_zoom = 1.5f;
    host.s = mine;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(start_run(host, false, std::nullopt, false, false), std::nullopt);
    EXPECT_EQ(host.game, "");
    // Load, then 3.0 s of settling from the first measuring step after it.
    frame(0.5);
    EXPECT_EQ(host.loads, std::vector<size_t>{1});
    EXPECT_TRUE(std::holds_alternative<stage::WarmUp>(run()->stage));
    EXPECT_NEAR(run()->load_ms, 500, 1e-3);
    // Steps of 1/8 s add up exactly.
    for (int i = 0; i < 23; ++i) frame(0.125);
    EXPECT_TRUE(std::holds_alternative<stage::WarmUp>(run()->stage));
    frame(0.125);  // 3.0 s: measuring starts, with no sample from this frame
    ASSERT_TRUE(std::holds_alternative<stage::Measuring>(run()->stage));
    EXPECT_TRUE(std::get<stage::Measuring>(run()->stage).samples.empty());
    EXPECT_EQ(host.s.frame_cap, 0u);
    host.dialogs.push_back("an event");
    frame(0.125);
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_EQ(std::get<stage::Measuring>(run()->stage).samples.size(), 1u);
    for (int i = 0; i < 94; ++i) frame(0.125);
    EXPECT_EQ(run()->cell, 0u);
    frame(0.125);  // 12.0 s measured
    ASSERT_TRUE(run());
    EXPECT_EQ(run()->cell, 1u);
    ASSERT_EQ(run()->results.size(), 1u);
    EXPECT_EQ(run()->results[0].figures.frames, 96u);
    // The second cell, then the end.
    for (int i = 0; i < 200 && running(); ++i) frame(0.1);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(running());
    EXPECT_TRUE(done());
    EXPECT_TRUE(host.s == mine);
    EXPECT_EQ(host.game, "player's game");
    EXPECT_EQ(host.dialogs, std::vector<std::string>{"a question"});
    EXPECT_EQ(host.notice, "a notice");
    EXPECT_EQ(host.screen, "options");
    EXPECT_EQ(host.saves, 0u) << "nothing is saved unasked";
    EXPECT_NE(log.find("MorvekBench START choice=mine cells=2 map=\"Voduvu duzez\"\n"), std::string::npos) << log;
    EXPECT_NE(log.find("MorvekBench cell=mine.near name=\"My settings \u00b7 near\" view=flat pos=near fps=8.0 "
                       "frames=96 secs=12.0 frame_ms_med=125.00 frame_ms_p90=125.00 frame_ms_p99=125.00 "
                       "cpu_ms_med=4.00 slow=96 load_ms=500 rss_mb=512 vsync=\"device\" screen=800x600 "
                       "gpu=\"Test GPU 'X'\" os=\"Test OS\" version=1.7.1\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("MorvekBench DONE\n"), std::string::npos) << log;
    PHASE.with_borrow([&](const Phase& p) {
        const auto* d = std::get_if<phase::Done>(&p);
        ASSERT_TRUE(d && d->report);
        EXPECT_EQ(d->report->results.size(), 2u);
        EXPECT_EQ(d->report->settings, std::vector<std::string>{"Device: test"});
        EXPECT_FALSE(d->report->all);
    });
}

// Under the fixed clock the figures a scripted run shows hold on any
// machine: each measured frame counts as the clock's step, whatever it took.
// MORVEK_BENCH_CELL_SECONDS shortens a cell's measuring and its settling to a
// quarter of that; a value that is no such number keeps 3 and 12 seconds.
TEST_F(BenchRun, TheCellSecondsSwitchShortensTheSettlingAndTheMeasuring) {
    struct Case {
        std::optional<std::string> value;
        int settling, measured;  // frames of 1/8 s
    };
    const Case cases[] = {{std::nullopt, 24, 96}, {"1", 2, 8},    {" +2.5 ", 5, 20}, {"0", 24, 96},
                          {"-1", 24, 96},         {"13", 24, 96}, {"soon", 24, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("unset"));
        morvek_test::EnvVar seconds("MORVEK_BENCH_CELL_SECONDS", c.value);
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(start_run(host, false, std::nullopt, false, false), std::nullopt);
        frame(0.5);
        int settling = 0, measured = 0;
        while (run() && !std::holds_alternative<stage::Measuring>(run()->stage) && settling < 1000) {
            frame(0.125);
            ++settling;
        }
        while (run() && run()->results.empty() && measured < 1000) {
            frame(0.125);
            ++measured;
        }
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_EQ(settling, c.settling);
        ASSERT_TRUE(run());
        ASSERT_EQ(run()->results.size(), 1u);
        EXPECT_EQ(measured, c.measured);
        EXPECT_EQ(run()->results[0].figures.frames, uint32_t(c.measured));
        abort(host);
    }
}

TEST_F(BenchRun, UnderTheFixedClockEachFrameCountsAsItsStep) {
    morvek_test::FixedClock fixed;
    ASSERT_EQ(start_run(host, false, std::nullopt, false, false), std::nullopt);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 200 && run() && run()->results.empty(); ++i) {
        before_frame(host);
        host.t += 0.125;
        measure_frame(host, 40 + i % 7, 90 + i % 13);
    }
    (void)::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(run());
    ASSERT_EQ(run()->results.size(), 1u);
    const Stats& f = run()->results[0].figures;
    EXPECT_FLOAT_EQ(f.frame_ms_median, float(1000.0 / 60));
    EXPECT_FLOAT_EQ(f.frame_ms_p99, float(1000.0 / 60));
    EXPECT_FLOAT_EQ(f.work_ms_median, float(1000.0 / 60));
    EXPECT_EQ(f.slow, 0u);
    abort(host);
}

TEST_F(BenchRun, APanningCellMovesTheCameraAndCountsFromItsMarks) {
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(start_run(host, false, std::nullopt, false, true), std::nullopt);
    // Skip the two fixed cells: 0.5 load, 3 s settling, 12 s measuring each.
    for (int i = 0; i < 400 && run() && run()->cell < 2; ++i) frame(0.1);
    ASSERT_TRUE(run());
    ASSERT_EQ(run()->cell, 2u);
    frame(0.1);  // loaded
    frame(0.1);  // first settling frame: the pan starts
    ASSERT_FALSE(host.looks.empty());
    EXPECT_FLOAT_EQ(host.looks.back()[0], 2);
    EXPECT_FLOAT_EQ(host.looks.back()[1], 5);
    host.looks.clear();
    for (int i = 0; i < 40 && std::holds_alternative<stage::WarmUp>(run()->stage); ++i) frame(0.1);
    ASSERT_TRUE(std::holds_alternative<stage::Measuring>(run()->stage));
    // The camera: none, then one place twice, then another: two moves.
    host.cam = std::array<float, 2>{1, 1};
    frame();
    frame();
    host.cam = std::array<float, 2>{2, 1};
    frame();
    // Counters that fell below their marks read 0.
    host.counts = {15, 5, 31};
    for (int i = 0; i < 200 && run() && run()->cell == 2; ++i) frame(0.1);
    ASSERT_TRUE(run());
    const CellResult& r = run()->results[2];
    ASSERT_TRUE(r.counters);
    EXPECT_EQ(r.counters->fills, 5u);
    EXPECT_EQ(r.counters->scrolls, 0u);
    EXPECT_EQ(r.counters->moving, 1u);
    EXPECT_EQ(r.counters->camera_moves, 2u);
    EXPECT_FALSE(run()->results[0].counters);
    cancel(host);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("MorvekBench START choice=mine cells=4 map=\"Voduvu duzez\" pan\n"), std::string::npos) << log;
    EXPECT_NE(log.find("bench pan: cell=original-25d.pan from=2.00 to=12.00 row=5.00 view_cells=8.00 speed=19.2 "
                       "cells/s move=3s hold=0.5s\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" fills=5 scrolls=0 moving=1 cam_moves=2 vsync="), std::string::npos) << log;
    EXPECT_NE(log.find("MorvekBench CANCELLED\n"), std::string::npos) << log;
}

TEST_F(BenchRun, EscapeInEachPhase) {
    struct Case {
        const char* phase;
        bool used;
    };
    for (const Case& c :
         std::vector<Case>{{"idle", false}, {"choosing", true}, {"failed", true}, {"running", true}, {"done", true}}) {
        SetUp();
        host = FakeHost();
        const std::string phase = c.phase;
        if (phase == "choosing") open_choice();
        if (phase == "failed") PHASE.with_borrow_mut([](Phase& p) { p = phase::Failed{"why"}; });
        if (phase == "running") {
            host.s.frame_cap = 60;
            ASSERT_EQ(start_run(host, true, std::nullopt, false, false), std::nullopt);
            frame();
            frame();
        }
        if (phase == "done") snapshot_stage("results");
        host.escape = false;
        EXPECT_FALSE(handle_escape(host)) << c.phase << ": no Escape, nothing used";
        host.escape = true;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(handle_escape(host), c.used) << c.phase;
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(window_open()) << c.phase;
        EXPECT_EQ(log.find("MorvekBench CANCELLED") != std::string::npos, phase == "running") << c.phase;
        if (phase == "running") {
            EXPECT_EQ(host.game, "player's game");
            EXPECT_EQ(host.dialogs, std::vector<std::string>{"a question"});
            EXPECT_EQ(host.s.frame_cap, 60u);
            EXPECT_EQ(host.screen, "options");
            EXPECT_FALSE(view_modes::BENCH_FIT);
        }
    }
}

TEST_F(BenchRun, AbortPutsTheStateBackWithoutALineAndTheUnattendedRunHearsOfTheEnd) {
    host.s.battery_saver = true;
    ASSERT_EQ(start_run(host, false, std::nullopt, false, false), std::nullopt);
    for (int i = 0; i < 60; ++i) frame();
    ::testing::internal::CaptureStderr();
    abort(host);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(window_open());
    EXPECT_TRUE(host.s.battery_saver);
    EXPECT_EQ(host.game, "player's game");
    EXPECT_TRUE(host.told.empty());

    // An unattended run saves at its end and says where.
    host.autorun = true;
    ASSERT_EQ(start_run(host, false, std::nullopt, false, false), std::nullopt);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 400 && running(); ++i) frame(0.1);
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(host.saves, 1u);
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_EQ(host.told[0], (std::pair<std::string, bool>{"/data/morvek-bench-x.txt", false}));
}

}  // namespace
}  // namespace ui::bench
