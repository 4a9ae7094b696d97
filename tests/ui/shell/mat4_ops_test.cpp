// The CPU's matrix products against the plain sums they stand for: each
// entry summed from zero, term by term in the order of the columns, bit for
// bit (the batcher's moved vertices and the standing pictures' corners rely
// on those bits), over signed zeros, mixed magnitudes and an infinity.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ui/shell/mat4_ops.hpp"

namespace ui::shell {
namespace {

Mat4 sample(uint32_t seed) {
    const float values[] = {-0.0f, 0.0f, 1.0f, -1.0f, 0.1f, -3.7e-8f, 2.5e7f, 1.0f / 3, -7.25f, 1e-30f, 65504.0f};
    Mat4 m;
    for (size_t i = 0; i < 16; ++i) {
        seed = seed * 1664525u + 1013904223u;
        m.m[i] = values[(seed >> 16) % std::size(values)] * (1 + float((seed >> 8) & 0xff) / 256);
    }
    return m;
}

float plain_entry(const Mat4& a, const float (&col)[4], int r) {
    float s = 0;
    for (int k = 0; k < 4; ++k) s += a.m[k * 4 + r] * col[k];
    return s;
}

bool same_bits(float x, float y) { return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(y); }

TEST(Mat4Ops, ProductsSumAsThePlainLoopsBitForBit) {
    for (uint32_t seed = 0; seed < 400; ++seed) {
        const Mat4 a = sample(seed), o = sample(seed * 7 + 3);
        const Mat4 p = mat_mat(a, o);
        Mat4 last = sample(seed + 11);
        mat_mat_last_column(a, o, last);
        const Vec4 v = mat_vec(a, {o.m[0], o.m[5], seed % 3 ? o.m[10] : -0.0f, seed % 5 ? 1.0f : o.m[15]});
        const float vin[4] = {o.m[0], o.m[5], seed % 3 ? o.m[10] : -0.0f, seed % 5 ? 1.0f : o.m[15]};
        const float vout[4] = {v.x, v.y, v.z, v.w};
        for (int r = 0; r < 4; ++r) {
            ASSERT_TRUE(same_bits(vout[r], plain_entry(a, vin, r))) << "mat_vec, seed " << seed << " row " << r;
            for (int c = 0; c < 4; ++c) {
                const float col[4] = {o.m[c * 4], o.m[c * 4 + 1], o.m[c * 4 + 2], o.m[c * 4 + 3]};
                ASSERT_TRUE(same_bits(p.m[c * 4 + r], plain_entry(a, col, r))) << "seed " << seed << " at " << c << r;
            }
            ASSERT_TRUE(same_bits(last.m[12 + r], p.m[12 + r])) << "last column, seed " << seed << " row " << r;
        }
    }
    // -0 + 0 is +0: a sum from zero never keeps a lone negative zero.
    Mat4 z;
    z.m.fill(-0.0f);
    EXPECT_TRUE(same_bits(mat_vec(z, {1, 1, 1, 1}).x, 0.0f));
    z.m[0] = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(std::isnan(mat_vec(z, {0, 1, 1, 1}).x)) << "infinity times zero is not dropped";
}

}  // namespace
}  // namespace ui::shell
