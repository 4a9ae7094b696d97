#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/diag/panic.hpp"
#include "formats/qm/gfx/bmp.hpp"
#include "formats/qm/gfx/decode.hpp"
#include "formats/qm/gfx/spi.hpp"
#include "formats/qm/gfx/ugs.hpp"
#include "formats/qm/gfx/encoders.hpp"
#include "formats/qm/gfx/temp_dir.hpp"
#include "formats/qm/gfx/err_text.hpp"
#include "support/skip.hpp"

// Its own copy, so the program's full picture reader is not displaced.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace {

using namespace qm::gfx;
namespace fs = std::filesystem;

std::array<uint8_t, 4> px(const Image& im, uint32_t x, uint32_t y) {
    uint32_t v = im.pixel(x, y);
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

using testdir::ScratchDir;

TEST(Image, PixelReadsLittleEndianAndPanicsOutside) {
    Image im = blank(2, 1);
    im.rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(im.pixel(1, 0), 0x08070605u);
    try {
        (void)im.pixel(2, 0);
        FAIL();
    } catch (const diag::Panic& p) {
        EXPECT_EQ(p.message(), "pixel (2, 0) outside Image(2x1)");
    }
}

TEST(Image, Additive) {
    Image clear = blank(2, 2);
    Image glow = blank(1, 1);
    glow.rgba = {0, 9, 0, 0};
    Image solid = glow;
    solid.rgba[3] = 1;
    EXPECT_FALSE(is_additive({}));
    EXPECT_FALSE(is_additive({clear}));
    EXPECT_TRUE(is_additive({clear, glow}));
    EXPECT_FALSE(is_additive({glow, solid}));
}

TEST(Ugs, RoundTripsBothHeaderSizes) {
    std::vector<Image> frames = {enc::nibble_picture(3, 2, 1), enc::nibble_picture(3, 2, 2),
                                 enc::nibble_picture(5, 4, 3)};
    for (int header : {4, 8}) {
        auto bytes = enc::ugs(frames, header);
        bytes.push_back(0xaa);  // 1 to 3 stray bytes are ignored
        auto got = decode_ugs(bytes);
        ASSERT_TRUE(got) << err_text(got);
        EXPECT_EQ(*got, frames) << header;
    }
}

TEST(Ugs, HeaderSizeGuess) {
    // (1, 1, 1, 1) at the start reads as an 8-byte header, unless the pair
    // right after a 4-byte-header first frame is (1, 1) again.
    std::vector<uint8_t> four = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    std::vector<uint8_t> eight = {1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 1, 0};
    auto a = decode_ugs(four), b = decode_ugs(eight);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 2u);
    ASSERT_EQ(b->size(), 1u);
    EXPECT_EQ((*b)[0].pixel(0, 0), decode_ugs(std::vector<uint8_t>{1, 0, 1, 0, 2, 0}).value()[0].pixel(0, 0));
}

TEST(Ugs, Errors) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
    } cases[] = {
        {{1, 0, 1}, "UGS frame header truncated at offset 0x0"},
        {{1, 0, 1, 0}, "bad UGS frame at offset 0x0"},
        {{1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}, "bad UGS frame at offset 0x6"},  // second frame of width 1, height 0
        {{2, 0, 2, 0, 1, 2, 3}, "bad UGS frame at offset 0x0"},
    };
    for (auto& c : cases) EXPECT_EQ(err_text(decode_ugs(c.bytes)), c.text);
}

TEST(Ugs, UnscrambleInvertsTheEncoder) {
    UgsScramble s{5, 0x3c5a};
    for (uint32_t w : {0x0000u, 0xffffu, 0x1234u, 0x8001u}) EXPECT_EQ(unscramble(enc::scramble(uint16_t(w), s), s), w);
    EXPECT_EQ(unscramble(0x0001, {4, 0}), 0x0010);
}

