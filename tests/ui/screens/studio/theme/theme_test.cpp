// The studio theme: scale steps, pixels per point and text styles, the font
// set installed once and baked per scale, and the icon glyphs it carries.
#include <gtest/gtest.h>
#include <imgui.h>

#include "support/ui/kit/gui_frames.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace {

namespace theme = ui::studio::theme;

struct DpSet {
    float was = ui::display::DP;
    explicit DpSet(float dp) { ui::display::DP = dp; }
    ~DpSet() { ui::display::DP = was; }
};

TEST(StudioTheme, ScalesSnapToTheirStepsTheSmallerOnATie) {
    const std::pair<uint32_t, uint32_t> cases[] = {{117, 120}, {85, 80},     {0, 100},   {145, 140},
                                                   {200, 150}, {10, 80},     {155, 150}, {100, 100},
                                                   {1, 80},    {65535, 150}, {94, 90},   {96, 100}};
    for (auto [in, out] : cases) EXPECT_EQ(theme::snap(in), out) << in;
}

TEST(StudioTheme, PixelsPerPointAndTextStyles) {
    struct Case {
        uint32_t scale;
        float dp, ppp;
        theme::TextSizes sizes;
    };
    const Case cases[] = {
        {150, 2, 3, {12, 13.5f, 13.5f, 16, 12}},
        {80, 0.5f, 0.4f, {30, 30, 30, 30, 30}},
        // 12 px over 0.8 px a point is 15 points: Body and Small both.
        {80, 1, 0.8f, {15, 15, 15, 16, 15}},
        {100, 0, 1, {12, 13.5f, 13.5f, 16, 12}},
        {100, -3, 1, {12, 13.5f, 13.5f, 16, 12}},
    };
    for (const Case& c : cases) {
        DpSet dp(c.dp);
        EXPECT_FLOAT_EQ(theme::zoom(c.scale), c.ppp) << c.scale << " " << c.dp;
        const theme::TextSizes got = theme::text_sizes(theme::zoom(c.scale));
        for (auto [a, b] : {std::pair{got.small, c.sizes.small},
                            {got.body, c.sizes.body},
                            {got.button, c.sizes.button},
                            {got.heading, c.sizes.heading},
                            {got.monospace, c.sizes.monospace}})
            EXPECT_NEAR(a, b, 1e-4) << c.scale << " " << c.dp;
    }
}

TEST(StudioTheme, FontsInstallOnceAndBakeNoGlyphUnderTwelvePixels) {
    ui::gui_host::Host host;
    for (const auto& [scale, dp] : {std::pair{80u, 0.5f}, {80u, 1.0f}, {150u, 2.0f}, {100u, 0.0f}}) {
        DpSet set(dp);
        theme::apply(host, scale);
        EXPECT_FLOAT_EQ(host.pixels_per_point(), theme::zoom(scale));
        const ImFontAtlas& atlas = ui::gui_host::shared_atlas();
        ASSERT_FALSE(atlas.Fonts.empty());
        for (const ImFont* f : atlas.Fonts) EXPECT_GE(f->FontSize, 12.0f - 1e-4f) << scale << " " << dp;
        // The styles read in points: the body font's size over its scale.
        ImFont* body = theme::font(theme::Style::Body);
        ASSERT_TRUE(body);
        EXPECT_NEAR(body->FontSize * body->Scale, theme::text_sizes(host.pixels_per_point()).body, 1e-3);
    }
    EXPECT_TRUE(theme::FONTS_READY.load());
    EXPECT_EQ(theme::detail::FONT_SET.installs, 1u);
    std::vector<std::string_view> faces;
    for (const auto& f : theme::detail::FONT_SET.faces) faces.push_back(f.name);
    EXPECT_EQ(faces, (std::vector<std::string_view>{"pt-sans", "Hack", "material-icons"}));
}

TEST(StudioTheme, WidgetsStandTwentySixPointsHighAndEveryIconHasItsGlyph) {
    morvek_test::GuiFrames g;
    g.prepare = [](ui::gui_host::Host& h) { theme::apply(h, 100); };
    float height = 0;
    g.frame({}, [&] { height = ImGui::GetFrameHeight(); });
    EXPECT_FLOAT_EQ(height, 26.0f);
    for (ImFont* f : {theme::font(theme::Style::Body), theme::font(theme::Style::Monospace), theme::font_at(18)})
        for (char32_t c : ui::studio::icons::all())
            EXPECT_TRUE(f->FindGlyphNoFallback(ImWchar(c))) << std::hex << uint32_t(c);
    // The layout texts' points reach pictures of the table.
    for (char32_t p : {0xE1DC, 0xE6F0, 0xE21E, 0xE392, 0xE568, 0xE69A, 0xEDC6, 0xE6B6, 0xEA48, 0xE5BA, 0xE102,
                       0xE316, 0xE6D0, 0xE298, 0xE31A, 0xE0E6, 0xE30C, 0xE182, 0xE136, 0xE13C, 0xE058})
        EXPECT_NE(ui::studio::icons::of(p), 0u) << std::hex << uint32_t(p);
    EXPECT_EQ(ui::studio::icons::of(0x41), 0u);
}

}  // namespace
