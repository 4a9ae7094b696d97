#include "formats/qm/gfx/lit.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "formats/qm/gfx/bmp.hpp"
#include "formats/qm/gfx/lit_colour.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm::gfx {

namespace {

using lit_colour::rint_small;

inline float rintf_small(float v) {
    constexpr float k = 0x1.8p23f;
    float keep = v + k;
    return keep - k;
}

// The value of a plane as a byte: eighths rounded, then halves up.
inline uint8_t plane_byte(double v) {
    double e = rint_small(8 * v);
    e = e < 0 ? 0 : e;
    e = e > 4096 ? 4096 : e;
    int b = (int(e) + 4) >> 3;
    return uint8_t(b > 255 ? 255 : b);
}

typedef double v2d __attribute__((vector_size(16)));

// plane_byte of the 8 values of one block row.
inline void row_bytes(const v2d (&s)[4], uint8_t* out) {
#if defined(__SSE2__)
    // The same IEEE steps two at a time; |8 v| stays far inside int32 (at
    // most 8 x 64 terms of 128 x 255 / 4), the clamps are saturating packs.
    const __m128d k = _mm_set1_pd(0x1.8p52), eight = _mm_set1_pd(8.0);
    __m128i e[4];
    for (int h = 0; h < 4; ++h) e[h] = _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(_mm_mul_pd(eight, __m128d(s[h])), k), k));
    __m128i w = _mm_packs_epi32(_mm_unpacklo_epi64(e[0], e[1]), _mm_unpacklo_epi64(e[2], e[3]));
    w = _mm_min_epi16(_mm_max_epi16(w, _mm_setzero_si128()), _mm_set1_epi16(4096));
    w = _mm_srli_epi16(_mm_add_epi16(w, _mm_set1_epi16(4)), 3);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(w, w));
#else
    for (int x = 0; x < 8; ++x) out[x] = plane_byte(s[x / 2][x % 2]);
#endif
}

struct Term {
    int u, v;
    double c;
};

// The sums of one block, row by row: every pixel sums (T[u][y] x c) x T[v][x]
// over the list in its order, starting from 0. Rows of the basis as pairs:
// element-wise products and sums are the same IEEE operations as scalar ones,
// and pairs are the native width of every target, so nothing goes through
// memory.
template <class Row>
inline void block_rows(const Term* list, int n, const LitBasis& t, const v2d (&tv)[8][4], Row&& row) {
    for (int y = 0; y < 8; ++y) {
        v2d s[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
        for (int k = 0; k < n; ++k) {
            const Term& e = list[k];
            const double a = t[e.u][y] * e.c;
            const v2d av = {a, a};
            s[0] += av * tv[e.v][0];
            s[1] += av * tv[e.v][1];
            s[2] += av * tv[e.v][2];
            s[3] += av * tv[e.v][3];
        }
        row(y, s);
    }
}

// Bit j: byte j of the 64 is not 0.
inline uint64_t nonzero64(const int8_t* p) {
#if defined(__SSE2__)
    uint64_t m = 0;
    const __m128i z = _mm_setzero_si128();
    for (int h = 0; h < 4; ++h) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * h));
        m |= uint64_t(uint16_t(~_mm_movemask_epi8(_mm_cmpeq_epi8(v, z)))) << (16 * h);
    }
    return m;
#else
    uint64_t m = 0;
    for (int j = 0; j < 64; ++j) m |= uint64_t(p[j] != 0) << j;
    return m;
#endif
}

// Bit j of a[i] moves to bit i of a[j].
inline void transpose64(uint64_t (&a)[64]) {
    uint64_t m = 0x00000000ffffffffull;
    for (int j = 32; j != 0; j >>= 1, m ^= m << j)
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const uint64_t x = ((a[k] >> j) ^ a[k | j]) & m;
            a[k | j] ^= x;
            a[k] ^= x << j;
        }
}

