// The matrix products for the few hot loops that move or project vertices
// one at a time (the batcher's CPU models, the standing pictures): inlined
// there, the same sums in the same order as Mat4's operators, which call
// them.
#pragma once

#include <cstring>

#include "ui/shell/geometry.hpp"

namespace ui::shell {

// Four floats side by side: a lane's sums are the scalar sums, in the same
// order, so the bits match while the rows go together.
using F4 = float __attribute__((vector_size(16)));

[[gnu::always_inline]] inline F4 column(const Mat4& a, size_t c) {
    F4 v;
    std::memcpy(&v, &a.m[c * 4], sizeof v);
    return v;
}

// a * (x, y, z, w) as four lanes, one a row: each row summed from zero,
// column by column, the order every caller's bits rely on.
[[gnu::always_inline]] inline F4 mat_vec_lanes(const Mat4& a, float x, float y, float z, float w) {
    F4 s = F4{} + column(a, 0) * x;
    s += column(a, 1) * y;
    s += column(a, 2) * z;
    s += column(a, 3) * w;
    return s;
}

[[gnu::always_inline]] inline Vec4 mat_vec(const Mat4& a, const Vec4& v) {
    const F4 s = mat_vec_lanes(a, v.x, v.y, v.z, v.w);
    return {s[0], s[1], s[2], s[3]};
}

// Column c of a * o.
[[gnu::always_inline]] inline void mat_mat_column(const Mat4& a, const Mat4& o, Mat4& res, size_t c) {
    const F4 s = mat_vec_lanes(a, o.m[c * 4], o.m[c * 4 + 1], o.m[c * 4 + 2], o.m[c * 4 + 3]);
    std::memcpy(&res.m[c * 4], &s, sizeof s);
}

[[gnu::always_inline]] inline Mat4 mat_mat(const Mat4& a, const Mat4& o) {
    Mat4 res;
    for (size_t c = 0; c < 4; ++c) mat_mat_column(a, o, res, c);
    return res;
}

// The last column of a * o into res, summed as mat_mat sums it: a run of
// products whose second matrices differ only there keeps the rest.
[[gnu::always_inline]] inline void mat_mat_last_column(const Mat4& a, const Mat4& o, Mat4& res) {
    mat_mat_column(a, o, res, 3);
}

}  // namespace ui::shell
