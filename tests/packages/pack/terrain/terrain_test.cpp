// Terrain pictures: fixtures from a small PNG writer of our own in Python
// (every colour type, interlaced, cut, hostile headers), the palette and its
// overrides, and encode read back by stb_image and checked by pngfix.
#include "packages/pack/terrain/terrain.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "support/skip.hpp"
#include "support/temp_dir.hpp"

namespace pack::terrain {
namespace {

using Bytes = std::vector<std::uint8_t>;

class Terrain : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new morvek_test::TempDir("terrain");
        const std::string cmd = "python3 " + std::string(MORVEK_SOURCE_DIR) +
                                "/tests/packages/pack/terrain/make_pngs.py " + dir_->path().string();
        made_ = std::system(cmd.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(made_) << "python3 wrote no fixtures"; }

    static Bytes fixture(const std::string& name) {
        std::ifstream in(dir_->path() / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<TerrainProblem> problems(const std::string& name, const Palette& p = Palette::defaults()) {
        auto r = decode(fixture(name), p);
        return r.ok() ? std::vector<TerrainProblem>{} : r.error();
    }

    static inline morvek_test::TempDir* dir_ = nullptr;
    static inline bool made_ = false;
};

// The fixtures' rule: cell (x, y) holds code (x + 3y) % mod.
void expect_pattern(const TerrainGrid& g, std::uint32_t w, std::uint32_t h, int mod = 16) {
    ASSERT_EQ(g.width, w);
    ASSERT_EQ(g.height, h);
    ASSERT_EQ(g.codes.size(), std::size_t(w) * h);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) ASSERT_EQ(g.codes[y * w + x], (x + 3 * y) % mod) << x << ", " << y;
}

TEST_F(Terrain, AcceptedPicturesOfEveryKindDecodeToTheirCodes) {
    struct Case {
        const char* file;
        std::uint32_t w, h;
        int mod;
    };
    for (const Case& c :
         {Case{"rgb50.png", 50, 50, 16}, Case{"rgb100x50.png", 100, 50, 16}, Case{"rgb50x200.png", 50, 200, 16},
          Case{"indexed1.png", 50, 50, 2}, Case{"indexed2.png", 50, 50, 4}, Case{"indexed4.png", 50, 50, 16},
          Case{"indexed8.png", 50, 50, 16}, Case{"interlaced50.png", 50, 50, 16}, Case{"rgb16.png", 50, 50, 16},
          Case{"rgba50.png", 50, 50, 16}, Case{"apng50.png", 50, 50, 16}, Case{"ztxt_bomb50.png", 50, 50, 16}}) {
        SCOPED_TRACE(c.file);
        auto r = decode(fixture(c.file), Palette::defaults());
        ASSERT_TRUE(r.ok()) << r.error().front().message;
        expect_pattern(*r, c.w, c.h, c.mod);
    }
}

TEST_F(Terrain, RefusedPicturesGiveTheirProblemsInOrder) {
    const std::string size64 = "terrain is 64\u00d764 cells: a map is 50, 100 or 200 cells on each side";
    const std::string grey = "terrain.png is Grayscale: the terrain must be an RGB or an indexed picture";
    const std::string grey_alpha = "terrain.png is GrayscaleAlpha: the terrain must be an RGB or an indexed picture";
    struct Case {
        const char* file;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"rgb64.png", {size64}},
        {"grey64.png", {size64, grey}},
        {"grey_alpha50.png", {grey_alpha}},
        {"grey_trns50.png", {grey_alpha}},
        {"huge_ihdr.png", {"terrain is 50000\u00d750000 cells: a map is 50, 100 or 200 cells on each side"}},
        {"alpha254.png", {"pixel (7, 3) is #8fd0e0 with alpha 254: not a terrain colour"}},
        {"wrong20.png", {"pixel (5, 10) is #60a040: not a terrain colour"}},
        {"rgb_trns50.png", {"pixel (1, 0) is #3a7fbf with alpha 0: not a terrain colour"}},
        {"indexed_trns50.png", {"pixel (1, 0) is #3a7fbf with alpha 0: not a terrain colour"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> got;
        for (const auto& p : problems(c.file)) got.push_back(p.message);
        EXPECT_EQ(got, c.messages);
    }
    const auto size = problems("rgb64.png");
    ASSERT_EQ(size.size(), 1u);
    EXPECT_EQ(size[0].hint, "resize the picture to 50\u00d750, 100\u00d7100 or 200\u00d7200 (one pixel is one cell)");
    EXPECT_FALSE(size[0].pixel);
    const auto wrong = problems("wrong20.png");
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0].pixel, (std::pair<std::uint32_t, std::uint32_t>{5, 10}));
}

TEST_F(Terrain, TenWrongColoursGiveTheFirstEight) {
    const auto p = problems("wrong10.png");
    ASSERT_EQ(p.size(), 8u);
    for (std::uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(p[i].pixel, (std::pair<std::uint32_t, std::uint32_t>{i, 20}));
        EXPECT_TRUE(p[i].message.starts_with("pixel (" + std::to_string(i) + ", 20) is #0102"));
    }
}

TEST_F(Terrain, BrokenFilesGiveOneHeaderOrFrameProblem) {
    struct Case {
        const char* file;
        const char* lead;
        const char* hint;
    };
    for (const Case& c :
         {Case{"text.png", "terrain.png is not a PNG picture (", "save the terrain as a PNG"},
          Case{"bad_crc.png", "terrain.png is not a PNG picture (", "save the terrain as a PNG"},
          Case{"cut_idat.png", "terrain.png cannot be read (", "save the terrain as an 8-bit RGB or indexed PNG"}}) {
        SCOPED_TRACE(c.file);
        const auto p = problems(c.file);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_TRUE(p[0].message.starts_with(c.lead)) << p[0].message;
        EXPECT_TRUE(p[0].message.ends_with(")")) << p[0].message;
        EXPECT_GT(p[0].message.size(), std::string(c.lead).size() + 1) << "libpng's own text inside";
        EXPECT_EQ(p[0].hint, c.hint);
    }
    EXPECT_EQ(decode(Bytes{}, Palette::defaults()).error().size(), 1u);
}

TEST(TerrainPalette, OverridesAndTheirRefusals) {
    const Palette d = Palette::defaults();
    std::string names;
    for (const Kind& k : KINDS) names += (names.empty() ? "" : ", ") + std::string(k.name);
    struct Case {
        std::map<std::string, std::string> overrides;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {{}, ""},
        {{{"road", "1D4F8B"}}, ""},
        {{{"road", "#1d4f8a"}}, "road and deep_sea have the same colour #1d4f8a: give each terrain kind its own"},
        {{{"lava", "#000000"}}, "`lava` is not a terrain kind: use one of " + names},
        {{{"road", "#1d4f"}}, "`#1d4f` is not a colour: write it as #rrggbb, e.g. \"#60a040\""},
        {{{"road", "x"}, {"lava", "#000000"}}, "`lava` is not a terrain kind: use one of " + names},
        {{{"marsh", "#8fd0e0"}},
         "marsh and shallows_fords have the same colour #8fd0e0: give each terrain kind its own"},
    };
    for (const Case& c : cases) {
        auto p = Palette::with_overrides(c.overrides);
        if (c.error.empty()) EXPECT_TRUE(p.ok()) << p.error();
        else EXPECT_EQ(p.ok() ? "" : p.error(), c.error);
    }
    auto road = Palette::with_overrides({{"road", "1D4F8B"}});
    ASSERT_TRUE(road.ok());
    EXPECT_EQ(road->colours[4], (Rgb{0x1d, 0x4f, 0x8b}));
    EXPECT_EQ(d.code_of(0x1d, 0x4f, 0x8a, 0), 2);
    EXPECT_EQ(d.code_of(0x1d, 0x4f, 0x8b), std::nullopt);
    EXPECT_EQ(surface_by_name("road"), 4);
    EXPECT_EQ(surface_by_name("Road"), NO_KIND);
}

TEST(TerrainPalette, HexColoursTakeSixDigitsOnly) {
    EXPECT_EQ(parse_hex("#60a040"), (Rgb{0x60, 0xa0, 0x40}));
    EXPECT_EQ(parse_hex("60A040"), (Rgb{0x60, 0xa0, 0x40}));
    for (const char* bad :
         {"", "#", "#60a04", "#60a0400", "#60a04 ", " #60a040", "#60a04\xc3\xa9", "##60a040", "#60g040"})
        EXPECT_EQ(parse_hex(bad), std::nullopt) << bad;
}

TerrainGrid pattern(std::uint32_t w, std::uint32_t h) {
    TerrainGrid g{{}, w, h};
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) g.codes.push_back(static_cast<std::uint8_t>((x + 3 * y) % 16));
    return g;
}