// A plane whose bounds and ranks are checked.
struct PlaneHead {
    const uint8_t* q;    // quantiser
    const uint8_t* r;    // rank table
    const int8_t* coef;  // m bytes per rank
    uint64_t m;          // blocks
    uint64_t next;       // where the next plane starts
};

QmResult<PlaneHead> plane_head(Bytes b, uint64_t p, uint32_t wp, uint32_t hp) {
    const uint64_t m = uint64_t(wp / 8) * (hp / 8);
    if (p + 128 + 64 * m > b.size()) return base::err(QmError::Truncated{"LIT plane", p});
    const uint8_t* q = b.data() + p;
    const uint8_t* r = q + 64;
    for (int i = 0; i < 64; ++i)
        if (r[i] > 63) return base::err(QmError::BadValue{"LIT coefficient rank", p + 64 + i});
    return PlaneHead{q, r, reinterpret_cast<const int8_t*>(q + 128), m, p + 128 + 64 * m};
}

// Hands every block's list of non-zero terms, in row-major (u, v) order, to
// block(f, list, n). Coefficients are stored rank by rank; 64 blocks are
// taken at a time, so each rank is one run of bytes, and the non-zero
// coefficients of all 64 are found as bit masks rather than one test at a
// time.
template <class Block>
void each_block(const PlaneHead& head, Block&& block) {
    const uint8_t* q = head.q;
    const uint64_t m = head.m;
    double qd[64];
    for (int i = 0; i < 64; ++i) qd[i] = double(q[i]);

    Term list[64];
    int8_t tail[64][64];
    const int8_t* run[64];
    uint64_t mask[64];
    for (uint64_t f0 = 0; f0 < m; f0 += 64) {
        const uint64_t nb = std::min<uint64_t>(64, m - f0);
        for (int i = 0; i < 64; ++i) {
            run[i] = head.coef + uint64_t(head.r[i]) * m + f0;
            if (nb < 64) {
                std::memcpy(tail[i], run[i], nb);
                std::memset(tail[i] + nb, 0, 64 - nb);
                run[i] = tail[i];
            }
            mask[i] = q[i] != 0 ? nonzero64(run[i]) : 0;
        }
        transpose64(mask);
        for (uint64_t j = 0; j < nb; ++j) {
            int n = 0;
            for (uint64_t bits = mask[j]; bits; bits &= bits - 1) {
                const int i = __builtin_ctzll(bits);
                list[n++] = {i >> 3, i & 7, double(run[i][j]) * qd[i]};
            }
            block(f0 + j, list, n);
        }
    }
}

void basis_pairs(const LitBasis& t, v2d (&tv)[8][4]) {
    for (int v = 0; v < 8; ++v)
        for (int h = 0; h < 4; ++h) tv[v][h] = v2d{t[v][2 * h], t[v][2 * h + 1]};
}

struct BytePlane {
    std::unique_ptr<uint8_t[]> bytes;  // every element written
    uint64_t next;
};

// A plane decoded straight to bytes (plane_byte of every value): the only
// form the picture needs, an eighth of the memory of the doubles.
QmResult<BytePlane> byte_plane(Bytes b, uint64_t p, uint32_t wp, uint32_t hp, const LitBasis& t) {
    auto head = plane_head(b, p, wp, hp);
    if (!head) return base::err(std::move(head).error());
    v2d tv[8][4];
    basis_pairs(t, tv);
    std::unique_ptr<uint8_t[]> plane(new uint8_t[uint64_t(wp) * hp]);
    const uint64_t bw = wp / 8;
    const uint8_t zero = plane_byte(0.0);
    each_block(*head, [&](uint64_t f, const Term* list, int n) {
        uint8_t* out = plane.get() + (f / bw) * 8 * uint64_t(wp) + (f % bw) * 8;
        if (n == 0 || (n == 1 && list[0].u == 0 && list[0].v == 0)) {
            // Flat: nothing, or 0 + (T[0][y] x c) x T[0][x], the same everywhere.
            const uint8_t v = n == 0 ? zero : plane_byte((t[0][0] * list[0].c) * t[0][0]);
            const uint64_t row = v * 0x0101010101010101ull;
            for (int y = 0; y < 8; ++y) std::memcpy(out + y * uint64_t(wp), &row, 8);
            return;
        }
        block_rows(list, n, t, tv, [&](int y, const v2d(&s)[4]) { row_bytes(s, out + y * uint64_t(wp)); });
    });
    return BytePlane{std::move(plane), head->next};
}

