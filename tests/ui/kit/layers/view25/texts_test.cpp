#include <gtest/gtest.h>

#include "ui/kit/layers/view25/trailer.hpp"

namespace ui::view25 {
namespace {

TEST(ParseTrailer, ReadsItemsAndNamesTheFirstBadOne) {
    auto cam = parse_trailer("pitch=40, fov=60,, yaw = -30");
    ASSERT_TRUE(cam) << cam.error();
    TrailerCam want;
    want.pitch = 40;
    want.fov = 60;
    want.yaw = -30;
    EXPECT_EQ(*cam, want);
    EXPECT_EQ(*parse_trailer(""), TrailerCam{});
    EXPECT_EQ(parse_trailer("pitch=30,pitch=50")->pitch, 50.0f);

    const std::pair<const char*, const char*> bad[] = {
        {"pitch=4", "`pitch=4`: out of range"},     {"fov=60, tilt=3", "`tilt`: no such key"},
        {"pitch", "`pitch`: not key=value"},        {"pitch=x", "`pitch=x`: not a number"},
        {"dist=0", "`dist=0`: out of range"},       {"width=-1", "`width=-1`: out of range"},
        {"bend=89.5", "`bend=89.5`: out of range"}, {"yaw=nan", "`yaw=nan`: not a number"},
        {"flat=1e99", "`flat=1e99`: not a number"},
    };
    for (const auto& [text, message] : bad) {
        auto r = parse_trailer(text);
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error(), message);
    }
}

}  // namespace
}  // namespace ui::view25
