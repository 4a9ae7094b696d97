// A read-back picture made opaque: every alpha 255, every colour byte kept,
// for pixel counts that fill whole words and those that leave one over.
#include "ui/shell/opaque.hpp"

#include <gtest/gtest.h>

namespace {

TEST(MakeOpaque, EveryAlphaBecomes255AndTheColoursStay) {
    for (const size_t pixels : {0u, 1u, 2u, 3u, 8u, 11u}) {
        std::vector<uint8_t> rgba(pixels * 4), want(pixels * 4);
        for (size_t i = 0; i < rgba.size(); ++i) {
            rgba[i] = uint8_t(i * 37 + 5);
            want[i] = i % 4 == 3 ? 255 : rgba[i];
        }
        ui::shell::make_opaque(rgba);
        EXPECT_EQ(rgba, want) << pixels << " pixels";
    }
}

}  // namespace
