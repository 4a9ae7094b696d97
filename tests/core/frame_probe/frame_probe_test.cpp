// The frame probe's cycle on an injected clock: stages, the batch model,
// the counters, the window and its flush, cells, the GPU sampling schedule
// and the GPU stage samples.
#include <gtest/gtest.h>

#include <cmath>

#include "core/frame_probe/frame_probe.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/frame_probe.hpp"

namespace {

using frame_probe::Kind;
using frame_probe::Stage;
using morvek_test::ProbeHarness;

TEST(FrameProbe, NestedStagesCountTheInnerTimeInBoth) {
    ProbeHarness h;
    const int got = frame_probe::time(Stage::world, [&] {
        h.advance_ms(3);
        frame_probe::time(Stage::terrain, [&] { h.advance_ms(3); });
        h.advance_ms(4);
        return 7;
    });
    EXPECT_EQ(got, 7);
    h.end(10, 12);
    const frame_probe::Sample s = h.last();
    EXPECT_FLOAT_EQ(s.ms(Stage::terrain), 3);
    EXPECT_FLOAT_EQ(s.ms(Stage::world), 10);
    EXPECT_FLOAT_EQ(s.work_ms, 10);
    EXPECT_FLOAT_EQ(s.total_ms, 12);
}

TEST(FrameProbe, OffItRunsTheWorkAndRecordsNothing) {
    ProbeHarness h;
    morvek_test::set_profile_env(false);
    EXPECT_EQ(frame_probe::time(Stage::tick,
                                [&] {
                                    h.advance_ms(50);
                                    return 42;
                                }),
              42);
    frame_probe::set_kind(Kind::Walk, true);
    frame_probe::draw(1, 4);
    h.end(1, 1);
    EXPECT_EQ(frame_probe::current_frame(), 1u);
    EXPECT_EQ(frame_probe::current_kind(), (std::pair<uint8_t, bool>{uint8_t(Kind::Other), false}));
    EXPECT_FALSE(frame_probe::map_frame_now());
    morvek_test::set_profile_env(true);
    EXPECT_TRUE(h.window().empty());
    EXPECT_EQ(morvek_test::probe_counts().draws, 0u);
}

TEST(FrameProbe, KindsOfFrames) {
    ProbeHarness h;
    h.end(1, 1);
    EXPECT_EQ(h.last().kind, uint8_t(Kind::Other)) << "no kind set";
    frame_probe::set_kind(Kind::Battle, true);
    frame_probe::mark_effect();
    h.end(1, 1);
    EXPECT_EQ(h.last().kind, uint8_t(Kind::BattleEffect));
    EXPECT_TRUE(h.last().view);
    frame_probe::set_kind(Kind::WalkStep, false);
    EXPECT_TRUE(frame_probe::map_frame_now());
    h.end(1, 1);
    EXPECT_EQ(h.last().kind, uint8_t(Kind::WalkStep));
    EXPECT_EQ(frame_probe::current_kind().first, uint8_t(Kind::Other)) << "the kind goes back after each frame";
    EXPECT_EQ(frame_probe::current_frame(), 4u);
}

TEST(FrameProbe, DrawsAreCountedAsTheShellBatchesThem) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint64_t, uint32_t>> draws;  // key, vertices; key 99: a batch break
        uint32_t batches, verts;
    } cases[] = {
        {"6,000 + 6,000 of one key", {{7, 6000}, {7, 6000}}, 2, 12000},
        {"4,000 + 4,000 of one key", {{7, 4000}, {7, 4000}}, 1, 8000},
        {"a break between", {{7, 4000}, {99, 0}, {7, 4000}}, 2, 8000},
        {"another key", {{7, 4}, {8, 4}, {7, 4}}, 3, 12},
        {"one draw past the limit", {{7, 12000}}, 1, 12000},
        {"exactly 10,000", {{7, 6000}, {7, 4000}}, 1, 10000},
    };
    for (const Case& c : cases) {
        ProbeHarness h;
        for (const auto& [key, n] : c.draws) {
            if (key == 99) frame_probe::batch_break();
            else frame_probe::draw(key, n);
        }
        EXPECT_EQ(morvek_test::probe_counts().draws, c.batches) << c.what;
        EXPECT_EQ(morvek_test::probe_counts().verts, c.verts) << c.what;
    }
}

