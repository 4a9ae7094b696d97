// Small writers of the source game's picture formats, for tests and
// benchmarks: each makes the bytes our decoders read back.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/qm/gfx/image.hpp"
#include "formats/qm/gfx/lit.hpp"
#include "formats/qm/gfx/ugs.hpp"

namespace enc {

using Bytes = std::vector<uint8_t>;

inline void le16(Bytes& o, uint32_t v) {
    o.push_back(uint8_t(v));
    o.push_back(uint8_t(v >> 8));
}
inline void le32(Bytes& o, uint32_t v) {
    le16(o, v & 0xffff);
    le16(o, v >> 16);
}

// ARGB4444 word of a picture's pixel, keeping the top nibble of each byte.
inline uint16_t word4444(const qm::gfx::Image& im, size_t i) {
    const uint8_t* p = im.rgba.data() + 4 * i;
    return uint16_t((p[3] >> 4) << 12 | (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
}

// Scrambles a word so that qm::gfx::unscramble gives it back.
inline uint16_t scramble(uint16_t w, qm::gfx::UgsScramble s = qm::gfx::UGS_SCRAMBLE) {
    uint16_t x = uint16_t(w ^ s.mask);
    unsigned r = s.rotation & 15;
    return r ? uint16_t(x >> r | x << (16 - r)) : x;
}

inline void ugs_words(Bytes& o, const qm::gfx::Image& im) {
    for (size_t i = 0; i < size_t(im.width) * im.height; ++i) le16(o, scramble(word4444(im, i)));
}

// An animation; header 4 or 8 bytes (the size pair repeated).
inline Bytes ugs(const std::vector<qm::gfx::Image>& frames, int header = 4) {
    Bytes o;
    for (const auto& f : frames) {
        le16(o, f.width);
        le16(o, f.height);
        if (header == 8) {
            le16(o, f.width);
            le16(o, f.height);
        }
        ugs_words(o, f);
    }
    return o;
}

inline Bytes still(uint32_t w, uint32_t h, const std::vector<uint16_t>& words) {
    Bytes o;
    le16(o, w);
    le16(o, h);
    for (uint16_t v : words) le16(o, v);
    return o;
}

// A picture whose colours are multiples of 17, so ARGB4444 keeps them exactly.
inline qm::gfx::Image nibble_picture(uint32_t w, uint32_t h, uint32_t seed = 1) {
    qm::gfx::Image im = qm::gfx::blank(w, h);
    uint32_t s = seed;
    for (auto& b : im.rgba) {
        s = s * 1103515245u + 12345u;
        b = uint8_t(((s >> 16) & 15) * 17);
    }
    return im;
}

inline Bytes spi(const qm::gfx::Image& im) {
    Bytes o;
    for (size_t i = 0; i < im.rgba.size(); i += 4) {
        o.push_back(im.rgba[i + 2]);
        o.push_back(im.rgba[i + 1]);
        o.push_back(im.rgba[i]);
        o.push_back(im.rgba[i + 3]);
    }
    return o;
}

struct ObjectRecord {
    uint32_t kind, variant, aux;
    Bytes extra;  // 0 to 32 bytes, a multiple of 4
    qm::gfx::Image picture;
};

inline Bytes objects(const std::vector<ObjectRecord>& recs) {
    Bytes o;
    for (const auto& r : recs) {
        le32(o, r.kind);
        le32(o, r.variant);
        le32(o, r.aux);
        le32(o, r.picture.width);
        le32(o, r.picture.height);
        o.insert(o.end(), r.extra.begin(), r.extra.end());
        le16(o, r.picture.width);
        le16(o, r.picture.height);
        ugs_words(o, r.picture);
    }
    return o;
}

// One coefficient plane by a forward DCT of `values` (wp x hp), quantised
// with q; ranks are the identity.
inline void lit_plane(Bytes& o, const std::vector<double>& values, uint32_t wp, uint32_t hp, const uint8_t q[64]) {
    const auto& t = qm::gfx::lit_basis();
    const uint32_t bw = wp / 8, m = bw * (hp / 8);
    o.insert(o.end(), q, q + 64);
    for (int i = 0; i < 64; ++i) o.push_back(uint8_t(i));
    size_t base = o.size();
    o.resize(base + 64 * size_t(m));
    for (uint32_t f = 0; f < m; ++f) {
        uint32_t bx = f % bw, by = f / bw;
        for (int u = 0; u < 8; ++u)
            for (int v = 0; v < 8; ++v) {
                double c = 0;
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x) c += t[u][y] * t[v][x] * values[(8 * by + y) * wp + 8 * bx + x];
                double qv = std::round(c / q[8 * u + v]);
                qv = std::max(-128.0, std::min(127.0, qv));
                o[base + size_t(8 * u + v) * m + f] = uint8_t(int8_t(qv));
            }
    }
}

// A coded LIT picture of Y, Cb, Cr planes (full-size chroma unless halved),
// and an alpha plane when given.
inline Bytes lit(uint32_t w, uint32_t h, const std::vector<double>& y, const std::vector<double>& cb,
                 const std::vector<double>& cr, bool halved, const std::vector<double>* alpha, const uint8_t q[64]) {
    Bytes o = {'L', 'I', 'T', 0};
    le32(o, w);
    le32(o, h);
    le32(o, (halved ? 2u : 0u) | (alpha ? 8u : 0u));
    uint32_t s = halved ? 16 : 8;
    uint32_t pw = (w + s - 1) / s * s, ph = (h + s - 1) / s * s;
    uint32_t cw = halved ? pw / 2 : pw, ch = halved ? ph / 2 : ph;
    lit_plane(o, y, pw, ph, q);
    lit_plane(o, cb, cw, ch, q);
    lit_plane(o, cr, cw, ch, q);
    if (alpha) lit_plane(o, *alpha, pw, ph, q);
    return o;
}

}  // namespace enc
