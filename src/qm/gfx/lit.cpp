#include "qm/gfx/lit.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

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

namespace {

// rint without a library call: adding and taking away 1.5 x 2^52 rounds to
// the nearest integer, halves to even, for |v| below 2^51, which every value
// of this format is (coefficients are bytes times bytes).
inline double rint_small(double v) {
    constexpr double k = 0x1.8p52;
    double keep = v + k;  // strict IEEE order: never folded away
    return keep - k;
}

inline float rintf_small(float v) {
    constexpr float k = 0x1.8p23f;
    float keep = v + k;
    return keep - k;
}

inline uint8_t clamp_byte(double v) {
    double r = rint_small(v);
    r = r < 0 ? 0 : r;
    r = r > 255 ? 255 : r;
    return uint8_t(int(r));
}

// The value of a plane as a byte: eighths rounded, then halves up.
inline uint8_t plane_byte(double v) {
    double e = rint_small(8 * v);
    e = e < 0 ? 0 : e;
    e = e > 4096 ? 4096 : e;
    int b = (int(e) + 4) >> 3;
    return uint8_t(b > 255 ? 255 : b);
}

struct Plane {
    std::unique_ptr<double[]> values;  // every element written
    uint64_t next;
};

QmResult<Plane> decode_plane(Bytes b, uint64_t p, uint32_t wp, uint32_t hp, const LitBasis& t) {
    const uint64_t bw = wp / 8, m = bw * (hp / 8);
    if (p + 128 + 64 * m > b.size()) return base::err(QmError::truncated("LIT plane", p));
    const uint8_t* q = b.data() + p;
    const uint8_t* r = q + 64;
    for (int i = 0; i < 64; ++i)
        if (r[i] > 63) return base::err(QmError::bad_data("LIT coefficient rank", p + 64 + i));
    const uint8_t* coef = q + 128;

    std::unique_ptr<double[]> plane(new double[uint64_t(wp) * hp]);
    // Rows of the basis as vectors: element-wise products and sums are the
    // same IEEE operations as the scalar ones, so every pixel still sums its
    // terms (T[u][y] x c) x T[v][x] in list order, starting from 0.
    // (Pairs: the native width of every target, so nothing goes through memory.)
    typedef double v2d __attribute__((vector_size(16)));
    v2d tv[8][4];
    for (int v = 0; v < 8; ++v)
        for (int h = 0; h < 4; ++h) tv[v][h] = v2d{t[v][2 * h], t[v][2 * h + 1]};
    struct Term {
        int u, v;
        double c;
    };
    Term list[64];
    // Coefficients are stored rank by rank; read them 64 blocks at a time so
    // each rank is one contiguous run.
    int8_t chunk[64][64];
    for (uint64_t f0 = 0; f0 < m; f0 += 64) {
        const uint64_t nb = std::min<uint64_t>(64, m - f0);
        for (int i = 0; i < 64; ++i) std::memcpy(chunk[i], coef + uint64_t(r[i]) * m + f0, nb);
        for (uint64_t j = 0; j < nb; ++j) {
            const uint64_t f = f0 + j;
            int n = 0;
            for (int i = 0; i < 64; ++i) {  // without branches: most coefficients are 0
                int8_t s = chunk[i][j];
                list[n] = {i >> 3, i & 7, double(s) * double(q[i])};
                n += (s != 0) & (q[i] != 0);
            }
            double* out = plane.get() + (f / bw) * 8 * uint64_t(wp) + (f % bw) * 8;
            // Row by row, the terms in list order, the sums kept in registers.
            for (int y = 0; y < 8; ++y) {
                v2d s0 = {0, 0}, s1 = {0, 0}, s2 = {0, 0}, s3 = {0, 0};
                for (int k = 0; k < n; ++k) {
                    const Term& e = list[k];
                    const double a = t[e.u][y] * e.c;
                    const v2d av = {a, a};
                    s0 += av * tv[e.v][0];
                    s1 += av * tv[e.v][1];
                    s2 += av * tv[e.v][2];
                    s3 += av * tv[e.v][3];
                }
                double* row = out + y * uint64_t(wp);
                std::memcpy(row, &s0, 16);
                std::memcpy(row + 2, &s1, 16);
                std::memcpy(row + 4, &s2, 16);
                std::memcpy(row + 6, &s3, 16);
            }
        }
    }
    return Plane{std::move(plane), p + 128 + 64 * m};
}

}  // namespace

