// The rectangles left of a screen once others are taken out, checked pixel
// by pixel: every pixel lies in exactly one of the taken and the left.
#include <gtest/gtest.h>

#include <vector>

#include "ui/map/world_view/fog_draw.hpp"

namespace {

using ui::shell::IRect;

TEST(Uncovered, EveryPixelIsTakenOrLeftOnce) {
    const IRect bounds{2, 3, 40, 30};
    const struct {
        const char* what;
        std::vector<IRect> taken;
        size_t most;  // rectangles left at the most
    } cases[] = {
        {"nothing taken", {}, 1},
        {"all taken", {{2, 3, 40, 30}}, 0},
        {"more than all", {{0, 0, 50, 50}}, 0},
        {"a hole", {{10, 10, 5, 5}}, 4},
        {"bands of runs as the fog cut makes them",
         {{2, 3, 10, 4}, {20, 3, 8, 4}, {2, 7, 10, 4}, {20, 7, 9, 4}, {5, 11, 30, 4}},
         9},
        {"touching, past the edges", {{-5, 3, 12, 30}, {7, 3, 40, 5}, {30, 20, 30, 30}}, 3},
        {"empty ones", {{10, 10, 0, 5}, {12, 12, 5, 0}}, 1},
    };
    for (const auto& c : cases) {
        const std::vector<IRect> left = ui::world_view::uncovered(bounds, c.taken);
        EXPECT_LE(left.size(), c.most) << c.what;
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 50; ++x) {
                const auto in = [&](const IRect& r) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; };
                int taken = 0, lefts = 0;
                for (const IRect& r : c.taken) taken += in(r) ? 1 : 0;
                for (const IRect& r : left) lefts += in(r) ? 1 : 0;
                if (!in(bounds)) {
                    EXPECT_EQ(lefts, 0) << c.what << " at " << x << "," << y;
                    continue;
                }
                // The taken ones of a case lie over none of each other.
                EXPECT_EQ((taken > 0 ? 1 : 0) + lefts, 1) << c.what << " at " << x << "," << y;
            }
    }
}

}  // namespace
