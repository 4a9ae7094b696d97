#include "ui/kit/layers/view25/screen.hpp"

#include <cmath>
#include <utility>

#include "ui/kit/base/memo/trig.hpp"
#include "ui/shell/mat4_ops.hpp"

namespace ui::view25 {

std::optional<Vec2> north_on_screen(const TiltCamera& cam, Rect vp) {
    Vec2 probe = cam.target;
    if (cam.fixed_eye) {
        const auto [sy, cy] = memo::sin_cos_degrees(cam.yaw);
        probe = {cam.target.x - 3 * sy, cam.target.y - 3 * cy};
    }
    const Mat4 m = cam.view_proj(vp);
    const shell::Vec4 a = m * shell::Vec4{probe.x, 0, probe.y, 1};
    const shell::Vec4 b = m * shell::Vec4{probe.x, 0, probe.y - 1, 1};
    if (!(a.w > 0) || !(b.w > 0)) return std::nullopt;
    auto screen = [&](const shell::Vec4& c) {
        return Vec2{vp.x + vp.w * (c.x / c.w + 1) / 2, vp.y + vp.h * (1 - c.y / c.w) / 2};
    };
    const Vec2 sa = screen(a), sb = screen(b);
    const float dx = sb.x - sa.x, dy = sb.y - sa.y, l = std::sqrt(dx * dx + dy * dy);
    if (!(l > 0) || !std::isfinite(l)) return Vec2{0, 0};
    return Vec2{dx / l, dy / l};
}

std::optional<std::array<float, 9>> ground_homography(const TiltCamera& cam, Rect vp) {
    const Vec2 corners[4] = {{vp.x, vp.y}, {vp.x + vp.w, vp.y}, {vp.x + vp.w, vp.y + vp.h}, {vp.x, vp.y + vp.h}};
    double a[8][9];
    for (int i = 0; i < 4; ++i) {
        const auto g = cam.pick(vp, corners[i].x, corners[i].y);
        if (!g) return std::nullopt;
        const double u = corners[i].x, v = corners[i].y, X = g->x, Y = g->y;
        const double r0[9] = {u, v, 1, 0, 0, 0, -X * u, -X * v, X};
        const double r1[9] = {0, 0, 0, u, v, 1, -Y * u, -Y * v, Y};
        for (int k = 0; k < 9; ++k) a[2 * i][k] = r0[k], a[2 * i + 1][k] = r1[k];
    }
    for (int col = 0; col < 8; ++col) {
        int pivot = col;
        for (int r = col; r < 8; ++r)
            if (std::fabs(a[r][col]) >= std::fabs(a[pivot][col])) pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-12) return std::nullopt;
        if (pivot != col)
            for (int k = 0; k < 9; ++k) std::swap(a[pivot][k], a[col][k]);
        for (int r = 0; r < 8; ++r) {
            if (r == col) continue;
            const double f = a[r][col] / a[col][col];
            if (f == 0) continue;
            for (int k = col; k < 9; ++k) a[r][k] -= f * a[col][k];
        }
    }
    std::array<float, 9> h{};
    for (int i = 0; i < 8; ++i) h[size_t(i)] = float(a[i][8] / a[i][i]);
    h[8] = 1;
    return h;
}

Billboards Billboards::of(float ppu, float lean, float yaw, float scale) {
    Billboards b;
    b.ppu = ppu;
    b.k = scale / ppu;
    b.grow = 1 / scale - 1;
    const auto [sa, ca] = memo::sin_cos_degrees(lean);
    const auto [sb, cb] = memo::sin_cos_degrees(yaw);
    b.sa = sa, b.ca = ca, b.sb = sb, b.cb = cb;
    const float k = b.k;
    b.m1.m = {k * cb, 0, -k * sb, 0, k * sb * sa, -k * ca, k * cb * sa, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return b;
}

std::pair<Mat4, Mat4> Billboards::parts(Vec3 f, Vec2 foot, Vec2 centre) const {
    Mat4 m1 = this->m1;
    m1.m[12] = f.x - k * (foot.x * cb + foot.y * sb * sa);
    m1.m[13] = f.y + k * foot.y * ca;
    m1.m[14] = f.z + k * (foot.x * sb - foot.y * cb * sa);
    Mat4 m2;
    m2.m[12] = (centre.x - foot.x) * grow;
    m2.m[13] = (centre.y - foot.y) * grow;
    return {m1, m2};
}

Mat4 Billboards::at(Vec3 f, Vec2 foot, Vec2 centre) const {
    const auto [m1, m2] = parts(f, foot, centre);
    return mat_mat(m1, m2);
}

Mat4 Billboards::next(Vec3 f, Vec2 foot, Vec2 centre) {
    const auto [m1, m2] = parts(f, foot, centre);
    // The first three columns of the product take the foot's column only
    // times the zeros of the second matrix: while it is finite they are
    // those of the last product, bit for bit.
    const bool finite = std::isfinite(m1.m[12]) && std::isfinite(m1.m[13]) && std::isfinite(m1.m[14]);
    if (!finite || !made) {
        last = mat_mat(m1, m2);
        made = finite;
        return last;
    }
    shell::mat_mat_last_column(m1, m2, last);
    return last;
}

Vec3 Billboards::foot_at(Vec2 origin, Vec2 foot) const {
    return {(origin.x + foot.x) / ppu, 0, (origin.y + foot.y) / ppu};
}

}  // namespace ui::view25