TEST(FrameProbe, QuadsCountedAtOnceCountAsOneDrawAQuad) {
    struct Case {
        std::vector<std::pair<uint64_t, uint32_t>> before;
        uint64_t n;
    } cases[] = {{{}, 1},          {{}, 2500},    {{}, 2501},         {{}, 7001},       {{{5, 6}}, 2499},
                 {{{5, 6}}, 5000}, {{{9, 4}}, 3}, {{{5, 12000}}, 10}, {{{5, 9996}}, 1}, {{{5, 9997}}, 2}};
    for (const Case& c : cases) {
        frame_probe::Counts one, many;
        {
            ProbeHarness h;
            for (const auto& [k, v] : c.before) frame_probe::draw(k, v);
            for (uint64_t i = 0; i < c.n; ++i) frame_probe::draw(5, 4);
            frame_probe::draw(5, 4);
            one = morvek_test::probe_counts();
        }
        {
            ProbeHarness h;
            for (const auto& [k, v] : c.before) frame_probe::draw(k, v);
            frame_probe::quads(5, c.n);
            frame_probe::draw(5, 4);
            many = morvek_test::probe_counts();
        }
        EXPECT_EQ(many.draws, one.draws) << c.n;
        EXPECT_EQ(many.verts, one.verts) << c.n;
    }
}

TEST(FrameProbe, SubmittedAddsNonNegativeSecondsAndSaturatedCounts) {
    ProbeHarness h;
    frame_probe::submitted(Stage::submit, 3, 100, -2.0);
    EXPECT_EQ(morvek_test::probe_counts().gl_draws, 3u);
    EXPECT_EQ(morvek_test::probe_counts().gl_bytes, 100u);
    frame_probe::submitted(Stage::flush, uint64_t(1) << 40, UINT64_MAX, 0.002);
    frame_probe::submitted(Stage::flush, 0, 5, std::numeric_limits<double>::infinity());
    EXPECT_EQ(morvek_test::probe_counts().gl_draws, UINT32_MAX);
    EXPECT_EQ(morvek_test::probe_counts().gl_bytes, UINT64_MAX);
    h.end(1, 1);
    EXPECT_EQ(h.last().ms(Stage::submit), 0.0f);
    EXPECT_GT(h.last().ms(Stage::flush), 2.0f) << "infinity stops at the largest span";
    EXPECT_TRUE(std::isfinite(h.last().ms(Stage::flush)));
}

TEST(FrameProbe, CountersGoIntoTheSampleAndStartAgain) {
    ProbeHarness h;
    frame_probe::sprite(10, 20);
    frame_probe::sprites(2, 50);
    frame_probe::terrain(3, 4);
    frame_probe::tex_rebuilt();
    frame_probe::count_plan();
    frame_probe::count_flood();
    frame_probe::count_rescore();
    frame_probe::count_fight(false);
    frame_probe::count_fight(true);
    frame_probe::count_fight(true);
    frame_probe::replayed();
    frame_probe::set_screen("hub");
    h.end(1, 1);
    const frame_probe::Sample s = h.last();
    EXPECT_EQ(s.sprites, 3u);
    EXPECT_FLOAT_EQ(s.sprite_area, 250);
    EXPECT_FLOAT_EQ(s.terrain_area, 12);
    EXPECT_EQ(s.rebuilds, 1u);
    EXPECT_EQ(std::vector<uint32_t>({s.plans, s.floods, s.rescores, s.fights, s.fight_hits}),
              std::vector<uint32_t>({1, 1, 1, 1, 2}));
    EXPECT_TRUE(s.replayed);
    EXPECT_EQ(s.screen, "hub");
    h.end(1, 1);
    EXPECT_EQ(h.last().sprites, 0u);
    EXPECT_FALSE(h.last().replayed);
    EXPECT_EQ(h.last().screen, "");
}