// Softens the 8x8 block edges of a chroma plane.
void filter_edges(uint8_t* c, uint64_t w, uint64_t h) {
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

// Doubles each row of a chroma plane (cw x ch) to 2 cw and smooths it 1-2-1:
// pixel 2i takes (c[i-1] + 2c[i] + c[i]) / 4, pixel 2i + 1 takes
// (c[i] + 2c[i] + c[i+1]) / 4, the two ends stay. (The doubled width is a
// multiple of 16, so the smoothing always applies.)
std::unique_ptr<uint8_t[]> widen_rows(const uint8_t* c, uint64_t cw, uint64_t ch) {
    const uint64_t w = 2 * cw;
    std::unique_ptr<uint8_t[]> out(new uint8_t[w * ch]);
    for (uint64_t y = 0; y < ch; ++y) {
        const uint8_t* s = c + y * cw;
        uint8_t* d = out.get() + y * w;
        d[0] = s[0];
        uint64_t i = 0;
#if defined(__SSE2__)
        // Eight source pairs (s[i], s[i+1]) at a time, to d[2i+1] and d[2i+2].
        const __m128i z = _mm_setzero_si128();
        for (; i + 9 <= cw; i += 8) {
            const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i)), z);
            const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i + 1)), z);
            const __m128i three_a = _mm_add_epi16(a, _mm_slli_epi16(a, 1));
            const __m128i three_b = _mm_add_epi16(b, _mm_slli_epi16(b, 1));
            const __m128i odd = _mm_srli_epi16(_mm_add_epi16(three_a, b), 2);
            const __m128i even = _mm_srli_epi16(_mm_add_epi16(a, three_b), 2);
            const __m128i o8 = _mm_packus_epi16(odd, odd), e8 = _mm_packus_epi16(even, even);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * i + 1), _mm_unpacklo_epi8(o8, e8));
        }
#endif
        for (; i + 1 < cw; ++i) {
            const int three = 3 * s[i];
            d[2 * i + 1] = uint8_t((three + s[i + 1]) >> 2);
            d[2 * i + 2] = uint8_t((s[i] + 3 * s[i + 1]) >> 2);
        }
        d[w - 1] = s[cw - 1];
    }
    return out;
}

// out[x] = (a[x] + 2 m[x] + c[x]) / 4.
void smooth_121(const uint8_t* a, const uint8_t* m, const uint8_t* c, uint8_t* out, uint64_t n) {
    uint64_t x = 0;
#if defined(__SSE2__)
    const __m128i z = _mm_setzero_si128();
    for (; x + 16 <= n; x += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i vm = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + x));
        const __m128i vc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x));
        auto half = [](__m128i a8, __m128i m8, __m128i c8) {
            __m128i s = _mm_add_epi16(_mm_add_epi16(a8, c8), _mm_slli_epi16(m8, 1));
            return _mm_srli_epi16(s, 2);
        };
        const __m128i lo = half(_mm_unpacklo_epi8(va, z), _mm_unpacklo_epi8(vm, z), _mm_unpacklo_epi8(vc, z));
        const __m128i hi = half(_mm_unpackhi_epi8(va, z), _mm_unpackhi_epi8(vm, z), _mm_unpackhi_epi8(vc, z));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x) out[x] = uint8_t((a[x] + 2 * m[x] + c[x]) >> 2);
}

