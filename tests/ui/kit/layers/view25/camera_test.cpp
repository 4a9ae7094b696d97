#include "ui/kit/layers/view25/camera.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <opencv2/imgproc.hpp>
#include <random>

#include "ui/kit/base/memo/trig.hpp"
#include "ui/kit/layers/view25/screen.hpp"

namespace ui::view25 {
namespace {

constexpr Rect VP{0, 0, 800, 600};
constexpr float DEG = 3.14159265358979f / 180;

Vec2 project(const TiltCamera& cam, Rect vp, Vec3 p) {
    const shell::Vec4 c = cam.view_proj(vp) * shell::Vec4{p.x, p.y, p.z, 1};
    return {vp.x + vp.w * (c.x / c.w + 1) / 2, vp.y + vp.h * (1 - c.y / c.w) / 2};
}

TEST(TiltCamera, ViewProjMatchesAnIndependentLookAtAndPerspective) {
    struct Case {
        std::optional<Vec3> eye;
        Vec2 target;
        float distance, pitch, yaw, fov;
        Rect vp;
    };
    const Case cases[] = {
        {std::nullopt, {10, 20}, 12, 60, 0, 55, VP},
        {std::nullopt, {-3, 7}, 40, 12, 37.5f, 55, {10, 20, 1280, 800}},
        {std::nullopt, {100, 100}, 3, 89, -170, 30, {0, 0, 300, 900}},
        {Vec3{5, 2, 9}, {0, 0}, 20, 15, 45, 70, VP},
        {Vec3{-40, 0.5f, 12}, {0, 0}, 5, 2, 200, 55, VP},
    };
    for (const Case& c : cases) {
        TiltCamera cam;
        cam.fixed_eye = c.eye;
        cam.target = c.target;
        cam.distance = c.distance;
        cam.pitch = c.pitch;
        cam.yaw = c.yaw;
        cam.fov = c.fov;
        const Vec3 e = cam.eye();
        const float sp = std::sin(c.pitch * DEG), cp = std::cos(c.pitch * DEG);
        const float sy = std::sin(c.yaw * DEG), cy = std::cos(c.yaw * DEG);
        const glm::vec3 look = c.eye ? glm::vec3(e.x - cp * sy, e.y - sp, e.z - cp * cy)
                                     : glm::vec3(c.target.x, 0, c.target.y);
        const float near_plane = c.eye ? 0.05f : c.distance * 0.01f, far_plane = (c.distance + 240) * 4;
        const glm::mat4 want = glm::perspective(c.fov * DEG, c.vp.w / c.vp.h, near_plane, far_plane) *
                               glm::lookAt(glm::vec3(e.x, e.y, e.z), look, glm::vec3(0, 1, 0));
        const Mat4 got = cam.view_proj(c.vp);
        const float* w = glm::value_ptr(want);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(got.m[size_t(i)], w[i], 1e-5 * std::max(1.0f, std::fabs(w[i]))) << "element " << i;
    }
}

TEST(TiltCamera, FirstPersonKeepsTheFocusTwoThirdsDownAtItsZoom) {
    const CameraTune tunes[] = {CameraTune::third_default(), CameraTune::first_default(), {4, 2, 1.5f, 40, 70}};
    for (const CameraTune& tune : tunes)
        for (const float yaw : {0.0f, 133.0f}) {
            const float ppu = 48, fx = 30, fy = 22;
            const TiltCamera cam = TiltCamera::first_person(VP, FarGround::Up, tune, fx, fy, ppu, yaw);
            const Vec2 s = project(cam, VP, {fx, 0, fy});
            EXPECT_NEAR(s.x, VP.w / 2, 1e-2) << "yaw " << yaw;
            EXPECT_NEAR(s.y, VP.h * 2 / 3, 1e-2) << "yaw " << yaw;
            // One map unit across the screen spans ppu / height pixels there.
            const Vec2 across = cam.ground_of_screen(1, 0);
            const Vec2 a = project(cam, VP, {fx - across.x / 2, 0, fy - across.y / 2});
            const Vec2 b = project(cam, VP, {fx + across.x / 2, 0, fy + across.y / 2});
            EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), ppu / tune.height, 1e-2);
            EXPECT_NEAR(b.y - a.y, 0, 1e-3);
        }
}

