#include "support/ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/text/qm_font/sheet.hpp"
#include "ui/kit/text/script_font/chain.hpp"
#include "ui/shell/ascii_font.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "ui/kit/controls/widgets/quiet_fonts.hpp"

namespace ui::widgets {
namespace {

// Fonts as start-up loads them, no install: every face falls back to PT Sans.
class Text : public ::testing::Test {
protected:
    void SetUp() override {
        morvek_test::load_fonts_quietly();
        morvek_test::drop_memory_pictures();
        WRAPS.slot().clear();
    }
    void TearDown() override {
        morvek_test::forget_fonts();
        morvek_test::drop_memory_pictures();
    }
};

TEST(TextSizes, PixelSizesAreWholeEvenFrom15AndClamped) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, int> cases[] = {
        {14.9f, 14}, {15, 14},     {16.7f, 16}, {0.3f, 1},          {15.9f, 14},    {16.2f, 16},    {17, 16},
        {-5, 1},     {inf, 65534}, {-inf, 1},   {std::nanf(""), 1}, {1e30f, 65534}, {65535, 65534}, {13.99f, 13},
    };
    for (auto [size, px] : cases) EXPECT_EQ(pixel_size(size), px) << size;
    EXPECT_EQ(clamp_size(std::nanf("")), 1.0f);
    EXPECT_EQ(clamp_size(inf), 65535.0f);
}

TEST(TextSizes, TransliteratesForTheAsciiFont) {
    const std::pair<const char*, const char*> cases[] = {
        {"Щука", "Schuka"}, {"Ёж", "Ezh"}, {"№ 5", "? 5"}, {"a·b", "a-b"}, {"Подъезд", "Podezd"}, {"ЪЫ", "Y"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(transliterate(in), out) << in;
}

TEST_F(Text, WithoutAnyTrueTypeFontTheAsciiFontMeasuresTheTransliteration) {
    qm_font::FONT.slot().reset();
    EXPECT_EQ(measure_ttf("Щука", 20).width, shell::measure_ascii_text("Schuka", 20).x);
    EXPECT_EQ(measure_ttf("abc", 16.7f).width, shell::measure_ascii_text("abc", 16).x);
}

TEST_F(Text, FitSizeWalksDownToItsFloorAndAlwaysEnds) {
    EXPECT_EQ(fit_size("never fits", 0, 20), 14.0f);
    EXPECT_EQ(fit_size("never fits", 0, 20.5f), 13.5f);
    EXPECT_EQ(fit_size("short", 1000, 20), 20.0f);
    EXPECT_EQ(fit_size("small", 0, 9), 9.0f);  // at or under the floor: as given
    // Sizes that are not finite start from the clamped size.
    EXPECT_EQ(fit_size("x", 0, std::nanf("")), 1.0f);
    EXPECT_LE(fit_size("x", 0, std::numeric_limits<float>::infinity()), 0.7f * 65535);
}

TEST_F(Text, EllipsizeCutsToWhatFits) {
    const float size = 20;
    const float w = measure("Hello w…", size).width;
    EXPECT_EQ(ellipsize("Hello world", w, size), "Hello w…");
    EXPECT_EQ(ellipsize("Hello world", measure("Hello …", size).width, size), "Hello…");
    EXPECT_EQ(ellipsize("Hello world", measure("Hello world", size).width, size), "Hello world");
    EXPECT_EQ(ellipsize("Hello world", measure("…", size).width - 0.5f, size), "");
    EXPECT_EQ(ellipsize("Hello world", 0, size), "");
    EXPECT_EQ(ellipsize("Привет", measure("Пр…", size).width, size), "Пр…");
}

TEST_F(Text, ACutKeepsTheLongestPrefixOfWholeCharactersThatFits) {
    const std::string title = "Замок над рекой — the keep by the river";
    for (const float width : {0.0f, 20.0f, 57.5f, 120.0f, 1000.0f}) {
        const std::string cut = cut_to_width(title, width, 15);
        ASSERT_EQ(title.rfind(cut, 0), 0u);
        EXPECT_LE(measure(cut, 15).width, width) << width;
        if (cut.size() < title.size()) {
            size_t next = cut.size() + 1;
            while (next < title.size() && (uint8_t(title[next]) & 0xC0) == 0x80) ++next;
            EXPECT_GT(measure(title.substr(0, next), 15).width, width) << width;
        }
    }
    // A long title shortened as one character at a time would: the same cut.
    std::string is_long;
    for (int i = 0; i < 300; ++i) is_long += i % 7 ? "ab " : "Щ ";
    const float width = 333;
    std::string linear = is_long;
    while (!linear.empty() && measure(linear + "…", 20).width > width) {
        while (!linear.empty()) {
            const uint8_t c = uint8_t(linear.back());
            linear.pop_back();
            if ((c & 0xC0) != 0x80) break;
        }
    }
    while (!linear.empty() && linear.back() == ' ') linear.pop_back();
    EXPECT_EQ(ellipsize(is_long, width, 20), linear + "…");
}

TEST_F(Text, WrapBreaksAtWhiteSpaceOnly) {
    const float size = 20;
    EXPECT_EQ(wrap("one\n\ntwo", 1000, size), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(wrap("unbreakable", 5, size), (std::vector<std::string>{"unbreakable"}));
    EXPECT_EQ(wrap("a   b", 1000, size), (std::vector<std::string>{"a b"}));
    EXPECT_EQ(wrap("   ", 1000, size), (std::vector<std::string>{}));
    const float two = measure("alpha beta", size).width;
    EXPECT_EQ(wrap("alpha beta gamma", two, size), (std::vector<std::string>{"alpha beta", "gamma"}));
    EXPECT_EQ(wrap("alpha beta be", two - 0.5f, size), (std::vector<std::string>{"alpha", "beta be"}));
}

TEST_F(Text, ParagraphLinesKeepEmptyLines) {
    EXPECT_EQ(paragraph_lines("a\n\nb", 300, 40, 20), (std::vector<std::string>{"a", "", "b"}));
    const float w = measure("one two", 20).width;
    EXPECT_EQ(paragraph_lines("one two", w + 40, 40, 20), (std::vector<std::string>{"one two"}));
    EXPECT_EQ(paragraph_lines("one two", w + 39, 40, 20), (std::vector<std::string>{"one", "two"}));
}

TEST_F(Text, WrapCachedKeepsTheSixteenNewestRequests) {
    auto& cache = WRAPS.slot();
    for (int i = 0; i < 16; ++i) wrap_cached("text " + std::to_string(i), 100, 20);
    ASSERT_EQ(cache.size(), 16u);
    cache[3].lines = {"planted"};
    EXPECT_EQ(wrap_cached("text 3", 100, 20), (std::vector<std::string>{"planted"}));
    // Another face, size or width is another request.
    qm_font::with_face(qm_font::Face::Bold,
                       [] { EXPECT_EQ(wrap_cached("text 3", 100, 20), (std::vector<std::string>{"text 3"})); });
    EXPECT_EQ(cache.size(), 16u);
    EXPECT_EQ(cache.front().text, "text 1");
    EXPECT_EQ(cache.back().look.face, uint8_t(qm_font::Face::Bold));
    EXPECT_EQ(wrap_cached("text 3", 100.5f, 20), (std::vector<std::string>{"text 3"}));
    EXPECT_EQ(cache.front().text, "text 2");
}

TEST_F(Text, ArrowsBecomeTwoCharactersInTheBodyFacesOfTheModernMode) {
    qm_font::with_mode(qm_font::FontMode::Modern, [] {
        EXPECT_EQ(measure_ttf("a→b", 20), measure_ttf("a->b", 20));
        qm_font::with_face(qm_font::Face::Bold, [] { EXPECT_EQ(measure_ttf("a→b", 20), measure_ttf("a->b", 20)); });
        qm_font::with_face(qm_font::Face::Title, [] { EXPECT_NE(measure_ttf("a→b", 20), measure_ttf("a->b", 20)); });
    });
    EXPECT_EQ(replace_for_slot(2, "→"), "→");
    EXPECT_EQ(replace_for_slot(0, "x→→y"), "x->->y");
}

// Measures are kept; a kept one must be what measuring afresh gives, for
// each size, DPI scale and slot the text is measured under.
TEST_F(Text, KeptMeasuresAreThoseOfAFreshMeasure) {
    const auto fresh = [](std::string_view t, float size) {
        script_font::with_chain([](script_font::Chain& c) { c.forget_cached(); });
        return measure_ttf(t, size);
    };
    for (const float dpi : {1.0f, 2.0f, 1.5f, 1.0f}) {
        shell::HeadlessShell shell({640, 480}, dpi);
        shell::set_active(&shell);
        for (const char* t : {"Hello world", "Hello नमस्ते world", "a→b"})
            for (const float size : {12.0f, 20.0f}) {
                const Measured kept = measure_ttf(t, size);
                EXPECT_EQ(measure_ttf(t, size), kept) << t;
                EXPECT_EQ(fresh(t, size), kept) << t << " at " << size << ", DPI " << dpi;
                qm_font::with_mode(qm_font::FontMode::Modern,
                                   [&] { EXPECT_EQ(measure_ttf(t, size), fresh(t, size)) << t; });
            }
        shell::set_active(nullptr);
    }
    // The mixed text's shaped run is measured at the window's pixels: the DPI shows.
    shell::HeadlessShell one({640, 480}, 1.0f), two({640, 480}, 1.37f);
    shell::set_active(&one);
    const Measured at_one = measure_ttf("Hello नमस्ते world", 20);
    shell::set_active(&two);
    EXPECT_NE(measure_ttf("Hello नमस्ते world", 20), at_one);
    shell::set_active(nullptr);
}

TEST(TextPieces, PlainPiecesCutAtTheGamesLineBreaks) {
    EXPECT_EQ(plain_pieces("a#\\b\r\nc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(plain_pieces("#\\"), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(plain_pieces("plain\n"), (std::vector<std::string>{"plain\n"}));
}

TEST_F(Text, ColouredWordsFollowTheirLines) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    const float w = measure("one two", 20).width;
    const auto lines = wrap_coloured({{"one two", red}, {" three  ", blue}}, w, 20);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::vector<widgets::Run>{{"one", red}, {"two", red}}));
    EXPECT_EQ(lines[1], (std::vector<widgets::Run>{{"three", blue}}));
}

TEST_F(Text, RunsOfOtherScriptsAreDrawnLeftToRightWithThePenCarried) {
    shell::HeadlessShell shell;
    shell::set_active(&shell);
    shell.begin_frame();
    const Color white{1, 1, 1, 1};
    const float latin = text_ttf("Hello world", white, 10, 50, 20);
    shell.gpu().flush();
    const size_t plain_quads = shell.recording().quads().size();
    EXPECT_EQ(plain_quads, 10u);  // the space has no ink
    EXPECT_NEAR(latin, measure_ttf("Hello world", 20).width, 1e-3);
    shell.recording().clear_records();
    const float mixed = text_ttf("Hello नमस्ते world", white, 10, 50, 20);
    shell.gpu().flush();
    EXPECT_NEAR(mixed, measure_ttf("Hello नमस्ते world", 20).width, 1e-3);
    float last_x = -1;
    for (const auto& q : shell.recording().quads()) {
        EXPECT_GE(q.rect.x + q.rect.w, last_x - 8);  // shaped marks may sit a little left
        last_x = std::max(last_x, q.rect.x);
    }
    EXPECT_GT(shell.recording().quads().back().rect.x, 10 + measure_ttf("Hello नमस्ते ", 20).width);
    shell::set_active(nullptr);
}

TEST_F(Text, TheBitmapFontDrawsWhatItHasAndTrueTypeTheRest) {
    shell::HeadlessShell shell;
    shell::set_active(&shell);
    shell.begin_frame();
    morvek_test::memory_pictures().put("Graphics/Windows/SanSerif.lit", morvek_test::make_sheet({}));
    // Cap height 7: size 9.72 draws the sheet at scale 1.
    const auto m = measure("ab€", 9.72f);
    const auto euro = measure_ttf("€", 9.72f).width;
    EXPECT_FLOAT_EQ(m.width, float(4 + 26 % 5 + 4 + 27 % 5) + euro);
    EXPECT_FLOAT_EQ(m.offset_y, 7.0f);
    text_exact("ab€", {1, 1, 1, 1}, 0, 40, 9.72f);
    shell.gpu().flush();
    const auto& quads = shell.recording().quads();
    ASSERT_GE(quads.size(), 3u);
    EXPECT_EQ(quads[0].rect.w, float(4 + 26 % 5));
    EXPECT_EQ(quads[2].rect.x, std::round(quads[1].rect.x + quads[1].rect.w) + 0);
    // No shadow sheet: the shadow is the text in black, one pixel down and right.
    shell.recording().clear_records();
    widgets::shadow_text("ab", {1, 1, 1, 1}, 0, 40, 9.72f);
    shell.gpu().flush();
    ASSERT_EQ(shell.recording().quads().size(), 4u);
    EXPECT_EQ(shell.recording().quads()[0].color, (shell::Color{0, 0, 0, 0.75f}));
    EXPECT_EQ(shell.recording().quads()[0].rect.x, 1.0f);
    // With one, its cells are the shadow.
    morvek_test::forget_fonts();
    morvek_test::memory_pictures().put("Graphics/Windows/SanSerif_Shadow.lit", morvek_test::make_sheet({}));
    shell.recording().clear_records();
    widgets::shadow_text("ab", {1, 1, 1, 0.5f}, 0, 40, 9.72f);
    shell.gpu().flush();
    ASSERT_EQ(shell.recording().quads().size(), 4u);
    EXPECT_EQ(shell.recording().quads()[0].color, (shell::Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(shell.recording().quads()[0].rect.x, 1.0f);  // offset 1.0 sheet pixel
    shell::set_active(nullptr);
}

TEST_F(Text, ANewGpuGetsItsOwnTexturesForSheetsAndGlyphs) {
    const qm::gfx::Image sheet = morvek_test::make_sheet({});
    morvek_test::memory_pictures().put("Graphics/Windows/SanSerif.lit", sheet);
    for (int round = 0; round < 2; ++round) {
        auto shell = std::make_unique<shell::HeadlessShell>();
        shell::set_active(shell.get());
        shell->begin_frame();
        text_exact("ab€", {1, 1, 1, 1}, 0, 40, 9.72f);  // sheet cells and a TrueType glyph
        shell->gpu().flush();
        ASSERT_GE(shell->recording().quads().size(), 3u);
        for (const auto& q : shell->recording().quads())
            EXPECT_NE(shell->recording().texture(q.texture), nullptr) << "round " << round;
        const auto* cells = shell->recording().texture(shell->recording().quads()[0].texture);
        ASSERT_NE(cells, nullptr);
        EXPECT_EQ(cells->size, (shell::Size{sheet.width, sheet.height})) << "round " << round;
        shell::set_active(nullptr);
    }
}

TEST_F(Text, NativeSizesDrawTheSheetAtTheWindowScale) {
    morvek_test::memory_pictures().put("Graphics/Windows/SanSerif.lit", morvek_test::make_sheet({}));
    chrome::K_OVERRIDE.slot() = 1.5f;
    EXPECT_EQ(qm_font::native_size(qm_font::Face::Regular, 30), 30.0f);
    qm_font::with_native_metrics([] {
        const float n = qm_font::native_size(qm_font::Face::Regular, 30);
        EXPECT_FLOAT_EQ(qm_font::cell_scale(7, n, true), 1.5f);
        EXPECT_EQ(qm_font::native_size(qm_font::Face::Bold, 30), 30.0f);  // no sheet
        qm_font::with_mode(qm_font::FontMode::Modern,
                           [] { EXPECT_EQ(qm_font::native_size(qm_font::Face::Regular, 30), 30.0f); });
    });
    chrome::K_OVERRIDE.slot().reset();
}

TEST_F(Text, FaceFourAndMissingSheetsHaveNoBitmapFont) {
    EXPECT_FALSE(morvek_test::face_has_bitmap(qm_font::Face(4)));
    EXPECT_FALSE(morvek_test::face_has_bitmap(qm_font::Face::Title));
    morvek_test::memory_pictures().put("Graphics/Windows/Tessevar.lit", morvek_test::make_sheet({}));
    EXPECT_FALSE(morvek_test::face_has_bitmap(qm_font::Face::Title));  // the absence is remembered
    EXPECT_TRUE(morvek_test::face_has_bitmap(qm_font::Face::Label));
    EXPECT_EQ(widgets::draw_bitmap_shadow(qm_font::Face::Label, qm_font::Face::Label, "a", 0, 0, 10, 1), 0);
    EXPECT_EQ(widgets::draw_bitmap_shadow(qm_font::Face::Title, qm_font::Face::Title, "a", 0, 0, 10, 1), 2);
    EXPECT_EQ(qm_font::face_font_entry(0, 4), std::nullopt);
    EXPECT_EQ(qm_font::own_font(4), std::nullopt);
}

}  // namespace
}  // namespace ui::widgets

namespace ui::widgets {
namespace {

// What the drawing records, as comparable quads (positions to a thousandth:
// run positions are sums and differences of widths).
std::vector<shell::RecordedQuad> recorded(shell::HeadlessShell& shell, const std::function<void()>& draw) {
    shell.recording().clear_records();
    draw();
    shell.gpu().flush();
    return shell.recording().quads();
}

::testing::AssertionResult same_quads(const std::vector<shell::RecordedQuad>& a,
                                      const std::vector<shell::RecordedQuad>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " quads, want " << b.size();
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i].rect.x - b[i].rect.x) > 1e-3f || std::fabs(a[i].rect.y - b[i].rect.y) > 1e-3f ||
            a[i].rect.w != b[i].rect.w || a[i].rect.h != b[i].rect.h || a[i].color != b[i].color ||
            a[i].texture != b[i].texture)
            return ::testing::AssertionFailure() << "quad " << i << " at " << a[i].rect.x << "," << a[i].rect.y
                                                 << ", want " << b[i].rect.x << "," << b[i].rect.y;
    return ::testing::AssertionSuccess();
}

TEST_F(Text, MarkedTextHighlightsWholeCharactersOnly) {
    shell::HeadlessShell shell;
    shell::set_active(&shell);
    shell.begin_frame();
    const std::string t = "Меч героя";  // "Меч" is 6 bytes
    const Color normal{1, 1, 1, 1}, mark{1, 0.8f, 0, 1};
    const auto marked = recorded(shell, [&] {
        text_marked(t, std::pair<size_t, size_t>{7, 17}, normal, mark, 10, 50, 20);
    });
    const float l = measure("Меч ", 20).width, m = measure("героя", 20).width;
    ASSERT_FALSE(marked.empty());
    EXPECT_EQ(marked[0].rect, (shell::Rect{10 + l - 1, 50 - 17, m + 2, 22}));
    EXPECT_EQ(marked[0].color, (Color{0.35f, 0.22f, 0.02f, 0.9f}));
    const auto parts = recorded(shell, [&] {
        text("Меч ", normal, 10, 50, 20);
        text("героя", mark, 10 + l, 50, 20);
        text("", normal, 10 + l + m, 50, 20);
    });
    EXPECT_TRUE(same_quads({marked.begin() + 1, marked.end()}, parts));
    // Ranges off character boundaries, reversed or past the end draw it plain.
    const auto plain = recorded(shell, [&] { text(t, normal, 10, 50, 20); });
    for (auto bad : {std::pair<size_t, size_t>{1, 4}, {0, 3}, {8, 2}, {0, 99}}) {
        EXPECT_TRUE(same_quads(recorded(shell, [&] { text_marked(t, bad, normal, mark, 10, 50, 20); }), plain))
            << bad.first << "," << bad.second;
    }
    EXPECT_TRUE(same_quads(recorded(shell, [&] { text_marked(t, std::nullopt, normal, mark, 10, 50, 20); }), plain));
    shell::set_active(nullptr);
}

TEST_F(Text, ColouredShadowRunsKeepTheLinesSpacing) {
    shell::HeadlessShell shell;
    shell::set_active(&shell);
    shell.begin_frame();
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    const std::vector<widgets::Run> runs = {{"Gold", red}, {"12", blue}, {"мана", red}};
    const float whole = measure("Gold 12 мана", 18).width;
    for (bool centred : {false, true}) {
        const float x = centred ? 100 - whole / 2 : 100;
        const auto got = recorded(shell, [&] { shadow_coloured(runs, centred, 100, 40, 18); });
        const auto want = recorded(shell, [&] {
            widgets::shadow_text("Gold", red, x, 40, 18);
            widgets::shadow_text("12", blue, x + measure("Gold 12", 18).width - measure("12", 18).width, 40, 18);
            widgets::shadow_text("мана", red, x + whole - measure("мана", 18).width, 40, 18);
        });
        EXPECT_FALSE(got.empty());
        EXPECT_TRUE(same_quads(got, want)) << centred;
    }
    EXPECT_TRUE(recorded(shell, [&] { shadow_coloured({}, true, 0, 0, 18); }).empty());
    shell::set_active(nullptr);
}

}  // namespace
}  // namespace ui::widgets
