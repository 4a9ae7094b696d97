#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/qm/sprites/cards.hpp"
#include "formats/qm/gfx/encoders.hpp"
#include "formats/qm/gfx/lit.hpp"
#include "formats/qm/gfx/lit_colour.hpp"
#include "formats/qm/gfx/err_text.hpp"

namespace {

using namespace qm::gfx;

std::vector<uint8_t> header(uint32_t w, uint32_t h, uint32_t flags) {
    std::vector<uint8_t> o = {'L', 'I', 'T', 0};
    enc::le32(o, w);
    enc::le32(o, h);
    enc::le32(o, flags);
    return o;
}

// A plane of m blocks whose coefficients are all zero except block 0's DC.
void flat_plane(std::vector<uint8_t>& o, uint32_t m, int8_t dc, uint8_t q0) {
    std::vector<uint8_t> q(64, 1), r(64);
    q[0] = q0;
    for (int i = 0; i < 64; ++i) r[i] = uint8_t(i);
    o.insert(o.end(), q.begin(), q.end());
    o.insert(o.end(), r.begin(), r.end());
    size_t at = o.size();
    o.resize(at + 64 * m, 0);
    o[at] = uint8_t(dc);
}

TEST(Lit, RoundTripsOurEncoder) {
    const uint32_t w = 37, h = 21;
    uint8_t q[64];
    for (int i = 0; i < 64; ++i) q[i] = i == 0 ? 16 : 2;
    for (bool halved : {false, true}) {
        for (bool with_alpha : {false, true}) {
            uint32_t s = halved ? 16 : 8;
            uint32_t pw = (w + s - 1) / s * s, ph = (h + s - 1) / s * s;
            uint32_t cw = halved ? pw / 2 : pw, ch = halved ? ph / 2 : ph;
            // Smooth gradients, the kind of art the format is made for.
            std::vector<double> y(pw * ph), a(pw * ph), cb(cw * ch, 128.0), cr(cw * ch, 128.0);
            for (uint32_t j = 0; j < ph; ++j)
                for (uint32_t i = 0; i < pw; ++i) {
                    y[j * pw + i] = 40 + 3.0 * i + 2.0 * j;
                    a[j * pw + i] = 255 - 4.0 * j;
                }
            auto bytes = enc::lit(w, h, y, cb, cr, halved, with_alpha ? &a : nullptr, q);
            auto im = decode_lit(bytes);
            ASSERT_TRUE(im) << err_text(im);
            ASSERT_EQ(im->width, w);
            ASSERT_EQ(im->height, h);
            int worst = 0;
            for (uint32_t j = 0; j < h; ++j)
                for (uint32_t i = 0; i < w; ++i) {
                    uint32_t p = im->pixel(i, j);
                    int want = int(std::lround(y[j * pw + i]));
                    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(p >> (8 * c) & 255) - want));
                    int alpha = with_alpha ? int(std::lround(a[j * pw + i])) : 255;
                    worst = std::max(worst, std::abs(int(p >> 24) - alpha));
                }
            EXPECT_LE(worst, 3) << "halved " << halved << " alpha " << with_alpha;
        }
    }
}

TEST(Lit, SizesAndTrailingBytes) {
    // 20 x 10, flags 0: padded 24 x 16, three planes of 6 blocks.
    auto bytes = header(20, 10, 0);
    for (int p = 0; p < 3; ++p) flat_plane(bytes, 6, p == 0 ? 100 : 0, 8);
    ASSERT_EQ(bytes.size(), 1552u);
    ASSERT_TRUE(decode_lit(bytes)) << err_text(decode_lit(bytes));
    bytes.push_back(0);
    EXPECT_EQ(err_text(decode_lit(bytes)), "1 trailing bytes at 0x610");
    // Halved chroma: a 32 x 16 luma plane of 8 blocks and two of 2.
    auto halved = header(20, 10, 2);
    flat_plane(halved, 8, 0, 1);
    flat_plane(halved, 2, 0, 1);
    flat_plane(halved, 2, 0, 1);
    EXPECT_TRUE(decode_lit(halved)) << err_text(decode_lit(halved));
}

TEST(Lit, DcTermGivesAConstantBlock) {
    auto bytes = header(8, 8, 0);
    flat_plane(bytes, 1, 100, 8);  // c(0,0) = 800 -> 100 everywhere
    flat_plane(bytes, 1, 64, 16);  // Cb 128
    flat_plane(bytes, 1, 64, 16);  // Cr 128
    auto im = decode_lit(bytes);
    ASSERT_TRUE(im) << err_text(im);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(im->pixel(x, y), 0xff646464u) << x << " " << y;
}

