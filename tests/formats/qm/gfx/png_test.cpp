// PNG bytes the program writes read back, and pictures from outside held to
// their cap before any pixel is read.
#include "formats/qm/gfx/png.hpp"

#include <gtest/gtest.h>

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
        EXPECT_EQ(qm::gfx::decode_png(png_of(c.w, c.h), c.cap).has_value(), c.read) << c.w << "x" << c.h << " cap " << c.cap;

    for (const std::string& bad : {std::string(), std::string("not a picture"), small.substr(0, small.size() / 2)})
        EXPECT_FALSE(qm::gfx::decode_png(bad)) << bad.size() << " bytes";
}

}  // namespace
