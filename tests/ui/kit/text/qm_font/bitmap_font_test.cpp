#include "ui/kit/text/qm_font/bitmap_font.hpp"

#include <gtest/gtest.h>

#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/sheet.hpp"
#include "ui/shell/recording_gpu.hpp"

namespace ui::qm_font {
namespace {

using morvek_test::make_sheet;
using morvek_test::SheetBox;
using morvek_test::SheetSpec;

TEST(BitmapSheet, CutsTheGlyphBoxesInCharacterOrder) {
    std::vector<SheetBox> boxes;
    shell::RecordingGpu gpu;
    auto font = BitmapFont::from_sheet(make_sheet({}, &boxes), &gpu);
    ASSERT_TRUE(font);
    ASSERT_EQ(font->glyphs.size(), 149u);
    for (size_t i = 0; i < 149; ++i) {
        const Glyph g = font->glyphs.at(SHEET_CHARACTERS[i]);
        EXPECT_EQ(g, (Glyph{boxes[i].x, boxes[i].y, boxes[i].w, boxes[i].h})) << i;
    }
    EXPECT_EQ(font->glyphs.at(U'@').w, 4 + 148 % 5);
    EXPECT_EQ(font->glyphs.at(U'я').w, 4 + 147 % 5);
    // Ink rows 2..8 of "H": the baseline is under row 8, seven rows high.
    EXPECT_EQ(font->baseline, 9.0f);
    EXPECT_EQ(font->cap_height, 7.0f);
    // Markers vanish, ink becomes white with its brightness as alpha.
    EXPECT_EQ(font->mask[size_t(boxes[0].y - 1) * font->width + boxes[0].x], 0);
    EXPECT_EQ(font->mask[size_t(boxes[0].y + 2) * font->width + boxes[0].x], 200);
    ASSERT_NE(font->sharp, font->smooth);
    EXPECT_EQ(gpu.texture(font->sharp)->filter, shell::Filter::Nearest);
    EXPECT_EQ(gpu.texture(font->smooth)->filter, shell::Filter::Linear);
    EXPECT_EQ(gpu.texture(font->smooth)->rgba[size_t(boxes[0].y + 2) * font->width * 4 + boxes[0].x * 4], 255);
}

TEST(BitmapSheet, RefusesSheetsThatDoNotGive149Boxes) {
    struct Case {
        const char* name;
        qm::gfx::Image sheet;
        const char* log;
    };
    qm::gfx::Image tiny = qm::gfx::blank(2, 40);
    // The last line's frames end in the second-to-last row.
    std::vector<SheetBox> boxes;
    qm::gfx::Image low = make_sheet({}, &boxes);
    low.height = boxes.back().y + boxes.back().h + 2;
    low.rgba.resize(size_t(low.width) * low.height * 4, 0);  // the added rows blank
    const Case cases[] = {
        {"148 frames", make_sheet({.frames = 148}), "Quelmarch font: 148 glyph boxes, expected 149"},
        {"narrower than 3", tiny, "Quelmarch font: 0 glyph boxes, expected 149"},
        {"frames reaching the last rows", low, "Quelmarch font: 140 glyph boxes, expected 149"},
        {"no ink", make_sheet({.ink = false}), nullptr},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(BitmapFont::from_sheet(c.sheet, nullptr)) << c.name;
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (c.log) EXPECT_NE(err.find(c.log), std::string::npos) << c.name << ": " << err;
        else EXPECT_EQ(err, "") << c.name;
    }
}

TEST(BitmapSheet, RefusesSheetsOf65536PixelsOrMore) {
    // The boxes sit at the left; the sheet is only widened.
    qm::gfx::Image small = make_sheet({.per_line = 149});
    qm::gfx::Image wide = qm::gfx::blank(65536, small.height);
    for (uint32_t y = 0; y < small.height; ++y)
        std::copy_n(small.rgba.data() + size_t(y) * small.width * 4, small.width * 4,
                    wide.rgba.data() + size_t(y) * wide.width * 4);
    EXPECT_FALSE(BitmapFont::from_sheet(std::move(wide), nullptr));
    EXPECT_TRUE(BitmapFont::from_sheet(std::move(small), nullptr));
}

TEST(BitmapSheet, ARaisedBoxSortsFirstAndShiftsTheCharacters) {
    std::vector<SheetBox> boxes;
    auto font = BitmapFont::from_sheet(make_sheet({.raised = 3}, &boxes), nullptr);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->glyphs.at(U'A').x, boxes[3].x);
    EXPECT_EQ(font->glyphs.at(U'B').x, boxes[0].x);
    EXPECT_EQ(font->glyphs.at(U'E').x, boxes[4].x);
}

TEST(BitmapSheet, PiecesAndCover) {
    auto font = BitmapFont::from_sheet(make_sheet({}), nullptr);
    ASSERT_TRUE(font);
    const auto p = font->pieces("Ab→€c");
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].c, U'A');
    EXPECT_EQ(p[1].c, U'b');
    EXPECT_EQ(p[2].kind, Piece::Run);
    EXPECT_EQ(p[2].run, "→€");
    EXPECT_EQ(p[3].c, U'c');
    EXPECT_TRUE(font->pieces("").empty());
    EXPECT_EQ(font->pieces("€").size(), 1u);
    EXPECT_TRUE(font->covers(""));
    EXPECT_TRUE(font->covers("Привет, world!"));
    EXPECT_FALSE(font->covers("a€"));
}