TEST(Lit, PlaneSumsEachPixelInListOrder) {
    // Random sparse coefficients, a permuted rank table with repeats, as the
    // alpha plane (turned into bytes, never filtered): every alpha byte must
    // be the sum written out term by term, made a byte.
    const uint32_t wp = 16, hp = 8, m = 2;
    std::vector<uint8_t> plane;
    uint32_t s = 3;
    auto next = [&] { return s = s * 1103515245u + 12345u, (s >> 16) & 0x7fff; };
    for (int i = 0; i < 64; ++i) plane.push_back(uint8_t(1 + next() % 9));
    for (int i = 0; i < 64; ++i) plane.push_back(uint8_t(next() % 64));
    for (uint32_t i = 0; i < 64 * m; ++i) plane.push_back(next() % 3 == 0 ? uint8_t(next()) : 0);
    auto b = header(wp, hp, 8);
    b.insert(b.end(), plane.begin(), plane.end());
    flat_plane(b, m, 64, 16);
    flat_plane(b, m, 64, 16);
    b.insert(b.end(), plane.begin(), plane.end());
    auto im = decode_lit(b);
    ASSERT_TRUE(im) << err_text(im);
    const auto& t = lit_basis();
    auto byte = [](double v) {
        return uint32_t(std::min<int64_t>((std::max<int64_t>(int64_t(std::nearbyint(8 * v)), 0) + 4) / 8, 255));
    };
    for (uint32_t f = 0; f < m; ++f)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                double sum = 0;
                for (int i = 0; i < 64; ++i) {
                    double c = double(int8_t(plane[128 + plane[64 + i] * m + f])) * double(plane[i]);
                    if (c != 0) sum += (t[i / 8][y] * c) * t[i % 8][x];
                }
                ASSERT_EQ(im->pixel(8 * f + uint32_t(x), uint32_t(y)) >> 24, byte(sum)) << f << " " << x << " " << y;
            }
}

// A coded picture of random planes: random quantisers (some 0), random ranks
// (with repeats) and coefficients of which about `dense` in 8 are not 0.
std::vector<uint8_t> random_lit(uint32_t w, uint32_t h, uint32_t flags, int dense, uint32_t seed) {
    auto o = header(w, h, flags);
    uint32_t s = seed;
    auto next = [&] { return s = s * 1103515245u + 12345u, (s >> 16) & 0x7fff; };
    const uint32_t sz = flags & 2 ? 16 : 8;
    const uint32_t pw = (w + sz - 1) / sz * sz, ph = (h + sz - 1) / sz * sz;
    const uint32_t cw = flags & 2 ? pw / 2 : pw, ch = flags & 2 ? ph / 2 : ph;
    auto plane = [&](uint32_t wp, uint32_t hp, uint32_t dc) {
        const uint32_t m = wp / 8 * (hp / 8);
        for (int i = 0; i < 64; ++i) o.push_back(i == 0 ? 32 : next() % 11 == 0 ? 0 : uint8_t(1 + next() % 5));
        for (int i = 0; i < 64; ++i) o.push_back(uint8_t(next() % 64));
        for (uint32_t i = 0; i < 64 * m; ++i) o.push_back(int(next() % 8) < dense ? uint8_t(int(next() % 41) - 20) : 0);
        // Each block's level lies near dc (the DC quantiser is 32, so a
        // byte is 4 levels), so colours and alpha vary around it.
        const uint32_t dc_at = uint32_t(o.size() - 64 * m) + o[o.size() - 64 * m - 64] * m;
        for (uint32_t f = 0; f < m; ++f) o[dc_at + f] = uint8_t(int8_t(int(dc / 4) + int(next() % 21) - 10));
    };
    plane(pw, ph, 128);
    plane(cw, ch, 128);
    plane(cw, ch, 128);
    if (flags & 8) plane(pw, ph, 200);
    return o;
}

