// The GPU stage points and markers on the recording backend's fake timer
// queries, and the drains where a context has none.
#include "ui/kit/base/gpu_probe/gpu_probe.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/child.hpp"
#include "support/frame_probe.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/shell/recording_gpu.hpp"

namespace {

using frame_probe::Stage;
using ui::gpu_probe::timers::Timers;

struct Markers : ::testing::Test {
    morvek_test::ProbeHarness probe;
    ui::shell::RecordingGpu gpu;
    Markers() { forget(); }
    ~Markers() override { forget(); }
    static void forget() {
        ui::gpu_probe::timers::STATE.slot() = Timers();
        ui::gpu_probe::timers::FREE.slot().clear();
    }
    Timers& timers() { return ui::gpu_probe::timers::STATE.slot(); }
    float filed(uint64_t frame, Stage s) {
        return frame_probe::STATE.with_borrow([&](const frame_probe::State& st) {
            const auto it = st.gpu.find(frame);
            return it == st.gpu.end() ? NAN : it->second[*frame_probe::gpu_slot(s)];
        });
    }
};

TEST_F(Markers, EachMarkerClosesTheOpenSpanUnderItsOwnStage) {
    gpu.fake_timer_queries(true);
    using ui::gpu_probe::timers::marker;
    marker(gpu, 7, Stage::gpu_sky);      // opens query 1
    marker(gpu, 7, Stage::gpu_terrain);  // ends 1 as terrain, opens 2
    marker(gpu, 7, Stage::gpu_sprites);  // ends 2 as sprites, opens 3
    ASSERT_EQ(timers().pending.size(), 2u);
    // Results come in any order; those not ready keep their place.
    gpu.ready_query(2, 3'000'000);
    marker(gpu, 8, Stage::gpu_ui);  // ends 3, files 2
    EXPECT_FLOAT_EQ(filed(7, Stage::gpu_sprites), 3);
    EXPECT_TRUE(std::isnan(filed(7, Stage::gpu_terrain)));
    ASSERT_EQ(timers().pending.size(), 2u);
    EXPECT_EQ(timers().pending[0].name, 1u);
    gpu.ready_query(1, 500'000);
    gpu.ready_query(3, 250'000);
    marker(gpu, 8, Stage::gpu_fog);
    EXPECT_FLOAT_EQ(filed(7, Stage::gpu_terrain), 0.5f);
    EXPECT_FLOAT_EQ(filed(8, Stage::gpu_ui), 0.25f);
    // The names filed come back: no new query was made for the last marker.
    EXPECT_LE(gpu.queries_made(), 4u);
    // The sky's span opened the run and was never closed under its name.
    EXPECT_TRUE(std::isnan(filed(7, Stage::gpu_sky)));
}

TEST_F(Markers, ThePendingListKeepsAtMost256AndReusesTheNamesItDrops) {
    gpu.fake_timer_queries(true);
    for (uint64_t f = 0; f < 400; ++f) ui::gpu_probe::timers::marker(gpu, f, Stage::gpu_ui);
    EXPECT_EQ(timers().pending.size(), ui::gpu_probe::timers::MOST_PENDING);
    EXPECT_LE(gpu.queries_made(), ui::gpu_probe::timers::MOST_PENDING + 2) << "dropped names are used again";
    EXPECT_EQ(timers().pending.front().frame, 400u - ui::gpu_probe::timers::MOST_PENDING) << "the newest kept";
}

TEST_F(Markers, WithoutTimerQueriesMarkersDrainAndFileTheTimeBetween) {
    using ui::gpu_probe::timers::marker;
    marker(gpu, 1, Stage::gpu_sky);
    EXPECT_EQ(gpu.finishes(), 1u);
    probe.advance_ms(2.5);
    marker(gpu, 1, Stage::gpu_terrain);
    probe.advance_ms(1);
    marker(gpu, 2, Stage::gpu_ui);
    EXPECT_TRUE(std::isnan(filed(1, Stage::gpu_sky))) << "the first marker files nothing";
    EXPECT_FLOAT_EQ(filed(1, Stage::gpu_terrain), 2.5f);
    EXPECT_FLOAT_EQ(filed(2, Stage::gpu_ui), 1);
    EXPECT_EQ(gpu.finishes(), 3u);
    EXPECT_EQ(probe.lines(),
              std::vector<std::string>{"frame probe: no GPU timer queries here; GPU stage times are drains"});
    EXPECT_TRUE(gpu.query_log().empty());
}

TEST_F(Markers, APointDrainsInsideItsStageOnASampledFrame) {
    ui::shell::HeadlessShell shell;
    ui::shell::set_active(&shell);
    diag::set_debug(true);
    probe.end(1, 1);
    ASSERT_TRUE(frame_probe::gpu_sampled_now());
    ui::gpu_probe::point(Stage::gpu_window);
    EXPECT_EQ(shell.recording().finishes(), 1u);
    ui::shell::set_active(nullptr);
}

TEST_F(Markers, TheGroundIsTimedBetweenTwoDrainsUnderTheFramesKind) {
    const int code = morvek_test::in_child([&] {
        ::setenv("MORVEK_GPU_STAGES", "1", 1);
        frame_probe::detail::GPU_STAGES.store(-1);
        frame_probe::set_kind(frame_probe::Kind::Walk, true);
        const int got = ui::gpu_probe::timed(&gpu, [&] {
            probe.advance_ms(4);
            return 5;
        });
        const auto ground = frame_probe::STATE.with_borrow([](const frame_probe::State& s) { return s.ground; });
        if (got != 5 || ground.size() != 1 || gpu.finishes() != 2) return 1;
        return ground[0].kind == uint8_t(frame_probe::Kind::Walk) && ground[0].view && ground[0].ms == 4.0f ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
