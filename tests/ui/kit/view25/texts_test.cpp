#include <gtest/gtest.h>

#include "ui/kit/view25/trailer.hpp"
#include "ui/kit/view25/tune.hpp"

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
        {"pitch=4", "`pitch=4`: out of range"},
        {"fov=60, tilt=3", "`tilt`: no such key"},
        {"pitch", "`pitch`: not key=value"},
        {"pitch=x", "`pitch=x`: not a number"},
        {"dist=0", "`dist=0`: out of range"},
        {"width=-1", "`width=-1`: out of range"},
        {"bend=89.5", "`bend=89.5`: out of range"},
        {"yaw=nan", "`yaw=nan`: not a number"},
        {"flat=1e99", "`flat=1e99`: not a number"},
    };
    for (const auto& [text, message] : bad) {
        auto r = parse_trailer(text);
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error(), message);
    }
}

TEST(TuneFrom, PresentKeysReplaceTheBase) {
    auto t = tune_from(R"({"pitch": 20})", CameraTune::first_default());
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, (CameraTune{2.5f, 1, 0.7f, 20, 55}));
    EXPECT_EQ(*tune_from("{}", CameraTune::third_default()), CameraTune::third_default());
    EXPECT_FALSE(tune_from(R"({"pitch": "steep"})", CameraTune::third_default()));
    EXPECT_FALSE(tune_from(R"({"pitch": 1, "pitch": 2})", CameraTune::third_default()));
}

}  // namespace
}  // namespace ui::view25
