// The debug band's height: the inset of a notch adds to it exactly.
#include "ui/screens/debug_banner/debug_banner.hpp"

#include <gtest/gtest.h>

namespace ui::debug_banner {
namespace {

TEST(DebugBanner, TheBandIsTallerByExactlyTheTopInset) {
    struct Case {
        float dp, k, top, height;
    };
    const Case cases[] = {{0, 1, 0, 24}, {0, 1.5f, 0, 36}, {2, 1, 0, 60}, {2, 1, 47, 107}, {0, 1, 20, 44}};
    for (const Case& c : cases) {
        const shell::Rect b = band(800, c.top, c.dp, c.k);
        EXPECT_FLOAT_EQ(b.h, c.height) << c.dp << " " << c.top;
        EXPECT_FLOAT_EQ(b.w, 800);
        EXPECT_FLOAT_EQ(b.y, 0);
    }
}

}  // namespace
}  // namespace ui::debug_banner
