// The gamepad mapper.
#include "ui/kit/input/gamepad/gamepad.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace ui::gamepad {
namespace {

using mapped::Mapped;
using mapped::Point;
constexpr float W = 1280, H = 768, DT = 0.1f;

shell::Pad buttons(uint16_t b) {
    shell::Pad p;
    p.buttons = b;
    return p;
}

TEST(Gamepad, ThreeButtonsAreEscapeEnterAndSpaceWithEdges) {
    Mapper m;
    Mapped r = m.step(buttons(1 << 6 | 1 << 3), false, DT, {}, W, H);
    ASSERT_EQ(r.keys.size(), 2u);
    EXPECT_EQ(r.keys[0], (mapped::MappedKey{0xFF1B, true, true, false}));
    EXPECT_EQ(r.keys[1], (mapped::MappedKey{0x0020, true, true, false}));
    r = m.step(buttons(1 << 6 | 1 << 2), false, DT, {}, W, H);
    ASSERT_EQ(r.keys.size(), 3u);
    EXPECT_EQ(r.keys[0], (mapped::MappedKey{0xFF1B, false, true, false}));
    EXPECT_EQ(r.keys[1], (mapped::MappedKey{0xFF0D, true, true, false}));
    EXPECT_EQ(r.keys[2], (mapped::MappedKey{0x0020, false, false, true}));
    r = m.step(buttons(0), false, DT, {}, W, H);
    EXPECT_EQ(r.keys.size(), 2u);
    EXPECT_TRUE(m.step(buttons(0), false, DT, {}, W, H).keys.empty());
}

TEST(Gamepad, TheStickHasADeadZoneAndSpeedsUpOverTime) {
    shell::Pad stick;
    stick.left_x = 0.19f;
    Mapper m;
    EXPECT_FALSE(m.step(stick, false, DT, {100, 100}, W, H).pointer);
    // Full tilt right: at 0.1 s the speed is 260 + 1040 x (0.1 / 0.7) units of a
    // 768-tall screen per second.
    stick.left_x = 1;
    Mapped r = m.step(stick, false, DT, {100, 100}, W, H);
    ASSERT_TRUE(r.pointer);
    EXPECT_NEAR(r.pointer->x, 100 + (260 + 1040 * (0.1 / 0.7)) * 0.1, 1e-3);
    EXPECT_EQ(r.pointer->y, 100);
    // After 0.7 s it stays at 1300 per second.
    for (int i = 0; i < 7; ++i) r = m.step(stick, false, DT, {100, 100}, W, H);
    EXPECT_NEAR(r.pointer->x, 100 + 1300 * 0.1, 1e-3);
    // Letting go restarts the acceleration.
    m.step(shell::Pad{}, false, DT, {100, 100}, W, H);
    EXPECT_NEAR(m.step(stick, false, DT, {100, 100}, W, H).pointer->x, 100 + (260 + 1040 / 7.0) * 0.1, 1e-3);
    // Half tilt: rescaled (0.5 - 0.2) / 0.8 and squared.
    Mapper half;
    stick.left_x = 0.5f;
    const float s = 0.375f * 0.375f;
    EXPECT_NEAR(half.step(stick, false, DT, {100, 100}, W, H).pointer->x, 100 + s * (260 + 1040 / 7.0) * 0.1, 1e-3);
}

TEST(Gamepad, TheDPadWinsOverTheStickAndThePointerStaysOnScreen) {
    shell::Pad p = buttons(1 << 9 | 1 << 7);  // left and up
    p.left_x = 1;
    Mapper m;
    const Mapped r = m.step(p, false, DT, {100, 100}, W, H);
    const float d = (260 + 1040 / 7.0f) * 0.1f / std::sqrt(2.0f);
    EXPECT_NEAR(r.pointer->x, 100 - d, 1e-3);
    EXPECT_NEAR(r.pointer->y, 100 - d, 1e-3);
    EXPECT_EQ(*m.step(p, false, DT, {1, 1}, W, H).pointer, (Point{0, 0}));
}

TEST(Gamepad, AHeldScrollButtonStepsAtOnceAtPointFourThenTenPerSecond) {
    Mapper m;
    float wheel = 0;
    std::vector<float> at;
    for (int i = 0; i < 10; ++i) {  // 1 s in steps of 0.1 s
        const Mapped r = m.step(buttons(1 << 4), false, DT, {}, W, H);
        wheel += r.wheel;
        at.push_back(wheel);
    }
    // Press: 1; 0.4 s: 2; then one per 0.1 s up to 0.9 s: 7.
    EXPECT_EQ(at.front(), 1);
    EXPECT_EQ(at[3], 1);
    EXPECT_EQ(at[4], 2);
    EXPECT_EQ(at.back(), 7);
    EXPECT_EQ(m.step(buttons(1 << 5), false, DT, {}, W, H).wheel, -1);
}

TEST(Gamepad, TheRightStickScrollsTenStepsASecondOrContinuously) {
    shell::Pad p;
    p.right_y = -1;
    Mapper m;
    float wheel = 0;
    for (int i = 0; i < 10; ++i) wheel += m.step(p, false, DT, {}, W, H).wheel;
    EXPECT_NEAR(wheel, 10, 1);
    Mapper smooth;
    const Mapped r = smooth.step(p, true, DT, {}, W, H);
    EXPECT_EQ(r.wheel, 0);
    EXPECT_EQ(r.scroll, (Point{0, -1}));
}

TEST(Gamepad, BadValuesAndAZeroScreenMapToNothingHarmful) {
    shell::Pad p;
    p.left_x = NAN;
    p.left_y = 10;
    p.right_y = -INFINITY;
    Mapper m;
    const Mapped r = m.step(p, false, NAN, {NAN, 5}, W, H);
    if (r.pointer) {
        EXPECT_FALSE(std::isnan(r.pointer->x));
        EXPECT_FALSE(std::isnan(r.pointer->y));
    }
    EXPECT_FALSE(std::isnan(r.wheel));
    EXPECT_TRUE(Mapper().step(buttons(1 << 6), false, DT, {}, 0, 0).keys.empty());
}

}  // namespace
}  // namespace ui::gamepad
