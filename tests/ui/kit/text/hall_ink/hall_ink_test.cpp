// The hall page drawn on the CPU: the rim, the bands, the strips and the
// text in a font made here, and one whole page against its checked digest.
#include "ui/kit/text/hall_ink/hall_ink.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "core/digest/sha256.hpp"
#include "core/local/local.hpp"
#include "ui/kit/base/subtract16/subtract16.hpp"

namespace {

using ui::hall_ink::Line;
using ui::hall_ink::Page;
using ui::hall_ink::Picture;

Picture plain(uint32_t w, uint32_t h, std::array<uint8_t, 3> c) {
    Picture p{std::vector<uint8_t>(size_t(w) * h * 4), w, h};
    for (size_t i = 0; i < size_t(w) * h; ++i) p.rgba[i * 4] = c[0], p.rgba[i * 4 + 1] = c[1], p.rgba[i * 4 + 2] = c[2];
    return p;
}

std::array<uint8_t, 3> at(const Picture& p, uint32_t x, uint32_t y) {
    const uint8_t* q = &p.rgba[(size_t(y) * p.w + x) * 4];
    return {q[0], q[1], q[2]};
}

// An 8 x 6 sheet: "A" a 3 x 5 box with a cross of ink, "B" a filled 3 x 5
// box beside it, a space of 2, and "C" placed past the sheet's right edge.
ui::qm_font::BitmapFont small_font() {
    ui::qm_font::BitmapFont f;
    f.width = 8;
    f.mask.assign(8 * 6, 0);
    for (uint32_t r = 0; r < 5; ++r) {
        f.mask[r * 8 + 1] = 200;
        for (uint32_t c = 3; c < 6; ++c) f.mask[r * 8 + c] = uint8_t(120 + 20 * r);
    }
    for (uint32_t c = 0; c < 3; ++c) f.mask[2 * 8 + c] = 250;
    f.glyphs[U'A'] = {0, 0, 3, 5};
    f.glyphs[U'B'] = {3, 0, 3, 5};
    f.glyphs[U' '] = {6, 0, 2, 5};
    f.glyphs[U'C'] = {7, 0, 3, 5};
    f.glyphs[U'Д'] = {0, 4, 3, 4};  // runs past the sheet's last row
    f.baseline = 5;
    return f;
}

TEST(HallInk, AThreeByThreePageDarkensOnlyItsOuterRingInEachPass) {
    Page p;
    p.width = p.height = 3;
    p.background = plain(1, 1, {255, 255, 255});
    const Picture out = ui::hall_ink::draw(p, small_font());
    ASSERT_EQ(out.rgba.size(), 36u);
    // 31 - 2 x 6, 63 - 2 x 12, widened back to 8 bits.
    const std::array<uint8_t, 3> ring{156, 158, 156};
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 3; ++x)
            EXPECT_EQ(at(out, x, y), (x == 1 && y == 1 ? std::array<uint8_t, 3>{255, 255, 255} : ring))
                << x << "," << y;
    for (size_t i = 3; i < out.rgba.size(); i += 4) EXPECT_EQ(out.rgba[i], 255);
}

TEST(HallInk, AHighlightAboveThePageStartsAtItsTopRow) {
    Page p;
    p.width = 40, p.height = 30, p.column = 30;
    p.lines = {Line{"", {0, 0, 0}, -5, true}};
    const Picture out = ui::hall_ink::draw(p, small_font());
    // Black mixed 34 % towards (184, 18, 10): (62, 6, 3) kept in 5-6-5.
    EXPECT_EQ(at(out, 10, 10), (std::array<uint8_t, 3>{57, 4, 0}));
    EXPECT_EQ(at(out, 10, 19), (std::array<uint8_t, 3>{57, 4, 0}));
    EXPECT_EQ(at(out, 10, 20), (std::array<uint8_t, 3>{0, 0, 0})) << "twenty rows from row 0";
    EXPECT_EQ(at(out, 31, 10), (std::array<uint8_t, 3>{0, 0, 0})) << "the column only";
}

TEST(HallInk, LinesAreMeasuredAndCentredByTheirGlyphs) {
    const auto f = small_font();
    EXPECT_EQ(ui::hall_ink::text_width(f, "AB A"), 11.0f);
    EXPECT_EQ(ui::hall_ink::text_width(f, "xyz"), 0.0f) << "no glyphs";
    EXPECT_EQ(ui::hall_ink::text_width(f, ""), 0.0f);
    EXPECT_EQ(ui::hall_ink::text_width(ui::qm_font::BitmapFont{}, "AB"), 0.0f);
    // A line without glyphs draws nothing.
    Page p;
    p.width = 20, p.height = 20, p.column = 20;
    p.background = plain(2, 2, {200, 200, 200});
    const Picture bare = ui::hall_ink::draw(p, f);
    p.lines = {Line{"xyz", {0, 0, 0}, 0, false}};
    EXPECT_EQ(ui::hall_ink::draw(p, f).rgba, bare.rgba);
    // "A" alone at column 20 starts at round(10 - 1.5) = 9 (halves away from zero).
    p.lines = {Line{"A", {0, 0, 0}, 0, false}};
    const Picture a = ui::hall_ink::draw(p, f);
    // Its top row: round(0 + 10 + 5.76 - 5) = 11; the cross's column is 1.
    EXPECT_NE(at(a, 10, 11), at(bare, 10, 11));
    EXPECT_EQ(at(a, 9, 11), at(bare, 9, 11));
    EXPECT_NE(at(a, 9, 13), at(bare, 9, 13)) << "the cross's bar";
}