TEST(TiltCamera, BentPointsComeBackFromPick) {
    std::mt19937 rng(7);
    for (const FarGround style : {FarGround::Up, FarGround::Down, FarGround::Globe})
        for (const float yaw : {0.0f, 71.0f}) {
            const TiltCamera cam = TiltCamera::first_person(VP, style, CameraTune::first_default(), 40, 30, 40, yaw);
            ASSERT_TRUE(cam.bend);
            const Bend& b = *cam.bend;
            std::uniform_real_distribution<float> along(-5, 80), side(-30, 30);
            const auto [sy, cy] = memo::sin_cos_degrees(yaw);
            int checked = 0;
            for (int i = 0; i < 400; ++i) {
                const float g = along(rng), l = side(rng);
                const Vec2 m{b.centre.x - g * sy + l * cy, b.centre.y - g * cy - l * sy};
                // Inside the horizon, with a margin for the bisection.
                if (b.globe ? std::hypot(m.x - b.centre.x, m.y - b.centre.y) > b.horizon_at(m.x, m.y) - 0.5f
                            : g > b.horizon - 0.5f)
                    continue;
                const Vec3 p = b.point(m.x, m.y);
                const shell::Vec4 c = cam.view_proj(VP) * shell::Vec4{p.x, p.y, p.z, 1};
                if (!(c.w > 0) || std::fabs(c.x / c.w) > 1 || std::fabs(c.y / c.w) > 1) continue;
                const Vec2 s = project(cam, VP, p);
                const auto back = cam.pick(VP, s.x, s.y);
                ASSERT_TRUE(back) << "style " << int(style) << " point " << m.x << "," << m.y;
                EXPECT_NEAR(back->x, m.x, 0.01) << "style " << int(style);
                EXPECT_NEAR(back->y, m.y, 0.01) << "style " << int(style);
                ++checked;
            }
            EXPECT_GT(checked, 10) << "style " << int(style);
        }
}

TEST(TiltCamera, GroundHomographyMatchesAnIndependentSolve) {
    for (const float yaw : {0.0f, 25.0f}) {
        TiltCamera cam;
        cam.target = {12, 8};
        cam.distance = 15;
        cam.pitch = 55;
        cam.yaw = yaw;
        const auto h = ground_homography(cam, VP);
        ASSERT_TRUE(h);
        std::vector<cv::Point2f> screen, ground;
        for (const Vec2 s : {Vec2{0, 0}, Vec2{800, 0}, Vec2{800, 600}, Vec2{0, 600}}) {
            screen.emplace_back(s.x, s.y);
            const auto g = cam.pick(VP, s.x, s.y);
            ASSERT_TRUE(g);
            ground.emplace_back(g->x, g->y);
        }
        const cv::Mat want = cv::getPerspectiveTransform(screen, ground);
        for (float u = 0; u <= 800; u += 100)
            for (float v = 0; v <= 600; v += 100) {
                const auto& H = *h;
                const double d = H[6] * u + H[7] * v + 1;
                const double x = (H[0] * u + H[1] * v + H[2]) / d, y = (H[3] * u + H[4] * v + H[5]) / d;
                const double wd = want.at<double>(2, 0) * u + want.at<double>(2, 1) * v + want.at<double>(2, 2);
                const double wx = (want.at<double>(0, 0) * u + want.at<double>(0, 1) * v + want.at<double>(0, 2)) / wd;
                const double wy = (want.at<double>(1, 0) * u + want.at<double>(1, 1) * v + want.at<double>(1, 2)) / wd;
                EXPECT_NEAR(x, wx, 1e-3);
                EXPECT_NEAR(y, wy, 1e-3);
            }
    }
}