TEST(FrameProbe, TheFirstWindowIsWrittenFiveWholeSecondsAfterTheFirstFrame) {
    ProbeHarness h;
    frame_probe::set_screen("main menu");
    h.end(1, 2);
    EXPECT_TRUE(h.lines().empty()) << "the first frame only starts the window";
    h.end(1, 4998);
    EXPECT_TRUE(h.lines().empty()) << "4.998 s";
    frame_probe::set_screen("main menu");
    h.end(1, 2);
    ASSERT_EQ(h.lines().size(), 2u) << "5.000 s: a line a screen";
    EXPECT_EQ(h.lines()[0].rfind("frame probe 5.0 s other[main menu] n=2 | total p50 2.0 p90 2.0 p99 2.0 max 2.0", 0),
              0u)
        << h.lines()[0];
    EXPECT_EQ(h.lines()[1].rfind("frame probe 5.0 s other n=1 | total p50 4998.0 ", 0), 0u) << h.lines()[1];
    EXPECT_TRUE(h.window().empty());
    // The exit writes the rest, measured from the last flush.
    h.end(1, 1500);
    frame_probe::flush();
    ASSERT_EQ(h.lines().size(), 3u);
    EXPECT_EQ(h.lines()[2].rfind("frame probe 1.5 s other n=1 ", 0), 0u) << h.lines()[2];
}

TEST(FrameProbe, CellsRecordFromBeginToEnd) {
    ProbeHarness h;
    EXPECT_TRUE(frame_probe::cell_end().empty()) << "no cell begun";
    frame_probe::cell_begin();
    h.end(1, 1);
    frame_probe::cell_begin();
    h.end(1, 2);
    h.end(1, 3);
    const std::vector<frame_probe::Sample> cell = frame_probe::cell_end();
    ASSERT_EQ(cell.size(), 2u) << "the second begin dropped the first list";
    EXPECT_FLOAT_EQ(cell[0].total_ms, 2);
    EXPECT_TRUE(frame_probe::cell_end().empty());
}

TEST(FrameProbe, GpuStagesFileUnderTheirSlots) {
    ProbeHarness h;
    EXPECT_FALSE(frame_probe::gpu_slot(Stage::sun_shadow));
    EXPECT_EQ(frame_probe::gpu_slot(Stage::gpu_sun_shadow), 11u);
    // Each slot belongs to exactly one stage.
    std::vector<int> stages_of(frame_probe::GPU_SLOTS, 0);
    for (size_t s = 0; s < frame_probe::STAGES; ++s)
        if (auto slot = frame_probe::gpu_slot(Stage(s))) ++stages_of.at(*slot);
    EXPECT_EQ(stages_of, std::vector<int>(frame_probe::GPU_SLOTS, 1));
    frame_probe::record_gpu_stage(4, Stage::sun_shadow, 1);
    EXPECT_TRUE(frame_probe::STATE.with_borrow([](const frame_probe::State& s) { return s.gpu.empty(); }));
    frame_probe::record_gpu_stage(4, Stage::gpu_sun_shadow, 1.5f);
    frame_probe::record_gpu_stage(4, Stage::gpu_sun_shadow, 2);
    const frame_probe::GpuValues v =
        frame_probe::STATE.with_borrow([](const frame_probe::State& s) { return s.gpu.at(4); });
    EXPECT_FLOAT_EQ(v[11], 3.5f) << "two results of a slot add up";
    for (size_t slot = 0; slot < frame_probe::GPU_SLOTS; ++slot)
        if (slot != 11) {
            EXPECT_TRUE(std::isnan(v[slot])) << slot;
        }
}

TEST(FrameProbe, WithTheCsvOffTheGpuSamplesGoAtEachFlush) {
    ProbeHarness h;
    h.end(1, 1);
    for (uint64_t f = 2; f < 400; ++f) {
        frame_probe::record_gpu_stage(f, Stage::gpu_ui, 1);
        h.end(1, 20);
    }
    const size_t kept = frame_probe::STATE.with_borrow([](const frame_probe::State& s) { return s.gpu.size(); });
    EXPECT_LT(kept, 260u) << "one entry a frame kept for ever";
}

TEST(FrameProbe, ASlowSampledFrameSwitchesSamplesOffOnce) {
    ProbeHarness h;
    diag::set_debug(true);
    h.end(1, 16);
    EXPECT_TRUE(frame_probe::gpu_sampled_now()) << "debug mode samples the first frame after";
    h.end(1, 1250);
    EXPECT_TRUE(h.last().gpu_sampled);
    EXPECT_FALSE(frame_probe::gpu_sampled_now());
    for (int i = 0; i < 30; ++i) {
        h.end(1, 1000);
        EXPECT_FALSE(frame_probe::gpu_sampled_now()) << i;
    }
    int said = 0;
    for (const std::string& l : h.lines())
        said += l == "frame probe: GPU samples off for this run (a sampled frame took 1250 ms)";
    EXPECT_EQ(said, 1);
}

