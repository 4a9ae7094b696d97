#include "qm/gfx/lit.hpp"

#include <algorithm>
#include <cmath>

#include "qm/gfx/bmp.hpp"

namespace qm::gfx {

const LitBasis& lit_basis() {
    static const LitBasis t = [] {
        LitBasis b{};
        for (int x = 0; x < 8; ++x) b[0][x] = std::sqrt(0.125);
        for (int u = 1; u < 8; ++u)
            for (int x = 0; x < 8; ++x) {
                int k = (2 * x + 1) * u;
                b[u][x] = 0.5 * std::cos((double(k) * M_PI) * 0.0625);
            }
        return b;
    }();
    return t;
}

QmResult<std::pair<std::vector<double>, uint64_t>> lit_plane(Bytes b, uint64_t p, uint32_t wp, uint32_t hp,
                                                            const LitBasis& t) {
    const uint64_t bw = wp / 8, m = bw * (hp / 8);
    if (p + 128 + 64 * m > b.size()) return base::err(QmError::truncated("LIT plane", p));
    const uint8_t* q = b.data() + p;
    const uint8_t* r = q + 64;
    for (int i = 0; i < 64; ++i)
        if (r[i] > 63) return base::err(QmError::bad_data("LIT coefficient rank", p + 64 + i));
    const uint8_t* coef = q + 128;

    std::vector<double> plane(uint64_t(wp) * hp, 0.0);
    struct Term {
        int u, v;
        double c;
    };
    Term list[64];
    for (uint64_t f = 0; f < m; ++f) {
        int n = 0;
        for (int i = 0; i < 64; ++i) {
            int8_t s = int8_t(coef[uint64_t(r[i]) * m + f]);
            if (s != 0 && q[i] != 0) list[n++] = {i / 8, i % 8, double(s) * double(q[i])};
        }
        if (n == 0) continue;
        double* out = plane.data() + (f / bw) * 8 * uint64_t(wp) + (f % bw) * 8;
        // Coefficients outer, pixels inner: every pixel still sums in list order.
        for (int k = 0; k < n; ++k) {
            const Term& e = list[k];
            const double* tv = t[e.v].data();
            for (int y = 0; y < 8; ++y) {
                double a = t[e.u][y] * e.c;
                double* row = out + y * uint64_t(wp);
                for (int x = 0; x < 8; ++x) row[x] += a * tv[x];
            }
        }
    }
    return std::pair{std::move(plane), p + 128 + 64 * m};
}

namespace {

inline uint8_t clamp_byte(double v) {
    double r = std::nearbyint(v);
    return uint8_t(r < 0 ? 0 : r > 255 ? 255 : r);
}

// The value of a plane as a byte: eighths rounded, then halves up.
inline uint8_t plane_byte(double v) {
    double e = std::max(std::nearbyint(8 * v), 0.0);
    if (e >= 2048) return 255;
    return uint8_t(std::min((int64_t(e) + 4) / 8, int64_t(255)));
}

std::vector<uint8_t> to_bytes(const std::vector<double>& plane) {
    std::vector<uint8_t> out(plane.size());
    for (size_t i = 0; i < plane.size(); ++i) out[i] = plane_byte(plane[i]);
    return out;
}

// Softens the 8x8 block edges of a chroma plane.
void filter_edges(std::vector<uint8_t>& c, uint64_t w, uint64_t h) {
    auto soften = [](uint8_t& a, uint8_t& b) {
        int d = int(a) - int(b);
        int q = d / 4;
        a = uint8_t(a - q);
        b = uint8_t(b + q);
    };
    if (h >= 9)
        for (uint64_t k = 0; 8 * k + 8 < h; ++k)
            for (uint64_t x = 0; x < w; ++x) soften(c[(8 * k + 7) * w + x], c[(8 * k + 8) * w + x]);
    if (w >= 9)
        for (uint64_t k = 0; 8 * k + 8 < w; ++k)
            for (uint64_t y = 0; y < h; ++y) soften(c[y * w + 8 * k + 7], c[y * w + 8 * k + 8]);
}

// Doubles a chroma plane to w x h and smooths it 1-2-1 each way.
std::vector<uint8_t> enlarge(const std::vector<uint8_t>& c, uint64_t w, uint64_t h) {
    const uint64_t cw = w / 2;
    std::vector<uint8_t> big(w * h), tmp(w * h);
    for (uint64_t y = 0; y < h; ++y)
        for (uint64_t x = 0; x < w; ++x) big[y * w + x] = c[(y / 2) * cw + x / 2];
    tmp = big;
    if (w > 2)
        for (uint64_t y = 0; y < h; ++y)
            for (uint64_t x = 1; x + 1 < w; ++x) {
                const uint8_t* r = big.data() + y * w;
                tmp[y * w + x] = uint8_t((r[x - 1] + 2 * r[x] + r[x + 1]) / 4);
            }
    big = tmp;
    if (h > 2)
        for (uint64_t y = 1; y + 1 < h; ++y)
            for (uint64_t x = 0; x < w; ++x)
                big[y * w + x] = uint8_t((tmp[(y - 1) * w + x] + 2 * tmp[y * w + x] + tmp[(y + 1) * w + x]) / 4);
    return big;
}

Image raw_body(Bytes b, uint32_t w, uint32_t h) {
    Image im = blank(w, h);
    uint64_t n = uint64_t(w) * h;
    const uint8_t* in = b.data() + 16;
    uint8_t* o = im.rgba.data();
    for (uint64_t i = 0; i < n; ++i, in += 3, o += 4) {
        float y = in[0], cb = float(in[1]) - 128.0f, cr = float(in[2]) - 128.0f;
        auto to_byte = [](float v) {
            float r = std::nearbyint(v);
            return uint8_t(r < 0 ? 0 : r > 255 ? 255 : r);
        };
        o[0] = to_byte(y + 1.402f * cr);
        o[1] = to_byte(y - 0.344136f * cb - 0.714136f * cr);
        o[2] = to_byte(y + 1.772f * cb);
        o[3] = 255;
    }
    return im;
}

}  // namespace

QmResult<Image> decode_lit(Bytes b) {
    const uint64_t len = b.size();
    if (len < 2) return base::err(QmError::bad_magic("LIT image"));
    if (b[0] == 'B' && b[1] == 'M') return decode_bmp(b);
    if (len < 4 || b[0] != 'L' || b[1] != 'I' || b[2] != 'T' || b[3] != 0)
        return base::err(QmError::bad_magic("LIT image"));
    if (len < 16) return base::err(QmError::truncated("LIT header", 0));
    uint32_t w = le32(b, 4), h = le32(b, 8), flags = le32(b, 12);
    if (w < 1 || w > 16384 || h < 1 || h > 16384) return base::err(QmError::bad_data("LIT size", 4));

    if (flags & 4) {
        if (len < 3ull * w * h + 16) return base::err(QmError::truncated("LIT raw pixels", 16));
        return raw_body(b, w, h);
    }

    const bool halved = flags & 2;
    const uint32_t s = halved ? 16 : 8;
    const uint32_t pw = (w + s - 1) / s * s, ph = (h + s - 1) / s * s;
    const uint32_t cw = halved ? pw / 2 : pw, ch = halved ? ph / 2 : ph;
    const LitBasis& t = lit_basis();

    auto y = lit_plane(b, 16, pw, ph, t);
    if (!y) return base::err(y.error());
    auto cb = lit_plane(b, y->second, cw, ch, t);
    if (!cb) return base::err(cb.error());
    auto cr = lit_plane(b, cb->second, cw, ch, t);
    if (!cr) return base::err(cr.error());
    uint64_t end = cr->second;
    std::vector<double> alpha;
    if (flags & 8) {
        auto a = lit_plane(b, end, pw, ph, t);
        if (!a) return base::err(a.error());
        end = a->second;
        alpha = std::move(a->first);
    }
    if (end != len) return base::err(QmError::trailing_bytes(end, len - end));

    std::vector<uint8_t> yb = to_bytes(y->first);
    std::vector<uint8_t> cbb = to_bytes(cb->first), crb = to_bytes(cr->first);
    y->first = {};
    filter_edges(cbb, cw, ch);
    filter_edges(crb, cw, ch);
    if (halved) {
        cbb = enlarge(cbb, pw, ph);
        crb = enlarge(crb, pw, ph);
    }

    Image im = blank(w, h);
    uint8_t* o = im.rgba.data();
    for (uint64_t py = 0; py < h; ++py)
        for (uint64_t px = 0; px < w; ++px, o += 4) {
            uint64_t i = py * pw + px;
            double yy = yb[i], u = double(cbb[i]) - 128, v = double(crb[i]) - 128;
            o[0] = clamp_byte(yy + 1.402 * v);
            o[1] = clamp_byte(yy + (-0.344136) * u + (-0.714136) * v);
            o[2] = clamp_byte(yy + 1.772 * u);
            o[3] = alpha.empty() ? 255 : plane_byte(alpha[i]);
        }
    return im;
}

}  // namespace qm::gfx