TEST(BitmapSheet, CellScaleSnapsNearWholeNumbers) {
    struct Case {
        float cap, size;
        bool native;
        float scale;
    };
    const Case cases[] = {
        {10, 14, false, 1},    {10, 20, false, 1.44f}, {10, 26, false, 2},     {10, 12, false, 0.864f},
        {12, 16.5f, false, 1}, {12, 25, false, 1.5f},  {10, 14, true, 1.008f}, {10, 26, true, 1.872f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(cell_scale(c.cap, c.size, c.native), c.scale) << c.size;
}

TEST(BitmapSheet, DrawsOneSpriteBatchPerStretchAndHandsRunsToTheFallback) {
    shell::RecordingGpu gpu;
    gpu.begin_frame({800, 600}, {800, 600});
    auto font = BitmapFont::from_sheet(make_sheet({}), &gpu);
    ASSERT_TRUE(font);
    // Cap height 7: size 9.72 gives scale 1 exactly.
    std::vector<std::pair<std::string, float>> runs;
    auto fallback = [&](std::string_view run, float x, float) {
        runs.emplace_back(std::string(run), x);
        gpu.draw_quad({{x, 0, 5, 5}, {}, 0, {}});
        return 5.0f;
    };
    gpu.flush();
    gpu.take_draw_calls();
    BitmapFont::draw_cells(gpu, *font, *font, "Ab c", {{1, 1, 1, 1}, 0}, fallback, 10.4f, 50, 9.72f);
    gpu.flush();
    EXPECT_EQ(gpu.take_draw_calls(), 1u);
    ASSERT_EQ(gpu.quads().size(), 3u);  // the space draws no cell
    const Glyph a = font->glyphs.at(U'A'), b = font->glyphs.at(U'b'), sp = font->glyphs.at(U' ');
    EXPECT_EQ(gpu.quads()[0].rect, (shell::Rect{10, 50 - 9, float(a.w), float(a.h)}));
    EXPECT_EQ(gpu.quads()[0].texture, font->sharp);
    EXPECT_EQ(gpu.quads()[2].rect.x, 10 + float(a.w + b.w + sp.w));
    gpu.clear_records();
    BitmapFont::draw_cells(gpu, *font, *font, "a€b", {{1, 1, 1, 1}, 0}, fallback, 0, 50, 9.72f);
    gpu.flush();
    EXPECT_EQ(gpu.take_draw_calls(), 3u);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, "€");
    EXPECT_EQ(runs[0].second, float(font->glyphs.at(U'a').w));
    ASSERT_EQ(gpu.quads().size(), 3u);
    EXPECT_EQ(gpu.quads()[2].rect.x, float(font->glyphs.at(U'a').w) + 5);
    // A fractional scale draws from the smooth texture.
    gpu.clear_records();
    BitmapFont::draw_cells(gpu, *font, *font, "a", {{1, 1, 1, 1}, 0}, fallback, 0, 50, 14);
    gpu.flush();
    EXPECT_EQ(gpu.quads()[0].texture, font->smooth);
}

TEST(FontModeText, ReadsOnlyTheTwoExactNames) {
    EXPECT_EQ(parse_mode(" modern\n"), FontMode::Modern);
    EXPECT_EQ(parse_mode("original"), FontMode::Original);
    EXPECT_EQ(parse_mode("Modern"), std::nullopt);
    EXPECT_EQ(parse_mode(""), std::nullopt);
    EXPECT_EQ(from_record("Modern"), FontMode::Original);
    EXPECT_EQ(from_record("modern"), FontMode::Modern);
}

TEST(FaceSwitches, NestAndRestore) {
    EXPECT_EQ(FACE.slot(), Face::Regular);
    with_face(Face::Bold, [] {
        EXPECT_EQ(FACE.slot(), Face::Bold);
        with_native_metrics([] {
            with_face(Face::Title, [] { EXPECT_TRUE(NATIVE_METRICS.slot()); });
            with_legacy_metrics([] { EXPECT_FALSE(NATIVE_METRICS.slot()); });
        });
        EXPECT_EQ(FACE.slot(), Face::Bold);
    });
    EXPECT_EQ(FACE.slot(), Face::Regular);
    with_mode(FontMode::Modern, [] { with_original_face(Face::Title, [] { EXPECT_EQ(FACE.slot(), Face::Regular); }); });
    with_original_face(Face::Title, [] { EXPECT_EQ(FACE.slot(), Face::Title); });
    EXPECT_THROW(with_face(Face::Bold, []() -> int { throw 1; }), int);
    EXPECT_EQ(FACE.slot(), Face::Regular);
}

}  // namespace
}  // namespace ui::qm_font