TEST(FrameProbe, SamplesComeEveryTenSecondsAndEverySecondInABenchmark) {
    struct Case {
        bool forced;
        double apart_ms;
    } cases[] = {{false, 10000}, {true, 1000}};
    for (const Case& c : cases) {
        ProbeHarness h;
        diag::set_debug(!c.forced);
        diag::set_forced_profile(c.forced);
        h.end(1, 10);
        ASSERT_TRUE(frame_probe::gpu_sampled_now());
        h.end(1, 10);
        std::vector<int> sampled;
        for (int i = 0; i < 2100; ++i) {
            if (frame_probe::gpu_sampled_now()) sampled.push_back(i);
            h.end(1, 10);
        }
        // The sampled frame's own 10 ms count from its end.
        const int step = int(c.apart_ms / 10);
        ASSERT_GE(sampled.size(), 2u);
        EXPECT_EQ(sampled[1] - sampled[0], step + 1) << c.forced;
    }
}

int env_child(const std::vector<std::pair<const char*, std::optional<std::string>>>& env, bool debug) {
    return morvek_test::in_child([&] {
        for (const auto& [k, v] : env) morvek_test::set_env(k, v);
        // Read afresh in this process: the environment's part forgotten.
        diag::detail::SWITCHES.fetch_or(diag::detail::UNREAD, std::memory_order_relaxed);
        diag::detail::SWITCHES.fetch_and(uint8_t(~diag::detail::ENV), std::memory_order_relaxed);
        frame_probe::detail::GPU_STAGES.store(-1);
        diag::set_debug(debug);
        int out = frame_probe::on() ? 1 : 0;
        out |= frame_probe::gpu_timers_on() ? 2 : 0;
        frame_probe::end_frame({}, {});
        out |= frame_probe::gpu_sampled_now() ? 4 : 0;
        return out;
    });
}

TEST(FrameProbe, TheSwitchesReadTheirExactValues) {
    EXPECT_EQ(env_child({{"MORVEK_PROFILE", ""}, {"MORVEK_GPU_STAGES", "1"}}, false), 3)
        << "the profile variable alone times GPU stages but never samples";
    EXPECT_EQ(env_child({{"MORVEK_PROFILE", "1"}, {"MORVEK_GPU_STAGES", "true"}}, false), 1);
    EXPECT_EQ(env_child({{"MORVEK_PROFILE", "1"}, {"MORVEK_GPU_STAGES", "11"}}, false), 1);
    EXPECT_EQ(env_child({{"MORVEK_PROFILE", std::nullopt}, {"MORVEK_GPU_STAGES", "1"}, {"HOME", "/nonexistent"}}, true),
              7)
        << "debug mode turns the probe on and samples";
    EXPECT_EQ(
        env_child({{"MORVEK_PROFILE", std::nullopt}, {"MORVEK_GPU_STAGES", "1"}, {"HOME", "/nonexistent"}}, false), 0);
}

TEST(FrameProbe, DueAfterTheIntervalOrWithoutALastInstant) {
    const frame_probe::Instant t{std::chrono::seconds(100)};
    EXPECT_TRUE(frame_probe::due(std::nullopt, t, std::chrono::seconds(5)));
    EXPECT_FALSE(frame_probe::due(t - std::chrono::milliseconds(4999), t, std::chrono::seconds(5)));
    EXPECT_TRUE(frame_probe::due(t - std::chrono::seconds(5), t, std::chrono::seconds(5)));
}

TEST(FrameProbe, StageNamesAreTheTablesInOrder) {
    EXPECT_EQ(frame_probe::name(Stage::tick), "tick");
    EXPECT_EQ(frame_probe::name(Stage::water), "water");
    EXPECT_EQ(size_t(Stage::water), 32u);
    EXPECT_EQ(size_t(Stage::ground_cache), 37u);
    EXPECT_EQ(frame_probe::name(Stage::ground_cache), "ground_cache");
    EXPECT_EQ(frame_probe::name(Stage::gpu_minimap), "gpu_minimap");
    EXPECT_EQ(size_t(Stage::gpu_minimap), 46u);
    EXPECT_EQ(frame_probe::name(Stage::screen_textures), "screen_textures");
    EXPECT_EQ(frame_probe::kind_name(2), "walk-step");
    EXPECT_EQ(frame_probe::kind_name(4), "battle-effect");
}

}  // namespace
