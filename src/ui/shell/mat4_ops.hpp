// The matrix products for the few hot loops that move or project vertices
// one at a time (the batcher's CPU models, the standing pictures): inlined
// there, the same sums in the same order as Mat4's operators, which call
// them.
#pragma once

#include "ui/shell/geometry.hpp"

namespace ui::shell {

// Each row summed from zero, column by column: the order every caller's bits
// rely on. One register a row: the loop over a stack array stalled on its
// own stores.
[[gnu::always_inline]] inline Vec4 mat_vec(const Mat4& a, const Vec4& v) {
    const float in[4] = {v.x, v.y, v.z, v.w};
    float x = 0, y = 0, z = 0, w = 0;
    for (size_t c = 0; c < 4; ++c) {
        const float k = in[c];
        x += a.m[c * 4] * k;
        y += a.m[c * 4 + 1] * k;
        z += a.m[c * 4 + 2] * k;
        w += a.m[c * 4 + 3] * k;
    }
    return {x, y, z, w};
}

[[gnu::always_inline]] inline Mat4 mat_mat(const Mat4& a, const Mat4& o) {
    Mat4 res;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + r] * o.m[c * 4 + k];
            res.m[c * 4 + r] = s;
        }
    return res;
}

// The last column of a * o into res, summed as mat_mat sums it: a run of
// products whose second matrices differ only there keeps the rest.
[[gnu::always_inline]] inline void mat_mat_last_column(const Mat4& a, const Mat4& o, Mat4& res) {
    for (int r = 0; r < 4; ++r) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a.m[k * 4 + r] * o.m[12 + k];
        res.m[12 + r] = s;
    }
}

}  // namespace ui::shell
