#include "formats/qm/gfx/bmp.hpp"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qm::gfx {

namespace {

#if defined(__x86_64__)
// One byte shuffle turns four BGR pixels into four RGBA ones; SSSE3 is not in
// the baseline, so this is picked at run time. Returns the pixels done: it
// stops while a 16-byte load still ends inside the row.
__attribute__((target("ssse3"))) uint64_t bgr_row_ssse3(const uint8_t* in, uint8_t* o, uint64_t w) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    uint64_t x = 0;
    for (; 3 * x + 16 <= 3 * w; x += 4, in += 12, o += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_or_si128(_mm_shuffle_epi8(v, order), alpha));
    }
    return x;
}
const bool HAS_SSSE3 = __builtin_cpu_supports("ssse3");
#endif

}  // namespace

QmResult<Image> decode_bmp(Bytes b) {
    const uint64_t len = b.size();
    if (len < 2 || b[0] != 'B' || b[1] != 'M') return base::err(QmError::BadMagic{"BMP image"});
    if (len < 34) return base::err(QmError::Truncated{"BMP header", 0});
    int32_t width = int32_t(le32(b, 18));
    int32_t height = int32_t(le32(b, 22));
    uint16_t bits = le16(b, 28);
    uint32_t compression = le32(b, 30);
    if (width < 1 || height == 0 || (bits != 8 && bits != 24 && bits != 32) || compression != 0)
        return base::err(QmError::BadValue{"BMP (only uncompressed 8/24/32-bit)", 0});
    uint64_t rows = height < 0 ? uint64_t(-int64_t(height)) : uint64_t(height);
    if (width > 16384 || rows > 16384) return base::err(QmError::BadValue{"BMP size", 18});
    const uint64_t w = uint64_t(width);
    const bool bottom_up = height > 0;

    // Allocated only once the rows are known to be in the file.
    Image im;
    auto out_row = [&](uint64_t stored) { return im.rgba.data() + 4 * w * (bottom_up ? rows - 1 - stored : stored); };

    if (bits == 8) {
        if (len < 50) return base::err(QmError::Truncated{"BMP header", 0});
        uint32_t used = le32(b, 46);
        uint64_t entries = used == 0 ? 256 : std::min<uint64_t>(used, 256);
        uint64_t pal_end = 54 + 4 * entries;
        if (pal_end > len) return base::err(QmError::Truncated{"BMP palette", 54});
        uint64_t stride = (w + 3) / 4 * 4;
        if (pal_end + rows * stride > len) return base::err(QmError::Truncated{"BMP pixels", pal_end});
        im = unset(uint32_t(w), uint32_t(rows));
        uint32_t lut[256];
        for (uint64_t i = 0; i < 256; ++i) {
            if (i < entries) {
                const uint8_t* e = b.data() + 54 + 4 * i;
                lut[i] = uint32_t(e[2]) | uint32_t(e[1]) << 8 | uint32_t(e[0]) << 16 | 0xff000000u;
            } else {
                lut[i] = 0xff000000u;
            }
        }
        for (uint64_t y = 0; y < rows; ++y) {
            const uint8_t* in = b.data() + pal_end + y * stride;
            uint8_t* o = out_row(y);
            for (uint64_t x = 0; x < w; ++x) {
                uint32_t v = lut[in[x]];
                std::memcpy(o + 4 * x, &v, 4);  // little-endian hosts only (as every target is)
            }
        }
        return im;
    }

    uint64_t offset = le32(b, 10);
    uint64_t bpp = bits / 8;
    uint64_t stride = (w * bpp + 3) / 4 * 4;
    if (rows * stride + offset > len) return base::err(QmError::Truncated{"BMP pixels", offset});
    im = unset(uint32_t(w), uint32_t(rows));
    for (uint64_t y = 0; y < rows; ++y) {
        const uint8_t* in = b.data() + offset + y * stride;
        uint8_t* o = out_row(y);
        uint64_t x = 0;
#if defined(__x86_64__)
        if (bpp == 3 && HAS_SSSE3) {
            x = bgr_row_ssse3(in, o, w);
            in += 3 * x;
            o += 4 * x;
        }
#endif
        if (bpp == 3)  // four pixels from three words
            for (; x + 4 <= w; x += 4, in += 12, o += 16) {
                uint32_t a, b2, c;
                std::memcpy(&a, in, 4);
                std::memcpy(&b2, in + 4, 4);
                std::memcpy(&c, in + 8, 4);
                uint32_t px[4] = {
                    (a >> 16 & 0xff) | (a & 0xff00) | (a & 0xff) << 16,
                    (b2 >> 8 & 0xff) | (b2 << 8 & 0xff00) | (a >> 24) << 16,
                    (c & 0xff) | (b2 >> 16 & 0xff00) | (b2 >> 16 & 0xff) << 16,
                    (c >> 24) | (c >> 8 & 0xff00) | (c >> 8 & 0xff) << 16,
                };
                for (uint32_t& v : px) v |= 0xff000000u;
                std::memcpy(o, px, 16);
            }
        for (; x < w; ++x, in += bpp, o += 4) {
            o[0] = in[2];
            o[1] = in[1];
            o[2] = in[0];
            o[3] = 255;
        }
    }
    return im;
}

}  // namespace qm::gfx
