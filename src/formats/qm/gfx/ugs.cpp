#include "formats/qm/gfx/ugs.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/qm/gfx/pixels.hpp"

namespace qm::gfx {

namespace {

// ARGB4444 to R, G, B, A bytes, each nibble times 17.
inline uint32_t expand4444(uint32_t w) {
    uint32_t v = (w >> 8 & 15) | (w >> 4 & 15) << 8 | (w & 15) << 16 | (w >> 12) << 24;
    return v | v << 4;
}

inline void put32(uint8_t* out, uint32_t v) {
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
    out[2] = uint8_t(v >> 16);
    out[3] = uint8_t(v >> 24);
}

}  // namespace

Image ugs_pixels(Bytes bytes, uint64_t start, uint32_t width, uint32_t height) {
    Image im = unset(width, height);
    const uint8_t* in = bytes.data() + start;
    uint8_t* out = im.rgba.data();
    uint64_t n = uint64_t(width) * height;
    const unsigned r = UGS_SCRAMBLE.rotation & 15;
    const uint32_t mask = UGS_SCRAMBLE.mask;
    uint64_t i = 0;
#if defined(__SSE2__)
    // Eight words at a time (the same bit operations as unscramble and
    // expand4444). A word's low byte holds G and B, its high byte A and R:
    // the low nibbles give B and R, the high ones G and A, each widened by
    // times 17; swapping the B and R bytes lets one byte interleave make
    // R, G, B, A.
    const __m128i nibbles = _mm_set1_epi8(0x0F);
    const __m128i xor_mask = _mm_set1_epi16(int16_t(uint16_t(mask)));
    const __m128i rot_left = _mm_cvtsi32_si128(int(r)), rot_right = _mm_cvtsi32_si128(int(16 - r));
    for (; i + 8 <= n; i += 8) {
        __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i));
        if (r) w = _mm_or_si128(_mm_sll_epi16(w, rot_left), _mm_srl_epi16(w, rot_right));
        w = _mm_xor_si128(w, xor_mask);
        __m128i br = _mm_and_si128(w, nibbles);
        __m128i ga = _mm_and_si128(_mm_srli_epi16(w, 4), nibbles);
        br = _mm_or_si128(br, _mm_slli_epi16(br, 4));
        ga = _mm_or_si128(ga, _mm_slli_epi16(ga, 4));
        const __m128i rb = _mm_or_si128(_mm_slli_epi16(br, 8), _mm_srli_epi16(br, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_unpacklo_epi8(rb, ga));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 16), _mm_unpackhi_epi8(rb, ga));
    }
#else
    typedef uint16_t v8h __attribute__((vector_size(16)));
    typedef uint32_t v8u __attribute__((vector_size(32)));
    for (; i + 8 <= n; i += 8) {
        v8h h;
        std::memcpy(&h, in + 2 * i, sizeof h);
        v8u w = __builtin_convertvector(h, v8u);
        if (r) w = ((w << r) | (w >> (16 - r))) & 0xffff;
        w ^= mask;
        v8u v = ((w >> 8) & 15) | ((w >> 4) & 15) << 8 | (w & 15) << 16 | (w >> 12) << 24;
        v |= v << 4;
        std::memcpy(out + 4 * i, &v, sizeof v);  // little-endian: R first
    }
#endif
    for (; i < n; ++i) {
        uint16_t w = uint16_t(in[2 * i] | in[2 * i + 1] << 8);
        put32(out + 4 * i, expand4444(unscramble(w, UGS_SCRAMBLE)));
    }
    return im;
}

QmResult<std::vector<Image>> decode_ugs(Bytes b) {
    const uint64_t len = b.size();
    if (len < 4) return base::err(QmError::Truncated{"UGS frame header", 0});
    uint16_t w = le16(b, 0), h = le16(b, 2);
    uint64_t p = 2ull * w * h;
    bool repeats = len >= 8 && le16(b, 4) == w && le16(b, 6) == h;
    bool fits8 = p + 8 <= len;
    bool next4 = fits8 && le16(b, p + 4) == w && le16(b, p + 6) == h;
    uint64_t s = repeats && fits8 && !next4 ? 8 : 4;

    std::vector<Image> frames;
    uint64_t off = 0;
    while (len - off >= s) {
        uint32_t fw = le16(b, off), fh = le16(b, off + 2);
        uint64_t body = 2ull * fw * fh;
        if (fw == 0 || fh == 0 || off + s + body > len) return base::err(QmError::BadValue{"UGS frame", off});
        frames.push_back(ugs_pixels(b, off + s, fw, fh));
        off += s + body;
    }
    return frames;
}

namespace {

QmResult<std::pair<uint32_t, uint32_t>> still_size(Bytes b) {
    if (b.size() < 4) return base::err(QmError::Truncated{"UGS still header", 0});
    uint32_t w = le16(b, 0), h = le16(b, 2);
    if (b.size() < 2ull * w * h + 4) return base::err(QmError::Truncated{"UGS still pixels", 4});
    return std::pair{w, h};
}

}  // namespace

QmResult<Image> argb4444_still(Bytes b, bool alpha_floor) {
    auto size = still_size(b);
    if (!size) return base::err(size.error());
    auto [w, h] = *size;
    Image im = unset(w, h);
    pixels::argb4444_into(b.subspan(4, 2ull * w * h), alpha_floor ? std::optional<uint8_t>(65) : std::nullopt,
                          im.rgba.data());
    return im;
}

QmResult<Image> decode_ugs_grey(Bytes b) {
    auto size = still_size(b);
    if (!size) return base::err(size.error());
    auto [w, h] = *size;
    Image im = unset(w, h);
    const uint64_t n = uint64_t(w) * h;
    const uint8_t floor = n ? std::min<uint8_t>(b[5], 254) : 0;
    pixels::grey_alpha_into(b.subspan(4, 2 * n), floor, im.rgba.data());
    return im;
}

}  // namespace qm::gfx