TEST(Lit, DecodedPicturesStayBitForBit) {
    // Hashes of what these pictures decoded to when the decoder was first
    // checked against the arithmetic written out term by term; any change
    // to rounding, summation order or filtering shows here.
    uint8_t q[64];
    for (int i = 0; i < 64; ++i) q[i] = uint8_t(i == 0 ? 16 : 4 + i / 4);
    std::vector<double> y(144 * 80), cb(72 * 40), cr(72 * 40), a(144 * 80);
    for (uint32_t j = 0; j < 80; ++j)
        for (uint32_t i = 0; i < 144; ++i) {
            y[j * 144 + i] = 128 + 70 * std::sin(i * 0.07) * std::cos(j * 0.11) + 15 * std::sin(i * 0.9 + j * 0.4);
            a[j * 144 + i] = 128 + 100 * std::cos(i * 0.05 + j * 0.02);
        }
    for (uint32_t j = 0; j < 40; ++j)
        for (uint32_t i = 0; i < 72; ++i) {
            cb[j * 72 + i] = 128 + 60 * std::sin(i * 0.13 + j * 0.05);
            cr[j * 72 + i] = 128 + 50 * std::cos(j * 0.17 - i * 0.03);
        }
    struct Case {
        std::vector<uint8_t> bytes;
        uint64_t hash;
    } cases[] = {
        {random_lit(45, 29, 0, 8, 1), 2057879343008398784u},
        {random_lit(50, 37, 2 | 8, 2, 2), 14503586137528851873u},
        {random_lit(3, 2, 2, 3, 3), 12576571091392944548u},
        {random_lit(17, 9, 8, 1, 4), 8181416448948531716u},
        {random_lit(40, 24, 2, 5, 5), 10956574247743436884u},
        {enc::lit(130, 70, y, cb, cr, true, &a, q), 16161401152654730022u},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto im = decode_lit(cases[i].bytes);
        ASSERT_TRUE(im) << i << ": " << err_text(im);
        EXPECT_EQ(qm::sprites::cards::sprite_key(*im), cases[i].hash) << i;
    }
}

TEST(Lit, ColourConversionOfEveryTriple) {
    // Every (Y, Cb, Cr) against the formula in doubles, rounded halves to
    // even (rows of odd width, with their scalar tail, are pinned above);
    // includes the exact ties (Cb 3 and 253 for blue, (78, 178) and
    // (178, 78) for green) and both clamps.
    uint8_t ys[256], cbs[256], crs[256], alpha[256], out[4 * 256];
    for (int i = 0; i < 256; ++i) ys[i] = uint8_t(i), alpha[i] = uint8_t(255 - i);
    auto byte = [](double v) { return uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); };
    for (int cb = 0; cb < 256; ++cb)
        for (int cr = 0; cr < 256; ++cr) {
            std::fill(std::begin(cbs), std::end(cbs), uint8_t(cb));
            std::fill(std::begin(crs), std::end(crs), uint8_t(cr));
            qm::gfx::lit_colour::row(ys, cbs, crs, cb % 2 ? alpha : nullptr, 256, out);
            const double u = cb - 128.0, v = cr - 128.0;
            for (int y = 0; y < 256; ++y) {
                const uint8_t want[4] = {byte(y + 1.402 * v), byte(y + (-0.344136) * u + (-0.714136) * v),
                                         byte(y + 1.772 * u), cb % 2 ? alpha[y] : uint8_t(255)};
                if (std::memcmp(out + 4 * y, want, 4) != 0) {
                    ADD_FAILURE() << "Y " << y << " Cb " << cb << " Cr " << cr;
                    return;
                }
            }
        }
}

TEST(Lit, Errors) {
    auto ranks = header(8, 8, 0);
    flat_plane(ranks, 1, 0, 1);
    ranks[16 + 64 + 5] = 64;
    auto cut = header(8, 8, 0);
    flat_plane(cut, 1, 0, 1);
    cut.pop_back();
    auto ok16384 = header(16384, 1, 4);
    ok16384.resize(16 + 3 * 16384);
    struct Case {
        std::vector<uint8_t> bytes;
        std::string text;
    } cases[] = {
        {{'L'}, "not a LIT image (bad magic bytes)"},
        {{'L', 'I', 'X', 0, 0}, "not a LIT image (bad magic bytes)"},
        {{'L', 'I', 'T'}, "not a LIT image (bad magic bytes)"},
        {{'L', 'I', 'T', 0, 1}, "LIT header truncated at offset 0x0"},
        {header(0, 1, 4), "bad LIT size at offset 0x4"},
        {header(16385, 1, 4), "bad LIT size at offset 0x4"},
        {header(2, 2, 4), "LIT raw pixels truncated at offset 0x10"},
        {ranks, "bad LIT coefficient rank at offset 0x55"},
        {cut, "LIT plane truncated at offset 0x10"},
        {{'B', 'M', 0}, "BMP header truncated at offset 0x0"},
    };
    for (auto& c : cases) EXPECT_EQ(err_text(decode_lit(c.bytes)), c.text);
    EXPECT_TRUE(decode_lit(ok16384));
}

TEST(Lit, RawPixels) {
    auto bytes = header(2, 1, 4);
    bytes.insert(bytes.end(), {128, 128, 128, 0, 0, 255, 9, 9});  // extra bytes are ignored
    auto im = decode_lit(bytes);
    ASSERT_TRUE(im);
    EXPECT_EQ(im->pixel(0, 0), 0xff808080u);
    EXPECT_EQ(im->pixel(1, 0), 0xff0000b2u);  // (178, 0, 0, 255)
}

}  // namespace
