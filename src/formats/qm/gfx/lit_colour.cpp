#include "formats/qm/gfx/lit_colour.hpp"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm::gfx::lit_colour {

namespace {

uint32_t clamp_byte(double v) {
    double r = rint_small(v);
    r = r < 0 ? 0 : r;
    r = r > 255 ? 255 : r;
    return uint32_t(int(r));
}

#if defined(__SSE2__)
// Rounded (halves to even) and truncated to int32, which is exact: two
// values in the low half.
inline __m128i rounded(__m128d v) {
    const __m128d k = _mm_set1_pd(0x1.8p52);
    return _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(v, k), k));
}
#endif

}  // namespace

uint32_t exact(int y, int cb, int cr) {
    const double yy = y, u = double(cb) - 128, v = double(cr) - 128;
    return clamp_byte(yy + 1.402 * v) | clamp_byte(yy + (-0.344136) * u + (-0.714136) * v) << 8 |
           clamp_byte(yy + 1.772 * u) << 16;
}

void row(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* alpha, uint64_t n, uint8_t* rgba) {
    uint64_t x = 0;
#if defined(__SSE2__)
    const __m128i z = _mm_setzero_si128(), c128 = _mm_set1_epi16(128);
    const __m128d kr = _mm_set1_pd(1.402), kgu = _mm_set1_pd(-0.344136), kgv = _mm_set1_pd(-0.714136),
                  kb = _mm_set1_pd(1.772);
    // 8 bytes as 8 int16, less `off`.
    auto words = [&](const uint8_t* p, __m128i off) {
        return _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), z), off);
    };
    // int16 lanes 2h, 2h + 1 as doubles.
    auto pair = [](__m128i w16, int h) {
        const __m128i w32 = h < 2 ? _mm_srai_epi32(_mm_unpacklo_epi16(w16, w16), 16)
                                  : _mm_srai_epi32(_mm_unpackhi_epi16(w16, w16), 16);
        return _mm_cvtepi32_pd((h & 1) ? _mm_srli_si128(w32, 8) : w32);
    };
    for (; x + 8 <= n; x += 8) {
        const __m128i yw = words(y + x, z), uw = words(cb + x, c128), vw = words(cr + x, c128);
        __m128i r[4], g[4], b[4];
        for (int h = 0; h < 4; ++h) {
            const __m128d yd = pair(yw, h), ud = pair(uw, h), vd = pair(vw, h);
            r[h] = rounded(_mm_add_pd(yd, _mm_mul_pd(kr, vd)));
            g[h] = rounded(_mm_add_pd(_mm_add_pd(yd, _mm_mul_pd(kgu, ud)), _mm_mul_pd(kgv, vd)));
            b[h] = rounded(_mm_add_pd(yd, _mm_mul_pd(kb, ud)));
        }
        auto bytes = [](const __m128i(&v)[4]) {
            const __m128i w = _mm_packs_epi32(_mm_unpacklo_epi64(v[0], v[1]), _mm_unpacklo_epi64(v[2], v[3]));
            return _mm_packus_epi16(w, w);  // the clamp to 0 to 255
        };
        const __m128i a8 = alpha ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha + x)) : _mm_set1_epi8(-1);
        const __m128i rg = _mm_unpacklo_epi8(bytes(r), bytes(g)), ba = _mm_unpacklo_epi8(bytes(b), a8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgba + 4 * x), _mm_unpacklo_epi16(rg, ba));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgba + 4 * x + 16), _mm_unpackhi_epi16(rg, ba));
    }
#endif
    for (; x < n; ++x) {
        const uint32_t px = exact(y[x], cb[x], cr[x]) | uint32_t(alpha ? alpha[x] : 255) << 24;
        std::memcpy(rgba + 4 * x, &px, 4);
    }
}

}  // namespace qm::gfx::lit_colour
