// The enlarger's maths: the unsharp kernel, the Lanczos passes, the
// sharpening threshold and what enlarge refuses.
#include "ui/kit/controls/menu_backdrop/enlarge.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ui::menu_backdrop::Axis;
using ui::menu_backdrop::Work;

Work ramp(uint32_t w, uint32_t h) {
    Work img{w, h, std::vector<uint16_t>(size_t(w) * h * 3)};
    for (size_t i = 0; i < img.rgb.size(); ++i) img.rgb[i] = uint16_t((i * 7919u) % 65536u);
    return img;
}

TEST(MenuBackdrop, TheKernelHasThirteenWeightsAsListed) {
    const std::vector<double> k = ui::menu_backdrop::kernel();
    const double listed[13] = {0.000039, 0.000596, 0.00547,  0.030625, 0.104687, 0.218758, 0.279651,
                               0.218758, 0.104687, 0.030625, 0.00547,  0.000596, 0.000039};
    ASSERT_EQ(k.size(), 13u);
    double sum = 0;
    for (size_t i = 0; i < 13; ++i) {
        EXPECT_NEAR(k[i], listed[i], 5e-7) << i;
        sum += k[i];
    }
    EXPECT_NEAR(sum, 1, 1e-12);
}

TEST(MenuBackdrop, ResamplingToTheSameLengthChangesNothing) {
    const Work img = ramp(37, 23);
    EXPECT_EQ(ui::menu_backdrop::resample(img, 37, Axis::Horizontal).rgb, img.rgb);
    EXPECT_EQ(ui::menu_backdrop::resample(img, 23, Axis::Vertical).rgb, img.rgb);
}

TEST(MenuBackdrop, PassesKeepAPlainPictureAndMirrorAMirroredOne) {
    Work flat{9, 4, std::vector<uint16_t>(9 * 4 * 3, 40000)};
    for (const auto& [n, axis] :
         {std::pair{31u, Axis::Horizontal}, std::pair{3u, Axis::Horizontal}, std::pair{17u, Axis::Vertical}}) {
        const Work out = ui::menu_backdrop::resample(flat, n, axis);
        EXPECT_EQ(out.w, axis == Axis::Horizontal ? n : 9u);
        for (uint16_t v : out.rgb) ASSERT_EQ(v, 40000) << n;
    }
    const std::vector<double> k = ui::menu_backdrop::kernel();
    for (uint16_t v : ui::menu_backdrop::convolve(flat, k, Axis::Vertical).rgb) ASSERT_EQ(v, 40000);
    for (uint16_t v : ui::menu_backdrop::convolve(flat, {}, Axis::Horizontal).rgb) ASSERT_EQ(v, 0) << "an empty kernel";
    // A row and its mirror image give mirrored rows.
    Work row = ramp(11, 1), back = row;
    for (uint32_t x = 0; x < 11; ++x)
        for (int c = 0; c < 3; ++c) back.rgb[x * 3 + c] = row.rgb[(10 - x) * 3 + c];
    const Work a = ui::menu_backdrop::resample(row, 40, Axis::Horizontal),
               b = ui::menu_backdrop::resample(back, 40, Axis::Horizontal);
    for (uint32_t x = 0; x < 40; ++x)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.rgb[x * 3 + c], b.rgb[(39 - x) * 3 + c], 1) << x;
}

TEST(MenuBackdrop, DifferencesOfOnePerCentOrMoreAreSharpened) {
    struct Case {
        uint16_t resampled, blurred, want;
    } cases[] = {
        {10000, 10000 - 655, 10000},  // 655 < 655.35: kept
        {10000, 10000 - 656, 10459},  // 10000 + 0.7 x 656 = 10459.2
        {10000, 10000 + 656, 9541},   // 10000 - 459.2 = 9540.8, rounded
        {700, 65535, 0},              // below 0
        {65000, 50000, 65535},        // above the top
        {30000, 30000, 30000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::menu_backdrop::sharpen(c.resampled, c.blurred), c.want) << c.resampled << " " << c.blurred;
    EXPECT_EQ(ui::menu_backdrop::to16(std::nan("")), 0);
    EXPECT_EQ(ui::menu_backdrop::to16(1e300), 65535);
    EXPECT_EQ(ui::menu_backdrop::to16(2.5), 3);
}

TEST(MenuBackdrop, EnlargeRefusesEmptyAndOutsideRectanglesAndShortPictures) {
    const uint32_t P = 8, rows = 6;
    std::vector<uint8_t> px(size_t(P) * rows * 4, 128);
    using R = ui::menu_backdrop::Rect;
    struct Case {
        const char* what;
        size_t bytes;
        R r;
        uint32_t tw, th;
        bool gives;
    } cases[] = {
        {"the whole", px.size(), {0, 0, 8, 6}, 16, 12, true},
        {"no target width", px.size(), {0, 0, 8, 6}, 0, 12, false},
        {"no target height", px.size(), {0, 0, 8, 6}, 16, 0, false},
        {"no width", px.size(), {0, 0, 0, 6}, 16, 12, false},
        {"no height", px.size(), {0, 0, 8, 0}, 16, 12, false},
        {"one past the row", px.size(), {1, 0, 8, 6}, 16, 12, false},
        {"the row's end", px.size(), {1, 0, 7, 6}, 16, 12, true},
        {"a byte short", px.size() - 1, {0, 0, 8, 6}, 16, 12, false},
        {"rows past the picture", px.size(), {0, 1, 8, 6}, 16, 12, false},
        {"a product past 32 bits", px.size(), {0, 0xFFFFFFF0u, 8, 6}, 16, 12, false},
        {"a width past 32 bits", px.size(), {0xFFFFFFF0u, 0, 0x20, 6}, 16, 12, false},
    };
    for (const Case& c : cases) {
        const auto got = ui::menu_backdrop::enlarge(std::span(px.data(), c.bytes), P, c.r, c.tw, c.th);
        EXPECT_EQ(got.has_value(), c.gives) << c.what;
        if (got) {
            ASSERT_EQ(got->size(), size_t(c.tw) * c.th * 4) << c.what;
            for (size_t i = 0; i < got->size(); ++i) ASSERT_EQ((*got)[i], i % 4 == 3 ? 255 : 128) << c.what << " " << i;
        }
    }
}

}  // namespace