QmResult<std::pair<std::vector<double>, uint64_t>> lit_plane(Bytes b, uint64_t p, uint32_t wp, uint32_t hp,
                                                            const LitBasis& t) {
    auto plane = decode_plane(b, p, wp, hp, t);
    if (!plane) return base::err(std::move(plane).error());
    const double* v = plane->values.get();
    return std::pair{std::vector<double>(v, v + uint64_t(wp) * hp), plane->next};
}

namespace {

std::vector<uint8_t> to_bytes(const double* plane, uint64_t n) {
    std::vector<uint8_t> out(n);
    for (uint64_t i = 0; i < n; ++i) out[i] = plane_byte(plane[i]);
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

// Doubles a chroma plane to w x h (each value to a 2 x 2 square) and smooths
// it 1-2-1 along rows, then along columns. Rows 2y and 2y + 1 are equal after
// the row pass, so it runs once per chroma row.
std::vector<uint8_t> enlarge(const std::vector<uint8_t>& c, uint64_t w, uint64_t h) {
    const uint64_t cw = w / 2, ch = h / 2;
    std::vector<uint8_t> rows(w * ch), out(w * h);
    for (uint64_t y = 0; y < ch; ++y) {
        const uint8_t* src = c.data() + y * cw;
        uint8_t* dst = rows.data() + y * w;
        dst[0] = src[0];
        dst[w - 1] = src[(w - 1) / 2];
        for (uint64_t x = 1; x + 1 < w; ++x)
            dst[x] = w > 2 ? uint8_t((src[(x - 1) / 2] + 2 * src[x / 2] + src[(x + 1) / 2]) / 4) : src[x / 2];
    }
    for (uint64_t y = 0; y < h; ++y) {
        uint8_t* dst = out.data() + y * w;
        const uint8_t* mid = rows.data() + (y / 2) * w;
        if (h <= 2 || y == 0 || y + 1 == h) {
            std::memcpy(dst, mid, w);
            continue;
        }
        const uint8_t* up = rows.data() + ((y - 1) / 2) * w;
        const uint8_t* down = rows.data() + ((y + 1) / 2) * w;
        for (uint64_t x = 0; x < w; ++x) dst[x] = uint8_t((up[x] + 2 * mid[x] + down[x]) / 4);
    }
    return out;
}

Image raw_body(Bytes b, uint32_t w, uint32_t h) {
    Image im = blank(w, h);
    uint64_t n = uint64_t(w) * h;
    const uint8_t* in = b.data() + 16;
    uint8_t* o = im.rgba.data();
    for (uint64_t i = 0; i < n; ++i, in += 3, o += 4) {
        float y = in[0], cb = float(in[1]) - 128.0f, cr = float(in[2]) - 128.0f;
        auto to_byte = [](float v) {
            float r = rintf_small(v);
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

    auto y = decode_plane(b, 16, pw, ph, t);
    if (!y) return base::err(y.error());
    auto cb = decode_plane(b, y->next, cw, ch, t);
    if (!cb) return base::err(cb.error());
    auto cr = decode_plane(b, cb->next, cw, ch, t);
    if (!cr) return base::err(cr.error());
    uint64_t end = cr->next;
    std::unique_ptr<double[]> alpha;
    if (flags & 8) {
        auto a = decode_plane(b, end, pw, ph, t);
        if (!a) return base::err(a.error());
        end = a->next;
        alpha = std::move(a->values);
    }
    if (end != len) return base::err(QmError::trailing_bytes(end, len - end));

    std::vector<uint8_t> yb = to_bytes(y->values.get(), uint64_t(pw) * ph);
    y->values.reset();
    std::vector<uint8_t> cbb = to_bytes(cb->values.get(), uint64_t(cw) * ch);
    std::vector<uint8_t> crb = to_bytes(cr->values.get(), uint64_t(cw) * ch);
    filter_edges(cbb, cw, ch);
    filter_edges(crb, cw, ch);
    if (halved) {
        cbb = enlarge(cbb, pw, ph);
        crb = enlarge(crb, pw, ph);
    }

    Image im = blank(w, h);
    uint8_t* o = im.rgba.data();
    for (uint64_t py = 0; py < h; ++py) {
        const uint64_t row = py * pw;
        uint64_t px = 0;
        for (; px < w; ++px, o += 4) {
            const uint64_t i = row + px;
            double yy = yb[i], u = double(cbb[i]) - 128, v = double(crb[i]) - 128;
            o[0] = clamp_byte(yy + 1.402 * v);
            o[1] = clamp_byte(yy + (-0.344136) * u + (-0.714136) * v);
            o[2] = clamp_byte(yy + 1.772 * u);
            o[3] = alpha ? plane_byte(alpha[i]) : 255;
        }
    }
    return im;
}

}  // namespace qm::gfx
