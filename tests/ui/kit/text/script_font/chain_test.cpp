#include "ui/kit/text/script_font/chain.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <hb-ft.h>

#include <cmath>

#include "ui/kit/text/qm_font/ttf_fonts.hpp"

namespace ui::script_font {
namespace {

qm_font::Font embedded(std::span<const uint8_t> bytes) { return *qm_font::parse_embedded(bytes); }

class ChainTest : public ::testing::Test {
protected:
    Chain chain;
    size_t serif = *chain.primary(embedded(qm_font::mode_file(0)));

    size_t index_of(std::string_view name) {
        for (size_t i : chain.order())
            if (chain.face(i).name == name) return i;
        ADD_FAILURE() << name;
        return 0;
    }
    std::vector<std::string> pieces(std::string_view text, const std::vector<script_font::Run>& runs) {
        std::vector<std::string> out;
        for (const script_font::Run& r : runs)
            out.push_back(std::string(text.substr(r.start, r.end - r.start)) +
                          (r.shaped ? "|" + chain.face(r.face).name : std::string()));
        return out;
    }
};

TEST_F(ChainTest, LoadsTheThreeBuiltInFacesInOrder) {
    EXPECT_EQ(chain.fallback_names(),
              (std::vector<std::string>{"PT Sans", "Noto Sans", "Noto Sans Devanagari", "Noto Sans Symbols"}));
    EXPECT_EQ(chain.face(serif).name, "the current font");
}

TEST_F(ChainTest, SplitsTextsByTheFaceThatHasTheirLetters) {
    EXPECT_EQ(runs_for("Plain Latin, Кириллица 123!", chain, serif), std::nullopt);

    const std::string hindi = "Hello नमस्ते world";
    auto runs = runs_for(hindi, chain, serif);
    ASSERT_TRUE(runs);
    EXPECT_EQ(pieces(hindi, *runs), (std::vector<std::string>{"Hello ", "नमस्ते |Noto Sans Devanagari", "world"}));

    // The title face's own Latin-1 letters are never used.
    const size_t title = *chain.primary(embedded(qm_font::mode_file(2)));
    runs = runs_for("café", chain, title);
    ASSERT_TRUE(runs);
    EXPECT_EQ(pieces("café", *runs), (std::vector<std::string>{"caf", "é|PT Sans"}));
    EXPECT_EQ(runs_for("café", chain, serif), std::nullopt);

    // A combining accent stays with its letter when the face has it.
    EXPECT_EQ(pieces("e\u0301x", split("e\u0301x", chain, serif)), (std::vector<std::string>{"e\u0301x"}));

    // Control characters: a leading one opens a plain run, later ones join.
    EXPECT_EQ(pieces("\x01नम", split("\x01नम", chain, serif)),
              (std::vector<std::string>{"\x01", "नम|Noto Sans Devanagari"}));
    EXPECT_EQ(pieces("नम\x01", split("नम\x01", chain, serif)),
              (std::vector<std::string>{"नम\x01|Noto Sans Devanagari"}));
}

TEST_F(ChainTest, ScriptsNoFaceHasAreRecordedOnce) {
    const std::string arabic = "abc سلام سلام";
    auto runs = runs_for(arabic, chain, serif);
    ASSERT_TRUE(runs);
    EXPECT_EQ(pieces(arabic, *runs), (std::vector<std::string>{arabic}));
    EXPECT_EQ(chain.missing(), (std::set<char32_t>{U'س', U'ل', U'ا', U'م'}));
    (void)runs_for(arabic, chain, serif);
    EXPECT_EQ(chain.missing().size(), 4u);
}

TEST_F(ChainTest, PrimaryFacesAreKeyedByTheirFontNotTheirName) {
    // Two loads of the same file are two fonts; a broken one is remembered as none.
    const size_t again = *chain.primary(embedded(qm_font::mode_file(0)));
    EXPECT_NE(again, serif);
    auto broken = std::make_shared<qm_font::FontData>();
    broken->owned = {1, 2, 3};
    broken->bytes = broken->owned;
    EXPECT_EQ(chain.primary(broken), std::nullopt);
    EXPECT_EQ(chain.primary(broken), std::nullopt);
    const auto n = chain.faces().size();
    auto font = embedded(qm_font::mode_file(1));
    EXPECT_EQ(chain.primary(font), chain.primary(font));
    EXPECT_EQ(chain.faces().size(), n + 1);
}

TEST_F(ChainTest, AdvancesAgreeWithHarfBuzzOverFreeType) {
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    const auto bytes = qm_font::fallback_file();
    FT_Face face;
    ASSERT_EQ(FT_New_Memory_Face(lib, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
    const uint16_t size = 24;
    FT_Set_Pixel_Sizes(face, 0, size);
    hb_font_t* font = hb_ft_font_create_referenced(face);
    hb_ft_font_set_load_flags(font, FT_LOAD_NO_HINTING);
    for (const char* text : {"Hello, world", "Привет, мир!", "AVAST Wavy 1234", "ffi fl"}) {
        hb_buffer_t* buf = hb_buffer_create();
        hb_buffer_add_utf8(buf, text, -1, 0, -1);
        hb_buffer_guess_segment_properties(buf);
        hb_shape(font, buf, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        float theirs = 0;
        for (unsigned i = 0; i < n; ++i) theirs += float(pos[i].x_advance) / 64.0f;
        const auto ours = chain.shaped(0, text, size);
        EXPECT_EQ(ours->glyphs.size(), n) << text;
        EXPECT_NEAR(ours->advance, theirs, 0.02f * float(n)) << text;
        EXPECT_GT(ours->top, 0) << text;
        hb_buffer_destroy(buf);
    }
    hb_font_destroy(font);
    FT_Done_FreeType(lib);
}

TEST_F(ChainTest, CoverageMatchesFreeTypesOwnRendering) {
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    const auto bytes = qm_font::fallback_file();
    FT_Face face;
    ASSERT_EQ(FT_New_Memory_Face(lib, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
    for (uint16_t size : {12, 24, 48}) {
        FT_Set_Pixel_Sizes(face, 0, size);
        for (char32_t c : {U'a', U'g', U'Ж', U'@', U'%'}) {
            const FT_UInt g = FT_Get_Char_Index(face, c);
            ASSERT_EQ(FT_Load_Glyph(face, g, FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
            const FT_Bitmap& bm = face->glyph->bitmap;
            const auto ours = chain.raster(0, uint16_t(g), size);
            ASSERT_TRUE(ours);
            double total = 0;
            int worst = 0;
            // Compare over the union of both boxes, in pixel coordinates.
            const int x0 = std::min(int(ours->left), face->glyph->bitmap_left);
            const int y0 = std::max(int(ours->top), face->glyph->bitmap_top);
            const int x1 = std::max(int(ours->left) + int(ours->width), face->glyph->bitmap_left + int(bm.width));
            const int y1 = std::min(int(ours->top) - int(ours->height), face->glyph->bitmap_top - int(bm.rows));
            for (int y = y0; y > y1; --y)
                for (int x = x0; x < x1; ++x) {
                    auto at = [](int px, int py, int left, int top, unsigned w, unsigned h, auto get) -> int {
                        const int cx = px - left, cy = top - py;
                        return cx >= 0 && cy >= 0 && cx < int(w) && cy < int(h) ? get(cx, cy) : 0;
                    };
                    const int a = at(x, y, int(ours->left), int(ours->top), ours->width, ours->height,
                                     [&](int cx, int cy) { return int(ours->alpha[size_t(cy) * ours->width + cx]); });
                    const int b = at(x, y, face->glyph->bitmap_left, face->glyph->bitmap_top, bm.width, bm.rows,
                                     [&](int cx, int cy) { return int(bm.buffer[cy * bm.pitch + cx]); });
                    total += std::abs(a - b);
                    worst = std::max(worst, std::abs(a - b));
                }
            const double area = double(x1 - x0) * double(y0 - y1);
            EXPECT_LT(total / area, 6.0) << "U+" << std::hex << uint32_t(c) << " at " << std::dec << size;
            EXPECT_LE(worst, 48) << "U+" << std::hex << uint32_t(c) << " at " << std::dec << size;
        }
    }
    FT_Done_FreeType(lib);
}

TEST_F(ChainTest, CachesEmptyWholeOnlyPastTheirLimits) {
    for (int i = 0; i < 4096; ++i) (void)chain.shaped(0, "t" + std::to_string(i), 12);
    EXPECT_EQ(chain.shaped_entries(), 4096u);
    (void)chain.shaped(0, "one more", 12);
    EXPECT_EQ(chain.shaped_entries(), 4097u);
    const auto kept = chain.shaped(0, "t0", 12);  // held across the emptying
    EXPECT_EQ(chain.shaped_entries(), 1u);
    EXPECT_GT(kept->advance, 0);

    // Glyph ids 1.. of Noto Sans at a few small sizes: 8,193 distinct entries.
    uint16_t g = 1, size = 6;
    for (int i = 0; i < 8193; ++i) {
        (void)chain.glyph(1, g, size);
        if (++g == 2700) g = 1, ++size;
    }
    EXPECT_EQ(chain.glyph_entries(), 8193u);
    (void)chain.glyph(1, 36, 30);
    EXPECT_EQ(chain.glyph_entries(), 1u);
}

TEST_F(ChainTest, GlyphsOutsideTheRasterLimitsHaveNoTexture) {
    Chain& c = chain;
    const auto shaped = c.shaped(0, " ", 20);
    ASSERT_EQ(shaped->glyphs.size(), 1u);
    EXPECT_EQ(c.glyph(0, shaped->glyphs[0].glyph, 20), nullptr);
    EXPECT_GT(shaped->advance, 0);
    const auto big = c.shaped(0, "W", 4000);
    EXPECT_EQ(c.glyph(0, big->glyphs[0].glyph, 4000), nullptr);
    EXPECT_NE(c.glyph(0, big->glyphs[0].glyph, 2000), nullptr);
}

}  // namespace
}  // namespace ui::script_font
