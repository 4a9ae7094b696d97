// Photo mode's service: the scripted request and pose, the strip's layout on
// a phone and a desktop, the shots' names (dates pinned by Python's
// datetime) and the PNG a shot writes.
#include "ui/kit/reports/photo/photo.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>

#include "support/env.hpp"
#include "support/temp_dir.hpp"

namespace ui::photo {
namespace {

TEST(PhotoStaging, TheRequestAndThePoseFromTheVariables) {
    for (const auto& [value, asks] :
         {std::pair<const char*, bool>{" 1 ", true}, {"1", true}, {"yes", false}, {"11", false}, {"", false}}) {
        REQUEST.slot() = false;
        morvek_test::EnvVar v("MORVEK_SCENE_PHOTO", value);
        snapshot_request();
        EXPECT_EQ(REQUEST.slot(), asks) << value;
    }
    REQUEST.slot() = false;
    struct Case {
        const char* name;
        const char* value;
        float pitch, yaw, zoom;
        bool strip, shot;
    };
    // The record starts at pitch 30, yaw 10, zoom 2, strip shown, no shot.
    const Case cases[] = {
        {"MORVEK_SCENE_PHOTO_PITCH", "100", 89.9f, 10, 2, true, false},
        {"MORVEK_SCENE_PHOTO_PITCH", "3", 8, 10, 2, true, false},
        {"MORVEK_SCENE_PHOTO_PITCH", "abc", 30, 10, 2, true, false},
        {"MORVEK_SCENE_PHOTO_PITCH", "nan", 8, 10, 2, true, false},
        {"MORVEK_SCENE_PHOTO_PITCH", " 45.5 ", 45.5f, 10, 2, true, false},
        {"MORVEK_SCENE_PHOTO_YAW", "540", 30, 180, 2, true, false},
        {"MORVEK_SCENE_PHOTO_YAW", "-190", 30, 170, 2, true, false},
        {"MORVEK_SCENE_PHOTO_YAW", "inf", 30, 0, 2, true, false},
        {"MORVEK_SCENE_PHOTO_YAW", "1e39", 30, 10, 2, true, false},
        {"MORVEK_SCENE_PHOTO_ZOOM", "0.5", 30, 10, 0.5f, true, false},
        {"MORVEK_SCENE_PHOTO_STRIP", "00", 30, 10, 2, true, false},
        {"MORVEK_SCENE_PHOTO_STRIP", "0", 30, 10, 2, false, false},
        {"MORVEK_SCENE_PHOTO_SHOT", "1", 30, 10, 2, true, true},
        {"MORVEK_SCENE_PHOTO_SHOT", "2", 30, 10, 2, true, false},
    };
    for (const Case& c : cases) {
        morvek_test::EnvVar v(c.name, c.value);
        Mode m;
        m.on = true, m.pitch = 30, m.yaw = 10, m.zoom = 2;
        snapshot_start(m);
        EXPECT_FLOAT_EQ(m.pitch, c.pitch) << c.name << "=" << c.value;
        EXPECT_FLOAT_EQ(m.yaw, c.yaw) << c.name << "=" << c.value;
        EXPECT_FLOAT_EQ(m.zoom, c.zoom) << c.name << "=" << c.value;
        EXPECT_EQ(m.strip, c.strip) << c.name << "=" << c.value;
        EXPECT_EQ(m.pending_shot, c.shot) << c.name << "=" << c.value;
    }
}

TEST(PhotoStrip, TheLayoutOnAPhoneAndADesktop) {
    using R = shell::Rect;
    struct Case {
        bool phone;
        float w, h, pu, du, inset;
        Layout want;
    };
    // Phone, unit 2, inset 20: c = 800 - 20 - 20 - 96 = 664, b = (400 - 80) / 3.
    const float b = 320.0f / 3;
    const Case cases[] = {
        {true,
         400,
         800,
         2,
         1,
         20,
         {R{20, 656, 360, 112}, {R{28, 664, b, 96}, R{40 + b, 664, b, 96}, R{52 + 2 * b, 664, b, 96}}}},
        // A phone narrower than 40 units: buttons of width 0.
        {true, 70, 800, 2, 1, 0, {R{20, 676, 30, 112}, {R{28, 684, 0, 96}, R{40, 684, 0, 96}, R{52, 684, 0, 96}}}},
        // Desktop, unit 1.5: c = 800 - 15 - 45 = 740.
        {false,
         1280,
         800,
         3,
         1.5f,
         0,
         {R{15, 731, 480, 63}, {R{24, 740, 156, 45}, R{189, 740, 144, 45}, R{342, 740, 144, 45}}}},
        {false,
         1280,
         800,
         0,
         1,
         30,
         {R{10, 724, 320, 42}, {R{16, 730, 104, 30}, R{126, 730, 96, 30}, R{228, 730, 96, 30}}}},
    };
    for (const Case& c : cases) {
        const Layout l = layout(c.phone, c.w, c.h, c.pu, c.du, c.inset);
        const auto near = [](const R& a, const R& e) {
            return std::fabs(a.x - e.x) < 1e-3f && std::fabs(a.y - e.y) < 1e-3f && std::fabs(a.w - e.w) < 1e-3f &&
                   std::fabs(a.h - e.h) < 1e-3f;
        };
        EXPECT_TRUE(near(l.strip, c.want.strip))
            << c.phone << " " << c.w << ": " << l.strip.x << "," << l.strip.y << " " << l.strip.w << "x" << l.strip.h;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(near(l.buttons[i], c.want.buttons[i]))
                << c.phone << " " << c.w << " button " << i << ": " << l.buttons[i].x << "," << l.buttons[i].y << " "
                << l.buttons[i].w << "x" << l.buttons[i].h;
    }
}

TEST(PhotoShots, NamesCarryTheLocalDateAndTimeAndASuffixOnAClash) {
    // datetime(1970, 1, 1) + timedelta(seconds=t), strftime("morvek-%Y-%m-%d-%H-%M-%S.png").
    const std::pair<int64_t, const char*> cases[] = {
        {1797245587, "morvek-2026-12-14-10-53-07.png"},  {0, "morvek-1970-01-01-00-00-00.png"},
        {-1, "morvek-1969-12-31-23-59-59.png"},          {951825600, "morvek-2000-02-29-12-00-00.png"},
        {-2203891199, "morvek-1900-03-01-00-00-01.png"}, {4107542399, "morvek-2100-02-28-23-59-59.png"},
        {-6311347200, "morvek-1770-01-01-00-00-00.png"}, {6342969599, "morvek-2170-12-31-23-59-59.png"},
        {-5359629172, "morvek-1800-02-28-06-07-08.png"}, {1709247600, "morvek-2024-02-29-23-00-00.png"},
    };
    for (const auto& [t, want] : cases) EXPECT_EQ(shot_name(t, 1), want) << t;
    EXPECT_EQ(shot_name(0, 2), "morvek-1970-01-01-00-00-00-2.png");
    EXPECT_EQ(shot_name(0, 3), "morvek-1970-01-01-00-00-00-3.png");

    // Three shots of one second, and a picture given top row first.
    morvek_test::TempDir dir("photos");
    shell::Image img{3, 2, {}};
    for (uint8_t i = 0; i < 24; ++i) img.rgba.push_back(uint8_t(i * 10));
    const char* const names[] = {"morvek-2026-12-14-10-53-07.png", "morvek-2026-12-14-10-53-07-2.png",
                                 "morvek-2026-12-14-10-53-07-3.png"};
    for (const char* name : names) {
        const auto written = save_shot_in(dir.path() / "photos", img, 1797245587);
        ASSERT_TRUE(written) << written.error();
        EXPECT_EQ(written.value().filename(), name);
    }
    png_image p{};
    p.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&p, (dir.path() / "photos" / names[0]).c_str()));
    p.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(p));
    ASSERT_TRUE(png_image_finish_read(&p, nullptr, px.data(), 0, nullptr));
    ASSERT_EQ(p.width, 3u);
    ASSERT_EQ(p.height, 2u);
    for (size_t i = 0; i < 24; ++i) EXPECT_EQ(px[i], i % 4 == 3 ? 255 : img.rgba[i]) << "byte " << i;
    // A picture shorter than its size is refused and leaves no file.
    shell::Image short_img{4, 4, std::vector<uint8_t>(60, 7)};
    EXPECT_FALSE(save_shot_in(dir.path() / "photos", short_img, 0));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "photos" / "morvek-1970-01-01-00-00-00.png"));
}

}  // namespace
}  // namespace ui::photo
