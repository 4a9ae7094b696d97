// A standing picture's corners on the screen against the one corner at a
// time they stand for: the matrix times (x, y, 0, 1) summed from zero, then
// each divided by its own w, bit for bit; a corner at or behind the eye
// gives none.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "ui/map/world_view/standing.hpp"

namespace {

using namespace ui::world_view;
using ui::shell::Mat4;

std::optional<std::array<Vec2, 4>> one_by_one(const Mat4& m, ui::shell::Rect area, ui::shell::Rect p) {
    std::array<Vec2, 4> out{};
    const float xs[4] = {p.x, p.x + p.w, p.x + p.w, p.x}, ys[4] = {p.y, p.y, p.y + p.h, p.y + p.h};
    for (int i = 0; i < 4; ++i) {
        const float in[4] = {xs[i], ys[i], 0, 1};
        float v[4];
        for (int r = 0; r < 4; ++r) {
            v[r] = 0;
            for (int k = 0; k < 4; ++k) v[r] += m.m[k * 4 + r] * in[k];
        }
        if (!(v[3] > 0)) return std::nullopt;
        out[size_t(i)] = {area.x + area.w * (v[0] / v[3] + 1) / 2, area.y + area.h * (1 - v[1] / v[3]) / 2};
    }
    return out;
}

TEST(StandingCorners, FourAtOnceAreTheCornersOneByOneBitForBit) {
    const ui::shell::Rect area{3, 7, 1280, 800};
    uint32_t seed = 1;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(int32_t(seed >> 8) % 20001 - 10000) / 977;
    };
    int behind = 0;
    for (int n = 0; n < 2000; ++n) {
        Mat4 m;
        for (float& e : m.m) e = next();
        if (n % 4 == 0) m.m[8] = -0.0f;
        m.m[15] = n % 3 ? 40 + next() : next();
        const ui::shell::Rect p{next() * 30, next() * 30, n % 7 ? 64.0f : 0.0f, 48};
        const auto got = picture_quad_under(m, area, p), want = one_by_one(m, area, p);
        ASSERT_EQ(got.has_value(), want.has_value()) << n;
        if (!want) {
            ++behind;
            continue;
        }
        for (size_t i = 0; i < 4; ++i) {
            ASSERT_EQ(std::bit_cast<uint32_t>((*got)[i].x), std::bit_cast<uint32_t>((*want)[i].x))
                << n << " corner " << i;
            ASSERT_EQ(std::bit_cast<uint32_t>((*got)[i].y), std::bit_cast<uint32_t>((*want)[i].y))
                << n << " corner " << i;
        }
    }
    EXPECT_GT(behind, 100) << "corners behind the eye were tried";
    EXPECT_LT(behind, 1900) << "corners in front were tried";
}

}  // namespace
