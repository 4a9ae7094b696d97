#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ui/cloud_shadow/cloud_shadow.hpp"
#include "ui/mist/mist.hpp"
#include "ui/shell/recording_gpu.hpp"

namespace ui::cloud_shadow {
namespace {

TEST(CloudShadow, TuningTakesFiniteNumbersClampedToTheirRange) {
    const struct {
        std::optional<std::string_view> text;
        float want;
    } cases[] = {{"2", 0.95f}, {"inf", 0.28f}, {"nan", 0.28f}, {"abc", 0.28f}, {std::nullopt, 0.28f}, {" 0.5 ", 0.5f},
                 {"0", 0.05f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(tuning_value(c.text, 0.28f, 0.05f, 0.95f), c.want);
}

TEST(CloudShadow, DriftEasesSpeedsUpWhileTimeRunsAndFreezesOnJumps) {
    const Tuning t;
    Drift d;
    advance(d, t, 10, 5);
    EXPECT_EQ(d.offset, (std::array<double, 2>{0, 0}));
    // Settled at 30 cells a minute: half a cell a second along (0.8, 0.6).
    for (int i = 1; i <= 60; ++i) advance(d, t, 10 + i / 60.0, 5);
    EXPECT_NEAR(std::hypot(d.offset[0], d.offset[1]), 0.5, 1e-6);
    // Game time running: three times as fast once eased.
    for (int i = 61; i <= 120; ++i) advance(d, t, 10 + i / 60.0, 5 + i * 0.01);
    const auto before = d.offset;
    advance(d, t, 12.0 + 1 / 60.0, 5 + 1.22);
    EXPECT_NEAR(std::hypot(d.offset[0] - before[0], d.offset[1] - before[1]), 1.5 / 60, 1e-4);
    // A two-second frame moves at most a tenth of a second.
    const auto at = d.offset;
    advance(d, t, 14.0 + 1 / 60.0, 5 + 1.22);
    EXPECT_LE(std::hypot(d.offset[0] - at[0], d.offset[1] - at[1]), 0.1 * 90 / 60 + 1e-9);
    // A clock set back, or a jump of more than 12 game hours: no move.
    const auto still = d.offset;
    advance(d, t, 14.5, 1);
    advance(d, t, 15.0, 30);
    advance(d, t, 14.0, 30);
    EXPECT_EQ(d.offset, still);
}

TEST(CloudShadow, TheThresholdLeavesTheCoverAboveIt) {
    const auto noise = mist::bake_noise();
    const float th = threshold_of(noise, 0.28f);
    std::vector<float> d;
    for (size_t i = 0; i + 1 < noise.size(); i += 16) d.push_back(0.65f * noise[i] / 255 + 0.35f * noise[i + 1] / 255);
    std::sort(d.begin(), d.end());
    EXPECT_EQ(th, d[size_t((1 - 0.28) * double(d.size()))]);
    EXPECT_EQ(threshold_of({}, 0.28f), 0.5f);
    EXPECT_FLOAT_EQ(strength_of(12), 1);
    EXPECT_FLOAT_EQ(strength_of(0), 0);
}

TEST(CloudShadow, ThePassKeepsToTheMapsBoxOnScreen) {
    ON = true;
    Draw d;
    d.map_size = {64, 48};
    d.screen = {0, 0, 1280, 800};
    d.row_height = 1;
    d.strength = 1;
    const struct {
        std::array<float, 9> hom;  // screen to ground
        size_t quads;
        std::optional<shell::IRect> scissor;
    } cases[] = {
        // 10 px a cell from (100, 50): the map's 640 x 480 box, a pixel wider.
        {{0.1f, 0, -10, 0, 0.1f, -5, 0, 0, 1}, 1, shell::IRect{94, 44, 642, 482}},
        // 20 px a cell: past the screen's edges, clipped to them.
        {{0.05f, 0, 0, 0, 0.05f, 0, 0, 0, 1}, 1, shell::IRect{0, 0, 1271, 800}},
        // The map wholly off the screen: nothing.
        {{0.1f, 0, 200, 0, 0.1f, 0, 0, 0, 1}, 0, std::nullopt},
        // Unmappable corners: the whole screen, unclipped.
        {{}, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        shell::RecordingGpu gpu;
        d.hom = c.hom;
        cloud_shadow::draw(gpu, d);
        ASSERT_EQ(gpu.quads().size(), c.quads);
        if (c.quads) {
            EXPECT_EQ(gpu.quads()[0].scissor, c.scissor);
        }
        EXPECT_FALSE(gpu.scissor());
    }
    ON = false;
    DRIFT.slot() = Drift();
}

}  // namespace
}  // namespace ui::cloud_shadow
