// PNG bytes the program writes read back, and pictures from outside held to
// their cap before any pixel is read.
#include "formats/qm/gfx/png.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::string png_of(uint32_t w, uint32_t h) {
    std::vector<uint8_t> rgba(size_t(4) * w * h);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7);
    auto bytes = qm::gfx::encode_png(w, h, rgba);
    EXPECT_TRUE(bytes) << w << "x" << h;
    return bytes ? *bytes : std::string();
}

TEST(OutsidePng, ReadsBackWithinTheCapAndNothingBeyondIt) {
    const std::string small = png_of(3, 2);
    const auto back = qm::gfx::decode_png(small);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3u);
    EXPECT_EQ(back->height, 2u);
    EXPECT_EQ(back->pixel(2, 1), 0xa19a938cu) << "bytes 20 to 23 of the last pixel, each its index times 7";

    const struct {
        uint32_t w, h, cap;
        bool read;
    } cases[] = {{4096, 1, qm::gfx::MAX_OUTSIDE_SIDE, true},
                 {4097, 1, qm::gfx::MAX_OUTSIDE_SIDE, false},
                 {1, 4097, qm::gfx::MAX_OUTSIDE_SIDE, false},
                 {8, 8, 7, false},
                 {8, 8, 8, true}};
    for (const auto& c : cases)
        EXPECT_EQ(qm::gfx::decode_png(png_of(c.w, c.h), c.cap).has_value(), c.read)
            << c.w << "x" << c.h << " cap " << c.cap;

    for (const std::string& bad : {std::string(), std::string("not a picture"), small.substr(0, small.size() / 2)})
        EXPECT_FALSE(qm::gfx::decode_png(bad)) << bad.size() << " bytes";
}

// Pictures built by hand. The JPEG: one 8x8 grey block, quantisation 1,
// a DC-only Huffman code "0" for category 10 followed by 512 and the AC code
// "0" for end of block, so every pixel is 128 + 512 / 8 = 192. The GIF: 1x1,
// palette red and blue, LZW codes clear, 0, end (3 bits each): red.
std::string jpeg_grey_192(uint16_t side) {
    std::string j = "\xff\xd8\xff\xdb";
    j += std::string("\x00\x43\x00", 3) + std::string(64, '\x01');
    j += std::string("\xff\xc0\x00\x0b\x08", 5) + char(side >> 8) + char(side & 0xff) + char(side >> 8) +
         char(side & 0xff) + std::string("\x01\x01\x11\x00", 4);
    for (const char* table : {"\x00\x01", "\x10\x01"}) {
        j += std::string("\xff\xc4\x00\x14", 4) + table[0] + table[1] + std::string(15, '\0');
        j += table[0] == 0 ? '\x0a' : '\x00';
    }
    j += std::string("\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00", 10);
    j += "\x40\x0f\xff\xd9";
    return j;
}

const std::string GIF_RED(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    35);

TEST(OutsidePicture, ReadsEveryPromoFormatByItsBytes) {
    const auto near = [](uint32_t got, uint32_t want) {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((got >> shift) & 0xff) - int((want >> shift) & 0xff)) > 1) return false;
        return true;
    };
    const struct {
        const char* what;
        std::string bytes;
        uint32_t cap, w, h, pixel;
    } read[] = {{"png", png_of(3, 2), 4096, 3, 2, 0xa19a938cu},
                {"jpeg", jpeg_grey_192(8), 4096, 8, 8, 0xffc0c0c0u},
                {"gif", GIF_RED, 4096, 1, 1, 0xff0000ffu}};
    for (const auto& c : read) {
        const auto got = qm::gfx::decode_picture(c.bytes, c.cap);
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(got->width, c.w) << c.what;
        EXPECT_EQ(got->height, c.h) << c.what;
        EXPECT_TRUE(near(got->pixel(c.w - 1, c.h - 1), c.pixel))
            << c.what << " " << std::hex << got->pixel(c.w - 1, c.h - 1);
    }
    const std::string jpeg = jpeg_grey_192(8);
    const struct {
        const char* what;
        std::string bytes;
        uint32_t cap;
    } refused[] = {{"a JPEG over the cap", jpeg, 7},
                   {"a JPEG whose header says 5000", jpeg_grey_192(5000), 4096},
                   {"half a JPEG", jpeg.substr(0, 20), 4096},
                   {"a GIF without its pixels", GIF_RED.substr(0, 19), 4096},
                   {"a WebP's bare header", std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), 4096},
                   {"text", "not a picture", 4096}};
    for (const auto& c : refused) EXPECT_FALSE(qm::gfx::decode_picture(c.bytes, c.cap)) << c.what;
}

// A lossless WebP that cwebp -lossless -exact made of six known pixels,
// the last one half transparent: each pixel back as it went in.
TEST(OutsidePicture, ReadsAStillWebpPixelForPixel) {
    std::ifstream in(std::string(MORVEK_TEST_DATA) + "/ui/promo/picture.webp", std::ios::binary);
    const std::string webp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(webp.size(), 80u);
    const auto got = qm::gfx::decode_picture(webp);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->width, 3u);
    ASSERT_EQ(got->height, 2u);
    const std::vector<uint8_t> want = {255, 0,   0,   255, 0,  255, 0,  255, 0,   0,   255, 255,
                                       255, 255, 255, 255, 16, 32,  48, 255, 200, 100, 50,  128};
    EXPECT_EQ(std::vector<uint8_t>(got->rgba.begin(), got->rgba.end()), want);
    EXPECT_FALSE(qm::gfx::decode_picture(webp, 2)) << "over the cap";
    EXPECT_FALSE(qm::gfx::decode_picture(webp.substr(0, 40))) << "cut short";
}

}  // namespace
