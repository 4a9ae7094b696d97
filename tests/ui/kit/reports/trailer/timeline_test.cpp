#include "ui/kit/reports/trailer/timeline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace ui::trailer;
namespace action = ::trailer::action;

// Which actions a frame runs: the first frame whose t reaches an action's
// time runs it, actions of one time run together in order, none twice.
TEST(TrailerTimeline, ActionsRunInTheFirstFrameThatReachesTheirTime) {
    const std::vector<::trailer::Action> actions = {action::Reveal{2.0, {3, 4}, 5, 2},
                                                    action::Reveal{2.0, {6, 4}, 6, 1}, action::Pass{3.0, 7, 12},
                                                    action::Walk{{{1, 1}}, 3.5, 8}};
    struct Case {
        uint64_t frame;
        std::vector<size_t> due;
    };
    // 30 fps, frame by frame in order: t = frame / 30.
    const Case cases[] = {{0, {}}, {59, {}}, {60, {0, 1}}, {61, {}}, {89, {}}, {90, {2}}, {200, {3}}, {201, {}}};
    // Every action due, one after the other.
    const auto due_now = [&](uint64_t& next, double t) {
        std::vector<size_t> out;
        while (const auto i = next_due_action(actions, next, t)) out.push_back(*i);
        return out;
    };
    uint64_t next = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(due_now(next, shot_time(c.frame, 30)), c.due) << "frame " << c.frame;
    }
    EXPECT_EQ(next, actions.size());
    // A late first look runs everything due at once.
    uint64_t fresh = 0;
    EXPECT_EQ(due_now(fresh, 3.2), (std::vector<size_t>{0, 1, 2}));
    EXPECT_DOUBLE_EQ(shot_time(60, 30), 2.0);
    EXPECT_DOUBLE_EQ(shot_time(45, 60), 0.75);
}

TEST(TrailerTimeline, TheCameraRequestTakesTheSampledValuesAndItsDefaults) {
    using Values = std::array<std::optional<float>, 16>;
    const auto request = camera_request(Values{});
    EXPECT_FALSE(request.pitch);
    EXPECT_EQ(request.fov, 35.0f) << "no fov key gives 35";
    EXPECT_FALSE(request.dist || request.yaw || request.extra);
    EXPECT_EQ(request.bend, 0);
    EXPECT_EQ(request.flat, 3);
    EXPECT_EQ(request.radius, 8);
    EXPECT_EQ(request.width, 40);
    EXPECT_EQ(request.ahead, 90);
    EXPECT_EQ(request.behind, 8);
    EXPECT_EQ(request.near, 8);
    EXPECT_EQ(request.fixed, 0.7f);
    EXPECT_FALSE(request.eyes || request.down);

    // pitch fov dist bend flat radius width ahead behind near yaw fit eye height horizon zoom
    const Values v = {90.0f, 50.0f, 12.0f,  20.0f, 1.0f, 4.0f, 30.0f, 60.0f,
                      5.0f,  6.0f,  400.0f, 1.5f,  0.5f, 2.0f, 0.49f, 1.2f};
    const auto set = camera_request(v);
    EXPECT_EQ(set.pitch, 89.9f) << "a keyframe pitch of 90 asks for 89.9";
    EXPECT_EQ(set.fov, 50.0f);
    EXPECT_EQ(set.dist, 12.0f);
    EXPECT_EQ(set.bend, 20.0f);
    EXPECT_EQ(set.flat, 1.0f);
    EXPECT_EQ(set.radius, 4.0f);
    EXPECT_EQ(set.width, 30.0f);
    EXPECT_EQ(set.ahead, 60.0f);
    EXPECT_EQ(set.behind, 5.0f);
    EXPECT_EQ(set.near, 6.0f);
    EXPECT_EQ(set.yaw, 400.0f);
    EXPECT_EQ(set.extra, 1.5f);
    EXPECT_TRUE(set.eyes) << "eye at 0.5 is on";
    EXPECT_EQ(set.fixed, 2.0f);
    EXPECT_FALSE(set.down) << "horizon below 0.5 is off";
}

TEST(TrailerTimeline, TheFlatViewsZoomStaysBetweenTheBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::pair<std::optional<float>, float> cases[] = {{std::nullopt, 1.0f}, {1.25f, 1.25f}, {3.0f, 2.0f},
                                                            {0.2f, 0.4f},         {nan, 1.0f},    {inf, 1.0f}};
    for (const auto& [zoom, want] : cases) EXPECT_EQ(flat_zoom(zoom), want) << (zoom ? *zoom : -1);
}

TEST(TrailerTimeline, LogNumbersReadAsTheLinesShowThem) {
    EXPECT_EQ(shortest(6.5), "6.5");
    EXPECT_EQ(shortest(6), "6");
    EXPECT_EQ(fixed2(2), "2.00");
    EXPECT_EQ(fixed2(1.0 / 3), "0.33");
    EXPECT_EQ(cell_text(3, -4), "(3, -4)");
}