TEST(TiltCamera, EdgeCases) {
    TiltCamera flat;
    flat.target = {10, 5};
    flat.distance = 20;
    flat.pitch = 60;
    flat.yaw = 0;
    const auto centre = flat.pick(VP, 400, 300);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 10, 1e-3);
    EXPECT_NEAR(centre->y, 5, 1e-3);
    for (const Vec2 v : {Vec2{1, 0}, Vec2{0.3f, -2}}) {
        const Vec2 g = flat.ground_of_screen(v.x, v.y);
        const Vec2 back = flat.screen_of_ground(g.x, g.y);
        EXPECT_NEAR(back.x, v.x, 1e-6);
        EXPECT_NEAR(back.y, v.y, 1e-6);
    }
    // The top of a low camera's view is sky.
    TiltCamera low = flat;
    low.pitch = 5;
    EXPECT_FALSE(low.pick(VP, 400, 0));
    EXPECT_FALSE(ground_homography(low, VP));
    // North is up on the screen for yaw 0.
    const auto north = north_on_screen(flat, VP);
    ASSERT_TRUE(north);
    EXPECT_NEAR(north->x, 0, 1e-5);
    EXPECT_NEAR(north->y, -1, 1e-5);

    Bend cyl;
    cyl.centre = {5, 5};
    cyl.flat = 2.5f;
    cyl.radius = 60;
    cyl.angle = -60;
    for (const Vec2 p : {Vec2{5, 3}, Vec2{5, 9}, Vec2{20, 6}}) {  // in the flat zone or behind
        const Vec3 q = cyl.point(p.x, p.y);
        EXPECT_NEAR(q.x, p.x, 1e-4);
        EXPECT_NEAR(q.y, 0, 1e-4);
        EXPECT_NEAR(q.z, p.y, 1e-4);
    }
    const Bend down = cyl.with_horizon({5, 8, 15});
    ASSERT_TRUE(std::isfinite(down.horizon));
    const Vec3 a = down.point(5, 5 - 1000), b = down.point(5, 5 - 2000);
    EXPECT_EQ(a, b);
    // A high eye sees the whole march: no horizon.
    Bend small = cyl;
    small.radius = 1;
    EXPECT_EQ(small.with_horizon({5, 1e6f, 5}), small);

    Bend up = cyl;
    up.angle = 78;
    up.radius = 24;
    const float r = 24, u = 78 * DEG;
    const Vec3 far_up = up.point(5, 5 - (2.5f + 10 * r));
    EXPECT_NEAR(far_up.y, r * (1 - std::cos(u)) + r * (10 - u) * std::sin(u), 1e-3);

    Bend globe = cyl;
    globe.globe = true;
    globe.angle = -89;
    globe.radius = 40;
    EXPECT_TRUE(std::isinf(globe.horizon_at(100, -30)));
    Bend inside = globe;
    inside.eye = Vec3{5, -10, 5};  // within the globe
    EXPECT_NEAR(inside.horizon_at(30, 30), 2.5f + 40 * 89 * DEG, 1e-3);

    // A bent camera that sees no ground at all.
    TiltCamera sky = flat;
    sky.pitch = -30;
    sky.bend = cyl;
    EXPECT_EQ(sky.ground_footprint(VP, VP), (Rect{10, 5, 0, 0}));
}

TEST(TiltCamera, DegenerateInputsKeepTheLastCamera) {
    LAST_GOOD.slot().reset();
    const CameraTune good = CameraTune::first_default();
    const TiltCamera made = TiltCamera::first_person(VP, FarGround::Down, good, 10, 10, 32, 0);
    CameraTune zero_height = good, zero_fov = good, weak = good;
    zero_height.height = 0;
    zero_fov.fov = 0;
    weak.strength = 0;
    struct Case {
        Rect vp;
        CameraTune tune;
        float ppu;
    };
    const Case cases[] = {{{0, 0, 0, 0}, good, 32}, {VP, zero_height, 32}, {VP, zero_fov, 32},
                          {VP, weak, 32},           {VP, good, 0},         {VP, good, std::nanf("")}};
    for (const Case& c : cases)
        EXPECT_EQ(TiltCamera::first_person(c.vp, FarGround::Down, c.tune, 1, 2, c.ppu, 9), made);

    TiltCamera broken = made;
    broken.distance = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(broken.pick(VP, 400, 300));
    EXPECT_FALSE(made.pick({0, 0, 0, 0}, 0, 0));
    // A vast but finite reach ends by the step limit.
    TiltCamera vast = made;
    vast.distance = 1e8f;
    (void)vast.pick(VP, 400, 10);
}

TEST(GlobeRadius, AcceptsOnlyPositiveNumbers) {
    EXPECT_EQ(globe_radius_from(" 75 "), 75.0f);
    for (const char* bad : {"0", "-3", "wide", "", "nan", "inf", "5x"}) EXPECT_FALSE(globe_radius_from(bad)) << bad;
    EXPECT_FALSE(globe_radius_from(std::nullopt));
}

}  // namespace
}  // namespace ui::view25
