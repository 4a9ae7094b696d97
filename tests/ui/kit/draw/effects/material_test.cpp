// The day-and-night tint: a tint whose bytes are all 255 leaves the picture
// as it is and draws no pass; any other one multiplies the rectangle once.
#include <gtest/gtest.h>

#include <array>

#include "ui/kit/draw/effects/material.hpp"
#include "ui/shell/recording_gpu.hpp"

namespace {

TEST(MultiplyRect, OnlyATintBelowWhiteDrawsItsPass) {
    struct Case {
        std::array<float, 3> rgb;
        size_t quads;
    };
    ui::shell::RecordingGpu gpu;
    // 0.999 still makes the byte 255; 0.99 makes 252.
    for (const Case& c :
         {Case{{1, 1, 1}, 0}, Case{{1, 0.999f, 1}, 0}, Case{{1, 0.99f, 1}, 1}, Case{{0.5f, 0.6f, 0.8f}, 1}}) {
        gpu.clear_records();
        EXPECT_TRUE(ui::effects::multiply_rect(gpu, {0, 0, 64, 64}, c.rgb));
        gpu.flush();
        ASSERT_EQ(gpu.quads().size(), c.quads) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
        if (c.quads) {
            EXPECT_EQ(gpu.quads()[0].material_name, "daylight tint");
        }
    }
}

}  // namespace