TEST(HallInk, StripsRepeatDownThePageAndStayInside) {
    Page p;
    p.width = 10, p.height = 30;
    p.background = plain(1, 1, {255, 255, 255});
    // Eight wide on a page of ten: the left strip lands from x 4, the right
    // one from x 10 - 8 - 4 = -2; both cover x 4 and 5, past the rim.
    p.sides = std::pair{plain(8, 4, {16, 0, 0}), plain(8, 4, {0, 0, 16})};
    const Picture out = ui::hall_ink::draw(p, small_font());
    for (const uint32_t y : {5u, 9u, 13u, 24u})
        for (const uint32_t x : {4u, 5u})
            EXPECT_EQ(at(out, x, y), (std::array<uint8_t, 3>{239, 255, 239})) << x << "," << y;
    // A strip with no height or too few bytes, and paper too short, are
    // passed over (a zero height would repeat for ever).
    p.sides = std::pair{plain(8, 0, {16, 0, 0}), Picture{std::vector<uint8_t>(3), 8, 4}};
    p.background = Picture{std::vector<uint8_t>(5), 4, 4};
    const Picture bare = ui::hall_ink::draw(p, small_font());
    EXPECT_EQ(at(bare, 5, 5), (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST(HallInk, GlyphPixelsOutsideTheSheetOrThePageAreSkipped) {
    Page p;
    p.width = 6, p.height = 12, p.column = 6;
    p.background = plain(1, 1, {255, 255, 255});
    p.lines = {Line{"CДA", {0, 0, 0}, std::nanf(""), false}, Line{"AAAAAAAA", {0, 0, 0}, 1e30f, true},
               Line{"B", {0, 0, 0}, -1e30f, false}};
    const Picture out = ui::hall_ink::draw(p, small_font());
    EXPECT_EQ(out.rgba.size(), 6u * 12 * 4);
    Page empty;
    empty.lines = p.lines;
    EXPECT_TRUE(ui::hall_ink::draw(empty, small_font()).rgba.empty());
}

TEST(HallInk, AWholePageMatchesItsCheckedDigest) {
    Page p;
    p.width = 24, p.height = 20, p.column = 20;
    Picture paper{std::vector<uint8_t>(4 * 3 * 4), 4, 3};
    for (uint32_t i = 0; i < 12; ++i)
        paper.rgba[i * 4] = uint8_t(180 + 5 * i), paper.rgba[i * 4 + 1] = uint8_t(160 + 7 * (i % 4)),
                       paper.rgba[i * 4 + 2] = uint8_t(120 + 11 * (i % 3)), paper.rgba[i * 4 + 3] = 255;
    p.background = paper;
    p.sides = std::pair{plain(2, 5, {40, 20, 8}), plain(3, 4, {8, 30, 60})};
    p.lines = {Line{"AB A", {40, 200, 90}, -8, false}, Line{"BA", {255, 255, 155}, -2.6f, false},
               Line{"", {0, 0, 0}, 6, true}};
    const Picture out = ui::hall_ink::draw(p, small_font());
    EXPECT_EQ(ui::hall_ink::draw(p, small_font(), ui::hall_ink::Blend::Tables).rgba, out.rgba) << "both blends";
    // The digest of the same page by an implementation of the rules written
    // apart from this one (scripts/hall-ink-reference.py).
    EXPECT_EQ(digest::sha256(std::string_view(reinterpret_cast<const char*>(out.rgba.data()), out.rgba.size())),
              "75195b97bdf3bc26c552897f6583ce965b60454d065a3d9ef4757f1739155dbf");
}

// Whether this thread has built the subtraction tables.
bool tables_built() {
    const uint64_t n = ui::subtract16::TABLES.number();
    return n < local::detail::LEN && local::detail::ENTRIES[n].value != nullptr;
}

// The page blends through the tables, built on its first draw; the
// channels' blend, their reference, never builds them (384 KiB).
TEST(HallInk, ThePageBuildsTheTablesItReadsAndTheReferenceNone) {
    Page p;
    p.width = 8, p.height = 6, p.column = 8;
    p.lines = {Line{"AB", {40, 200, 90}, 0, true}};
    bool after_channels = true, after_tables = false;
    std::thread([&] {
        (void)ui::hall_ink::draw(p, small_font(), ui::hall_ink::Blend::Channels);
        after_channels = tables_built();
        // The page as play draws it.
        (void)ui::hall_ink::draw(p, small_font());
        after_tables = tables_built();
    }).join();
    EXPECT_FALSE(after_channels);
    EXPECT_TRUE(after_tables);
}

}  // namespace