TEST(Still, AlphaFloorAndErrors) {
    auto floor = argb4444_still(enc::still(2, 1, {0x0F00, 0x0000}), true);
    ASSERT_TRUE(floor);
    EXPECT_EQ(px(*floor, 0, 0), (std::array<uint8_t, 4>{255, 0, 0, 65}));
    EXPECT_EQ(px(*floor, 1, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    auto plain = argb4444_still(enc::still(1, 1, {0xF0F0}), false);
    EXPECT_EQ(px(*plain, 0, 0), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(px(*argb4444_still(enc::still(1, 1, {0x0F00}), false), 0, 0), (std::array<uint8_t, 4>{255, 0, 0, 0}));
    EXPECT_EQ(err_text(argb4444_still(std::vector<uint8_t>{1, 0}, false)), "UGS still header truncated at offset 0x0");
    EXPECT_EQ(err_text(argb4444_still(enc::still(2, 2, {1, 2, 3}), false)), "UGS still pixels truncated at offset 0x4");
}

TEST(Still, Grey) {
    // t = 100 from the first word's high byte.
    auto im = decode_ugs_grey(enc::still(3, 1, {0x6440, 0xC880, 0xFF10}));
    ASSERT_TRUE(im);
    EXPECT_EQ(px(*im, 0, 0), (std::array<uint8_t, 4>{0x40, 0x40, 0x40, 0}));
    EXPECT_EQ(px(*im, 1, 0), (std::array<uint8_t, 4>{0x80, 0x80, 0x80, uint8_t((200 - 100) * 255 / 155)}));
    EXPECT_EQ(px(*im, 2, 0)[3], 255);
    auto capped = decode_ugs_grey(enc::still(1, 1, {0xFF20}));
    EXPECT_EQ(px(*capped, 0, 0)[3], 255);  // t capped at 254
    auto empty = decode_ugs_grey(enc::still(0, 5, {}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->rgba.size(), 0u);
    EXPECT_EQ(err_text(decode_ugs_grey(enc::still(1, 1, {}))), "UGS still pixels truncated at offset 0x4");
}

// A hand-made BMP: 40-byte info header, palette at 54.
std::vector<uint8_t> bmp(int32_t w, int32_t h, uint16_t bits, uint32_t used, const std::vector<uint8_t>& palette,
                         const std::vector<uint8_t>& pixels, uint32_t offset = 0) {
    std::vector<uint8_t> o = {'B', 'M'};
    enc::le32(o, 0);
    enc::le32(o, 0);
    enc::le32(o, offset ? offset : uint32_t(54 + palette.size()));
    enc::le32(o, 40);
    enc::le32(o, uint32_t(w));
    enc::le32(o, uint32_t(h));
    enc::le16(o, 1);
    enc::le16(o, bits);
    enc::le32(o, 0);
    enc::le32(o, 0);
    enc::le32(o, 0);
    enc::le32(o, 0);
    enc::le32(o, used);
    enc::le32(o, 0);
    o.insert(o.end(), palette.begin(), palette.end());
    o.insert(o.end(), pixels.begin(), pixels.end());
    return o;
}

TEST(Bmp, PaletteRules) {
    std::vector<uint8_t> pal(4 * 256, 0);
    for (int i = 0; i < 256; ++i) pal[4 * i] = uint8_t(i);  // blue = index
    // colours used 300 reads 256 entries
    auto im = decode_bmp(bmp(2, 1, 8, 300, pal, {7, 255, 0, 0}));
    ASSERT_TRUE(im) << err_text(im);
    EXPECT_EQ(px(*im, 1, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    // index 7 with 4 colours used is black
    std::vector<uint8_t> four(pal.begin(), pal.begin() + 16);
    auto small = decode_bmp(bmp(2, 1, 8, 4, four, {7, 3, 0, 0}));
    ASSERT_TRUE(small) << err_text(small);
    EXPECT_EQ(px(*small, 0, 0), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(px(*small, 1, 0), (std::array<uint8_t, 4>{0, 0, 3, 255}));
}

TEST(Bmp, RowOrderFollowsTheHeightSign) {
    std::vector<uint8_t> rows = {1, 2, 3, 0, 4, 5, 6, 0};  // two 1-pixel 24-bit rows, padded
    auto down = decode_bmp(bmp(1, -2, 24, 0, {}, rows));
    auto up = decode_bmp(bmp(1, 2, 24, 0, {}, rows));
    ASSERT_TRUE(down && up);
    EXPECT_EQ(px(*down, 0, 0), (std::array<uint8_t, 4>{3, 2, 1, 255}));
    EXPECT_EQ(px(*up, 0, 1), (std::array<uint8_t, 4>{3, 2, 1, 255}));
    EXPECT_EQ(px(*up, 0, 0), (std::array<uint8_t, 4>{6, 5, 4, 255}));
}

TEST(Bmp, Errors) {
    std::vector<uint8_t> ok24 = bmp(1, 1, 24, 0, {}, {1, 2, 3, 0});
    auto with = [&](size_t at, uint32_t v, size_t n = 4) {
        auto b = ok24;
        for (size_t i = 0; i < n; ++i) b[at + i] = uint8_t(v >> (8 * i));
        return b;
    };
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
    } cases[] = {
        {{'B'}, "not a BMP image (bad magic bytes)"},
        {{'B', 'X', 0, 0}, "not a BMP image (bad magic bytes)"},
        {std::vector<uint8_t>(ok24.begin(), ok24.begin() + 33), "BMP header truncated at offset 0x0"},
        {with(28, 16, 2), "bad BMP (only uncompressed 8/24/32-bit) at offset 0x0"},
        {with(30, 1), "bad BMP (only uncompressed 8/24/32-bit) at offset 0x0"},
        {with(22, 0), "bad BMP (only uncompressed 8/24/32-bit) at offset 0x0"},
        {with(18, 0), "bad BMP (only uncompressed 8/24/32-bit) at offset 0x0"},
        {with(18, 16385), "bad BMP size at offset 0x12"},
        {with(22, uint32_t(-16385)), "bad BMP size at offset 0x12"},
        {with(18, 2), "BMP pixels truncated at offset 0x36"},
        {with(10, 0xfffffff0u), "BMP pixels truncated at offset 0xfffffff0"},
        {bmp(1, 1, 8, 2, {0, 0, 0, 0}, {}), "BMP palette truncated at offset 0x36"},
        {bmp(1, 1, 8, 1, {0, 0, 0, 0}, {}), "BMP pixels truncated at offset 0x3a"},
        {std::vector<uint8_t>(ok24.begin(), ok24.begin() + 40), "BMP pixels truncated at offset 0x36"},
    };
    for (auto& c : cases) EXPECT_EQ(err_text(decode_bmp(c.bytes)), c.text);
    auto short8 = with(28, 8, 2);
    short8.resize(49);
    EXPECT_EQ(err_text(decode_bmp(short8)), "BMP header truncated at offset 0x0");
}

bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(Bmp, MatchesStbOnFilesFromImageTools) {
    if (!have("ppmtobmp") || !fs::exists("/usr/bin/convert")) MORVEK_SKIP_OR_FAIL("netpbm or ImageMagick missing");
    ScratchDir dir;
    std::vector<uint8_t> ppm;
    const int w = 13, h = 7;
    std::string head = "P6 " + std::to_string(w) + " " + std::to_string(h) + " 255\n";
    ppm.assign(head.begin(), head.end());
    uint32_t s = 7;
    for (int i = 0; i < w * h * 3; ++i) {
        s = s * 1103515245u + 12345u;
        ppm.push_back(uint8_t(s >> 16));
    }
    auto src = dir.put("in.ppm", ppm);
    const std::string in = src.string(), d = dir.path.string();
    const std::vector<std::string> commands = {
        "ppmtobmp -bpp=24 " + in + " > " + d + "/n24.bmp",
        "ppmtobmp -bpp=8 " + in + " > " + d + "/n8.bmp",  // 91 colours fit a palette
        "/usr/bin/convert " + in + " -compress none BMP3:" + d + "/m24.bmp",
        "/usr/bin/convert " + in + " -colors 200 -compress none -type Palette BMP3:" + d + "/m8.bmp",
        "/usr/bin/convert " + in + " -alpha set -define bmp3:alpha=true BMP3:" + d + "/m32.bmp",
        "/usr/bin/convert " + in + " -flip -define bmp:top-down=true -compress none BMP3:" + d + "/mtd.bmp",
    };
    int made = 0;
    for (const std::string& c : commands) ASSERT_EQ(std::system((c + " 2>/dev/null").c_str()), 0) << c;
    for (auto& e : fs::directory_iterator(dir.path)) {
        if (e.path().extension() != ".bmp") continue;
        std::ifstream f(e.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
        auto ours = decode_bmp(bytes);
        ASSERT_TRUE(ours) << e.path() << ": " << err_text(ours);
        int sw, sh, sc;
        uint8_t* ref = stbi_load_from_memory(bytes.data(), int(bytes.size()), &sw, &sh, &sc, 4);
        ASSERT_NE(ref, nullptr) << e.path();
        ASSERT_EQ(uint32_t(sw), ours->width);
        ASSERT_EQ(uint32_t(sh), ours->height);
        for (size_t i = 0; i < ours->rgba.size(); ++i) {
            if (i % 4 == 3) continue;  // stb keeps a 32-bit file's fourth byte; the game's alpha is always opaque
            ASSERT_EQ(ours->rgba[i], ref[i]) << e.path() << " byte " << i;
        }
        stbi_image_free(ref);
        ++made;
    }
    EXPECT_EQ(made, 6);
}

TEST(Spi, SideRounding) {
    EXPECT_EQ(err_text(decode_spi(std::vector<uint8_t>(1000))), "bad SPI size at offset 0x0");
    EXPECT_EQ(err_text(decode_spi(std::vector<uint8_t>(3))), "bad SPI size at offset 0x0");
    Image pic = enc::nibble_picture(16, 16);
    auto bytes = enc::spi(pic);
    auto got = decode_spi(bytes);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, pic);
    bytes.insert(bytes.end(), {1, 2, 3});
    got = decode_spi(bytes);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, pic);
}

TEST(DecodeUncached, DispatchesByTheGameName) {
    ScratchDir dir;
    Image pic = enc::nibble_picture(4, 3);
    auto anim = enc::ugs({pic, pic});
    enc::ObjectRecord rec{7, 1, 0, {}, pic};
    auto still = enc::still(1, 1, {0x0F00});
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        size_t frames;
        std::string error;
    } cases[] = {
        {"Title.UGS", anim, 2, ""},
        {"OBJECTS.ugs", enc::objects({rec, rec, rec}), 3, ""},
        {"Stnd-1.ugs", still, 1, ""},
        {"MB2.UGS", still, 1, ""},
        {"mm_icons.ugs", still, 1, ""},
        {"x.SPI", enc::spi(pic), 1, ""},
        {"picture.png", {1, 2, 3}, 0, "not a known graphics file (.ugs/.lit/.spi/.bmp) (bad magic bytes)"},
        {"noext", {1, 2, 3}, 0, "not a known graphics file (.ugs/.lit/.spi/.bmp) (bad magic bytes)"},
    };
    for (auto& c : cases) {
        auto got = decode_uncached(dir.put(c.name, c.bytes));
        if (!c.error.empty()) {
            EXPECT_EQ(err_text(got), c.error) << c.name;
            continue;
        }
        ASSERT_TRUE(got) << c.name << ": " << err_text(got);
        EXPECT_EQ(got->size(), c.frames) << c.name;
    }
    EXPECT_EQ(px((*decode_uncached(dir.path / "Stnd-1.ugs"))[0], 0, 0)[3], 65);
    EXPECT_EQ(px((*decode_uncached(dir.path / "MB2.UGS"))[0], 0, 0)[3], 0);
    auto missing = decode_uncached(dir.path / "gone.ugs");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), qm::QmError::Kind::Io);
}

TEST(DecodeUncached, ReadsConvertedCopies) {
    if (!have("lz4")) MORVEK_SKIP_OR_FAIL("lz4 missing");
    ScratchDir dir;
    Image pic = enc::nibble_picture(5, 5);
    auto plain = dir.put("Pic.ugs", enc::ugs({pic}));
    std::string cmd = "lz4 -q --content-size " + plain.string() + " " + plain.string() + ".lz4";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    fs::remove(plain);
    auto got = decode_uncached(plain.string() + ".lz4");
    ASSERT_TRUE(got) << err_text(got);
    EXPECT_EQ(*got, std::vector<Image>{pic});
}

}  // namespace