// The free camera, frame by frame at 60 frames a second; each expectation
// worked by hand from the camera's rules.
TEST(TrailerFly, TheFreeCameraMovesTurnsAndZoomsWithinItsBounds) {
    struct Case {
        const char* what;
        FlyCam start;
        FlyInput in;
        int frames;
        FlyCam want;
    };
    const float f = 1.0f / 60;
    auto with = [](FlyCam c, auto set) {
        set(c);
        return c;
    };
    const FlyCam home{};
    const Case cases[] = {
        // (1 + 1.5 / 60)^60 = 4.39979 from 30.
        {"Q for a second", home, {.d = f, .q = true}, 60, with(home, [](FlyCam& c) { c.dist = 131.99369f; })},
        {"Q stops at 400",
         with(home, [](FlyCam& c) { c.dist = 100; }),
         {.d = f, .q = true},
         60,
         with(home, [](FlyCam& c) { c.dist = 400; })},
        {"E never below 2", home, {.d = f, .e = true}, 600, with(home, [](FlyCam& c) { c.dist = 2; })},
        // 6 × max(15 / 30, 0.2) = 3 a second, forward at yaw 0 is −y.
        {"W at distance 15",
         with(home, [](FlyCam& c) { c.dist = 15; }),
         {.d = f, .w = true},
         60,
         with(home, [](FlyCam& c) { c.dist = 15, c.y = -3; })},
        {"W at distance 3 keeps the floor",
         with(home, [](FlyCam& c) { c.dist = 3; }),
         {.d = f, .w = true},
         60,
         with(home, [](FlyCam& c) { c.dist = 3, c.y = -1.2f; })},
        {"Shift goes four times as fast",
         home,
         {.d = f, .w = true, .shift = true},
         60,
         with(home, [](FlyCam& c) { c.y = -24; })},
        // yaw 90: W is (−1, 0), D is (0, −1).
        {"W and D at yaw 90",
         with(home, [](FlyCam& c) { c.yaw = 90; }),
         {.d = f, .w = true, .dkey = true},
         60,
         with(home, [](FlyCam& c) { c.yaw = 90, c.x = -6, c.y = -6; })},
        {"S and A cancel W and D", home, {.d = f, .w = true, .a = true, .s = true, .dkey = true}, 60, home},
        {"a long frame counts as 0.1 s", home, {.d = 0.5f, .w = true}, 1, with(home, [](FlyCam& c) { c.y = -0.6f; })},
        {"a drag up stops at 89.9",
         with(home, [](FlyCam& c) { c.pitch = 80; }),
         {.d = f, .right = true, .dy = -0.2f},
         1,
         with(home, [](FlyCam& c) { c.pitch = 89.9f; })},
        {"a drag down stops at 5",
         home,
         {.d = f, .right = true, .dy = 1},
         1,
         with(home, [](FlyCam& c) { c.pitch = 5; })},
        {"yaw 350 turned by 20 is 10",
         with(home, [](FlyCam& c) { c.yaw = 350; }),
         {.d = f, .right = true, .dx = 20.0f / 180},
         1,
         with(home, [](FlyCam& c) { c.yaw = 10; })},
        {"no turn without the right button", home, {.d = f, .dx = 0.5f, .dy = 0.5f}, 1, home},
        {"a wheel notch up", home, {.d = f, .wheel = 1}, 1, with(home, [](FlyCam& c) { c.fov = 33; })},
        {"never below 5",
         with(home, [](FlyCam& c) { c.fov = 6; }),
         {.d = f, .wheel = 3},
         1,
         with(home, [](FlyCam& c) { c.fov = 5; })},
        {"never above 120",
         with(home, [](FlyCam& c) { c.fov = 119; }),
         {.d = f, .wheel = -0.5f},
         1,
         with(home, [](FlyCam& c) { c.fov = 120; })},
    };
    for (const Case& c : cases) {
        FlyCam cam = c.start;
        for (int i = 0; i < c.frames; ++i) fly_step(cam, c.in);
        const float tol = 1e-3f * std::max(1.0f, std::fabs(c.want.dist));
        EXPECT_NEAR(cam.x, c.want.x, 1e-3f) << c.what;
        EXPECT_NEAR(cam.y, c.want.y, 1e-3f) << c.what;
        EXPECT_NEAR(cam.dist, c.want.dist, tol) << c.what;
        EXPECT_NEAR(cam.pitch, c.want.pitch, 1e-4f) << c.what;
        EXPECT_NEAR(cam.yaw, c.want.yaw, 1e-3f) << c.what;
        EXPECT_NEAR(cam.fov, c.want.fov, 1e-4f) << c.what;
    }
}

TEST(TrailerFly, F8PrintsTheCameraInTheShotFilesTerms) {
    FlyCam cam{4.5f, 4.330127f};
    EXPECT_EQ(fly_line(cam, 0), "at 0.00s pitch=55.0 yaw=0.0 dist=30.0 fov=35.0 target=4.50,4.33");
    const auto request = fly_request(cam);
    EXPECT_EQ(request.pitch, 55.0f);
    EXPECT_EQ(request.yaw, 0.0f);
    EXPECT_EQ(request.dist, 30.0f);
    EXPECT_EQ(request.fov, 35.0f);
    EXPECT_FALSE(request.extra || request.eyes || request.down);
    EXPECT_EQ(request.bend, 0);
    EXPECT_EQ(request.fixed, 0.7f);
}

}  // namespace