TEST(TerrainEncode, RoundTripsAndIsReadByOtherReaders) {
    const TerrainGrid g = pattern(50, 50);
    auto p = Palette::with_overrides({{"road", "#010203"}});
    ASSERT_TRUE(p.ok());
    const Bytes png = encode(g, *p);
    EXPECT_EQ(encode(g, *p), png) << "one grid, one picture";
    auto back = decode(png, *p);
    ASSERT_TRUE(back.ok()) << back.error().front().message;
    EXPECT_EQ(*back, g);

    int w = 0, h = 0, n = 0;
    std::uint8_t* px = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 0);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 50);
    EXPECT_EQ(n, 3);
    for (std::size_t i = 0; i < g.codes.size(); ++i)
        ASSERT_EQ(p->code_of(px[i * 3], px[i * 3 + 1], px[i * 3 + 2]), g.codes[i]) << i;
    stbi_image_free(px);

    if (std::system("command -v pngfix >/dev/null 2>&1") != 0) MORVEK_SKIP_OR_FAIL("pngfix is not installed");
    morvek_test::TempDir dir("terrain-encode");
    std::ofstream(dir / "t.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    EXPECT_EQ(std::system(("pngfix " + (dir / "t.png").string() + " >/dev/null 2>&1").c_str()), 0);
}

TEST(TerrainEncode, ACodeAboveFifteenIsBlack) {
    TerrainGrid g = pattern(50, 50);
    g.codes[0] = NO_KIND;
    const Bytes png = encode(g, Palette::defaults());
    int w = 0, h = 0, n = 0;
    std::uint8_t* px = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0] | px[1] | px[2], 0);
    stbi_image_free(px);
    const auto p = decode(png, Palette::defaults());
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error().front().message, "pixel (0, 0) is #000000: not a terrain colour");
}

}  // namespace
}  // namespace pack::terrain