Image raw_body(Bytes b, uint32_t w, uint32_t h) {
    Image im = unset(w, h);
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
    if (len < 2) return base::err(QmError::BadMagic{"LIT image"});
    if (b[0] == 'B' && b[1] == 'M') return decode_bmp(b);
    if (len < 4 || b[0] != 'L' || b[1] != 'I' || b[2] != 'T' || b[3] != 0)
        return base::err(QmError::BadMagic{"LIT image"});
    if (len < 16) return base::err(QmError::Truncated{"LIT header", 0});
    uint32_t w = le32(b, 4), h = le32(b, 8), flags = le32(b, 12);
    if (w < 1 || w > 16384 || h < 1 || h > 16384) return base::err(QmError::BadValue{"LIT size", 4});

    if (flags & 4) {
        if (len < 3ull * w * h + 16) return base::err(QmError::Truncated{"LIT raw pixels", 16});
        return raw_body(b, w, h);
    }

    const bool halved = flags & 2;
    const uint32_t s = halved ? 16 : 8;
    const uint32_t pw = (w + s - 1) / s * s, ph = (h + s - 1) / s * s;
    const uint32_t cw = halved ? pw / 2 : pw, ch = halved ? ph / 2 : ph;
    const LitBasis& t = lit_basis();

    auto y = byte_plane(b, 16, pw, ph, t);
    if (!y) return base::err(y.error());
    auto cb = byte_plane(b, y->next, cw, ch, t);
    if (!cb) return base::err(cb.error());
    auto cr = byte_plane(b, cb->next, cw, ch, t);
    if (!cr) return base::err(cr.error());
    uint64_t end = cr->next;
    std::unique_ptr<uint8_t[]> alpha;
    if (flags & 8) {
        auto a = byte_plane(b, end, pw, ph, t);
        if (!a) return base::err(a.error());
        end = a->next;
        alpha = std::move(a->bytes);
    }
    if (end != len) return base::err(QmError::Trailing{end, len - end});

    filter_edges(cb->bytes.get(), cw, ch);
    filter_edges(cr->bytes.get(), cw, ch);

    // The picture is the top-left w x h of the padded planes.
    Image im = unset(w, h);
    uint8_t* o = im.rgba.data();
    const uint8_t* yb = y->bytes.get();
    const uint8_t* ab = alpha.get();
    if (!halved) {
        for (uint64_t py = 0; py < h; ++py) {
            const uint64_t row = py * pw;
            lit_colour::row(yb + row, cb->bytes.get() + row, cr->bytes.get() + row, ab ? ab + row : nullptr, w,
                            o + 4 * py * w);
        }
        return im;
    }
    // Halved chroma, enlarged to pw x ph (each value to a 2 x 2 square) and
    // smoothed 1-2-1 along rows, then along columns: rows 2k and 2k + 1 are
    // equal before the column pass, so the row pass runs once per chroma
    // row, and the column pass one picture row at a time beside the colour
    // conversion. (ph is a multiple of 16, so both smoothings apply.)
    auto wcb = widen_rows(cb->bytes.get(), cw, ch), wcr = widen_rows(cr->bytes.get(), cw, ch);
    std::unique_ptr<uint8_t[]> rows(new uint8_t[2 * uint64_t(pw)]);
    uint8_t* cbr = rows.get();
    uint8_t* crr = cbr + pw;
    for (uint64_t py = 0; py < h; ++py) {
        const uint64_t mid = py / 2 * pw;
        const uint8_t *cbp = wcb.get() + mid, *crp = wcr.get() + mid;
        if (py != 0 && py + 1 != ph) {
            const uint64_t up = (py - 1) / 2 * pw, down = (py + 1) / 2 * pw;
            smooth_121(wcb.get() + up, cbp, wcb.get() + down, cbr, w);
            smooth_121(wcr.get() + up, crp, wcr.get() + down, crr, w);
            cbp = cbr;
            crp = crr;
        }
        const uint64_t row = py * pw;
        lit_colour::row(yb + row, cbp, crp, ab ? ab + row : nullptr, w, o + 4 * py * w);
    }
    return im;
}

}  // namespace qm::gfx
