#include "core/trailer/sample.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<trailer::Keyframe> keys_of(std::string_view lines) {
    auto shot = trailer::parse("map M\n" + std::string(lines));
    EXPECT_TRUE(shot.ok()) << (shot.ok() ? "" : shot.error()[0]);
    return shot.ok() ? shot->keys : std::vector<trailer::Keyframe>{};
}

std::optional<float> value_at(std::string_view lines, std::string_view key, double t) {
    trailer::Keyframe probe;
    const auto values = trailer::sample_values(keys_of(lines), t);
    // The sampled values keep the keyframe order.
    const size_t at = static_cast<size_t>(&trailer::slot(probe, key) - probe.values.data());
    return values[at];
}

TEST(ShotSampling, CameraValuesHoldAtTheEndsAndEaseBetween) {
    struct Case {
        const char* lines;
        const char* key;
        double t;
        std::optional<float> want;
    } cases[] = {
        {"at 5 pitch=30", "pitch", 0, 30},
        {"at 5 pitch=30", "pitch", 9, 30},
        {"at 5 pitch=30", "fov", 5, std::nullopt},
        {"at 0 pitch=10\nat 4 pitch=50", "pitch", 2, 30},
        {"at 0 pitch=10\nat 4 pitch=50", "pitch", 1, 12.5f},  // s 0.25 eased 0.0625
        {"at 0 pitch=10\nat 4 pitch=50 ease=linear", "pitch", 1, 20},
        {"at 0 pitch=10\nat 4 pitch=50 ease=in", "pitch", 2, 15},   // 0.5³
        {"at 0 pitch=10\nat 4 pitch=50 ease=out", "pitch", 2, 45},  // 1 − 0.5³
        {"at 0 pitch=10\nat 4 pitch=50", "pitch", std::nan(""), std::nullopt},
        {"at 0 pitch=10\nat 4 fov=50", "fov", 0, 50},              // set only in the second keyframe
        {"at 0 yaw=350\nat 2 yaw=10 ease=linear", "yaw", 1, 360},  // the short way round
        {"at 0 yaw=10\nat 2 yaw=350 ease=linear", "yaw", 1, 0},
        {"at 0 yaw=0\nat 2 yaw=540 ease=linear", "yaw", 1, 90},
    };
    for (const auto& c : cases) EXPECT_EQ(value_at(c.lines, c.key, c.t), c.want) << c.lines << " at " << c.t;
}

TEST(ShotSampling, TargetsBlendWithTheLaterKeyframesEase) {
    auto keys = keys_of("at 0 target=hero\nat 1 pitch=5\nat 3 target=10,10 ease=out");
    auto mid = trailer::sample_target(keys, 1.5);
    ASSERT_TRUE(mid);
    EXPECT_EQ(mid->from, trailer::Target{trailer::target::Hero{}});
    EXPECT_EQ(mid->to, trailer::Target{(trailer::target::Cell{10, 10})});
    EXPECT_FLOAT_EQ(mid->weight, 0.875f);
    auto after = trailer::sample_target(keys, 7);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->from, after->to);
    EXPECT_EQ(after->weight, 0);
    EXPECT_FALSE(trailer::sample_target(keys_of("at 1 pitch=5"), 0));
}

TEST(ShotSampling, HoursEaseWithoutWrapping) {
    const std::vector<trailer::HourLine> hours = {{0, 22}, {10, 2}, {20, 4}};
    EXPECT_EQ(trailer::sample_hour(hours, 5), 12.0);
    EXPECT_EQ(trailer::sample_hour(hours, -1), 22.0);
    EXPECT_EQ(trailer::sample_hour(hours, 10), 2.0);
    EXPECT_EQ(trailer::sample_hour(hours, 15), 3.0);
    EXPECT_EQ(trailer::sample_hour(hours, 99), 4.0);
    EXPECT_EQ(trailer::sample_hour({}, 5), std::nullopt);
}

}  // namespace
