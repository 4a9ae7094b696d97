// The living map's extras: when a flight happens and where it goes, the
// flock's V and its wings, the presents falling from the sleigh, the smoke
// of a chimney, and all of it as the world drawing draws it on the
// recording GPU: birds at half strength at 12 pixels a cell, nothing at 8,
// the sleigh in the holiday look, smoke over a building with a chimney.
#include "ui/map/world_view/living_extras.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "support/game/rules/map_fixture.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/layers/holiday/sleigh.hpp"
#include "ui/kit/draw/living/living.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/lights.hpp"
#include "ui/map/world_view/objects.hpp"

namespace {

using namespace ui::world_view;

constexpr ViewRegion REGION{10, 5, 50, 30};

// The first moment of the first flight after `from`.
double first_flight(double from) {
    for (double t = from; t < from + 60; t += 0.05)
        if (flight_at(t, REGION)) return t;
    return -1;
}

TEST(LivingExtras, OneFlightEveryFortySecondsInsideTheView) {
    std::set<uint32_t> flocks;
    for (int period = 0; period < 300; ++period) {
        const double p0 = 40.0 * period;
        std::optional<Flight> f;
        for (double t = p0; t < p0 + 40 && !f; t += 0.25) f = flight_at(t, REGION);
        ASSERT_TRUE(f) << "period " << period;
        EXPECT_GE(f->start, p0);
        EXPECT_LE(f->start, p0 + 20) << "never later than 20 s into its period";
        EXPECT_TRUE(flight_at(f->start, REGION));
        EXPECT_TRUE(flight_at(f->start + 13.99, REGION));
        EXPECT_FALSE(flight_at(f->start + 14, REGION)) << "over after 14 s";
        if (f->start - 0.01 >= p0) {
            EXPECT_FALSE(flight_at(f->start - 0.01, REGION));
        }
        for (const MapPoint& p : {f->from, f->to}) {
            EXPECT_TRUE(p[0] >= REGION.x0 && p[0] <= REGION.x1 && p[1] >= REGION.y0 && p[1] <= REGION.y1);
        }
        EXPECT_EQ(birds_of(*f, f->start).size(), f->flock);
        flocks.insert(f->flock);
    }
    EXPECT_EQ(flocks, (std::set<uint32_t>{3, 4, 5, 6, 7})) << "three to seven birds";
    EXPECT_FALSE(flight_at(-1, REGION));
    EXPECT_FALSE(flight_at(NAN, REGION));
    // A view of no size still flies within a cell.
    const double t = first_flight(0);
    const auto dot = flight_at(t, ViewRegion{4, 4, 4, 4});
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->to, (MapPoint{4, 4}));
    EXPECT_FLOAT_EQ(extras_strength(8), 0);
    EXPECT_FLOAT_EQ(extras_strength(12), 0.5f);
    EXPECT_FLOAT_EQ(extras_strength(16), 1);
    EXPECT_FLOAT_EQ(extras_strength(40), 1);
    EXPECT_FLOAT_EQ(bird_colour(0.5f).a, 0.425f);
}

TEST(LivingExtras, TheFlockFliesInAVAndFlapsItsWings) {
    Flight f;
    f.start = 0, f.from = {0, 0}, f.to = {10, 0}, f.bow = 1, f.flock = 5;
    // The bow bends the path sideways, most at half way, not at the ends.
    EXPECT_EQ(flight_point(f, 0), (MapPoint{0, 0}));
    const MapPoint half = flight_point(f, 0.5);
    EXPECT_FLOAT_EQ(half[0], 5);
    EXPECT_FLOAT_EQ(half[1], 1);
    EXPECT_NEAR(flight_point(f, 1)[1], 0, 1e-6);
    const auto birds = birds_of(f, 7);
    ASSERT_EQ(birds.size(), 5u);
    EXPECT_EQ(birds[0].at, half) << "the leader at the lead point";
    // Ranks 1, 1, 2, 2 behind, alternating sides of the path.
    const struct {
        size_t bird;
        float back, side;
    } v[] = {{1, 0.5f, -0.6f}, {2, 0.5f, 0.6f}, {3, 1.0f, -1.2f}, {4, 1.0f, 1.2f}};
    for (const auto& b : v) {
        EXPECT_NEAR(birds[b.bird].at[0], half[0] - b.back, 1e-5) << b.bird;
        EXPECT_NEAR(birds[b.bird].at[1], half[1] + b.side, 1e-5) << b.bird;
    }
    for (size_t i = 0; i < birds.size(); ++i) EXPECT_FLOAT_EQ(birds[i].wing, float(std::sin(1.3 * double(i) + 56)));
    // Wings 0.22 cells long from a body 1.2 cells above the point: raised
    // 0.2 radians at the bottom of the beat, 0.7 at its top.
    const auto down = wing_strokes({100, 100}, 10, -1), up = wing_strokes({100, 100}, 10, 1);
    EXPECT_EQ(down[0][0], (Vec2{100, 88}));
    EXPECT_NEAR(down[0][1].x, 100 - 2.2f * std::cos(0.2f), 1e-4);
    EXPECT_NEAR(down[1][1].x, 100 + 2.2f * std::cos(0.2f), 1e-4);
    EXPECT_NEAR(down[0][1].y, 88 - 2.2f * std::sin(0.2f), 1e-4);
    EXPECT_NEAR(up[1][1].y, 88 - 2.2f * std::sin(0.7f), 1e-4);
}

TEST(LivingExtras, PresentsFallFortyPointsAndFadeAfterEightTenths) {
    Flight f;
    f.start = 100, f.from = {0, 0}, f.to = {14, 0}, f.seed = 77;
    const auto drops = ui::holiday::present_drop_times(f.start, FLIGHT_TIME);
    ASSERT_GE(drops.size(), 2u);
    struct Case {
        double age;
        std::optional<float> alpha, fall;
    };
    const Case cases[] = {{0, 1, 0},        {0.4, 1, 20},         {0.8, 1, 40},
                          {0.95, 0.5f, 40}, {1.1 + 1e-9, {}, {}}, {-0.01, {}, {}}};
    for (const Case& c : cases) {
        const auto falling = falling_presents(f, drops[1] + c.age);
        if (!c.alpha) {
            EXPECT_TRUE(falling.empty()) << c.age;
            continue;
        }
        ASSERT_EQ(falling.size(), 1u) << c.age;
        EXPECT_NEAR(falling[0].alpha, *c.alpha, 1e-4) << c.age;
        EXPECT_NEAR(falling[0].fall, *c.fall, 1e-4) << c.age;
        EXPECT_LE(std::fabs(falling[0].drift), 6 * *c.fall / 40 + 1e-5) << c.age;
        // Dropped where the sleigh was at the drop time.
        EXPECT_NEAR(falling[0].dropped_at[0], float(drops[1] - f.start), 1e-4);
    }
}

TEST(LivingExtras, SmokeRisesGrowsAndFades) {
    const uint64_t seed = chimney_seed({7, 3}, 1);
    EXPECT_NE(seed, chimney_seed({7, 3}, 0));
    EXPECT_NE(seed, chimney_seed({3, 7}, 1));
    // The time at which the first particle is 0.075 of its way up: half faded in.
    const double t = 6 * (0.075 - double(unit_random(seed)) - std::floor(0.075 - double(unit_random(seed))));
    std::vector<SmokePuff> puffs;
    chimney_puffs({200, 300}, seed, t, 7, 0.8f, 20, puffs);
    ASSERT_FALSE(puffs.empty());
    EXPECT_LE(puffs.size(), 7u);
    const SmokePuff& young = puffs.front();
    EXPECT_NEAR(young.alpha, 0.8f * std::pow(0.925f, 1.5f) * 0.5f * 0.85f, 1e-3);
    EXPECT_NEAR(young.half, 20 * (0.5f * 0.075f + 0.2f), 1e-2);
    EXPECT_NEAR(young.centre.y, 300 - 1.5f * 20 * 0.075f, 1e-2);
    for (const SmokePuff& p : puffs) {
        // Every puff's age follows from its size; the rest from its age.
        const float k = (p.half / 20 - 0.2f) / 0.5f;
        ASSERT_TRUE(k >= 0 && k < 1) << k;
        const float fade = std::min(k / 0.15f, 1.0f);
        EXPECT_NEAR(p.alpha, 0.8f * std::pow(1 - k, 1.5f) * fade * fade * (3 - 2 * fade) * 0.85f, 1e-3);
        EXPECT_NEAR(p.centre.y, 300 - 30 * k, 1e-2);
        EXPECT_GT(p.alpha, 0.004f);
    }
    // Under full fog nothing shows; a phone draws four a chimney.
    std::vector<SmokePuff> none;
    chimney_puffs({0, 0}, seed, t, 7, 0, 20, none);
    EXPECT_TRUE(none.empty());
    std::vector<SmokePuff> four;
    chimney_puffs({0, 0}, seed, t, 4, 1, 20, four);
    EXPECT_LE(four.size(), 4u);
}

// The world drawing on the recording GPU at a pinned interface clock.
struct Drawn : ::testing::Test {
    ui::shell::HeadlessShell shell{{1280, 800}};
    bool was_fixed = false;
    uint64_t frames = 0;

    void SetUp() override {
        was_fixed = ui::clock::fixed::FIXED.exchange(true);
        frames = ui::clock::FRAMES.exchange(0);
        ui::living::LIVING.slot() = true;
        ui::map_anim::LEVEL.slot() = 1;
        ui::map_anim::LOST.slot() = 0;
        ui::display::DP = 0;
    }
    void TearDown() override {
        ui::clock::fixed::FIXED = was_fixed;
        ui::clock::FRAMES = frames;
        ui::living::LIVING.slot() = false;
        ui::holiday::ON.slot() = ui::holiday::MOD_RUNNING.slot() = false;
        ui::holiday::sleigh::SLEIGH.slot().reset();
        LOC_EXPLORED.slot() = {};
        ui::shell::set_active(nullptr);
    }
    static void at_time(double now) { ui::clock::FRAMES = uint64_t(std::llround(now * 60)); }
    // A view well inside the 64 x 48 fixture, from (12, 6) in map units.
    static Camera flat(float scale) {
        Camera c;
        c.scale = scale;
        c.second_layout = true;
        c.origin = {12 * scale, 6 * scale};
        c.area = c.viewport = {0, 0, 480, 240};
        return c;
    }
    ui::shell::RecordingGpu& draw(const rules::playthrough::Game& g, const Camera& c,
                                  ui::qm_art::QmArt* art = nullptr) {
        shell.recording().clear_records();
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            WorldDraw r;
            r.game = &g;
            r.art = art;
            r.camera = c;
            r.live = false;
            draw_world(r);
            shell.gpu().flush();
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        return shell.recording();
    }
    // Vertices of the birds' colour (at an alpha byte, or any).
    static size_t bird_vertices(const ui::shell::RecordingGpu& gpu, std::optional<uint8_t> alpha = std::nullopt) {
        size_t n = 0;
        for (const auto& m : gpu.meshes())
            for (const auto& v : m.vertices)
                if (v.color[0] == 31 && v.color[1] == 31 && v.color[2] == 36 && (!alpha || v.color[3] == *alpha)) ++n;
        return n;
    }
};

TEST_F(Drawn, BirdsAtHalfStrengthAtTwelvePixelsAndNoneAtEight) {
    const auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    auto open = g;
    open.fog.enabled = false;
    const Camera c12 = flat(12);
    const double t = first_flight(0);
    ASSERT_GE(t, 0);
    at_time(t + 3);
    const auto f = flight_at(ui::clock::now(), view_region(c12));
    ASSERT_TRUE(f);
    // Two strokes of four vertices a bird, alpha 0.425.
    EXPECT_EQ(bird_vertices(draw(open, c12), 108), 8 * f->flock);
    EXPECT_EQ(bird_vertices(draw(open, flat(8))), 0u);
    EXPECT_EQ(bird_vertices(draw(open, flat(16)), 217), 8 * flight_at(ui::clock::now(), view_region(flat(16)))->flock);
    // Not between flights, not under the fog, not with the living map or the animation off.
    at_time(f->start + 14.5);
    EXPECT_EQ(bird_vertices(draw(open, c12), 108), 0u);
    at_time(t + 3);
    auto dark = g;
    dark.fog = rules::fog::Fog::of_size(g.fog.w, g.fog.h, true);
    EXPECT_EQ(bird_vertices(draw(dark, c12), 108), 0u);
    ui::map_anim::LEVEL.slot() = 0;
    EXPECT_EQ(bird_vertices(draw(open, c12), 108), 0u);
    ui::map_anim::LEVEL.slot() = 1;
    ui::living::LIVING.slot() = false;
    EXPECT_EQ(bird_vertices(draw(open, c12), 108), 0u);
    // The holiday look with its package flies the sleigh instead, when it has pictures.
    ui::holiday::ON.slot() = ui::holiday::MOD_RUNNING.slot() = true;
    ui::holiday::sleigh::SLEIGH.slot() = std::optional<ui::holiday::Sleigh>();
    EXPECT_EQ(bird_vertices(draw(open, c12), 108), 0u) << "no pictures: nothing flies";
    ui::holiday::Sleigh sleigh;
    auto& rec = shell.recording();
    for (auto& frame : sleigh.frames) frame = {rec.create_texture(40, 20, {}, ui::shell::Filter::Nearest), 40, 20};
    sleigh.present = {rec.create_texture(8, 8, {}, ui::shell::Filter::Nearest), 8, 8};
    ui::holiday::sleigh::SLEIGH.slot() = std::optional<ui::holiday::Sleigh>(sleigh);
    const auto& gpu = draw(open, c12);
    EXPECT_EQ(bird_vertices(gpu), 0u);
    auto drawn = [&](ui::shell::TextureId id) {
        size_t n = 0;
        for (const auto& m : gpu.meshes()) n += m.texture == id ? 1 : 0;
        for (const auto& q : gpu.quads()) n += q.texture == id ? 1 : 0;
        return n;
    };
    size_t frames_drawn = 0;
    for (const auto& frame : sleigh.frames) frames_drawn += drawn(frame.id);
    EXPECT_EQ(frames_drawn, 1u) << "one frame of the four";
}

TEST_F(Drawn, SmokeRisesFromABuildingsChimneyOnlyWithItsLivingParts) {
    auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    g.fog.enabled = false;
    ui::qm_art::QmArt art(std::make_unique<morvek_test::map::SyntheticArt>());
    const Camera c = Camera::looking_in(g, {0, 0, 1280, 720}, 1, hero_display_pos(g));
    ASSERT_GT(c.scale, 8);
    auto smoke_quads = [&](const ui::shell::RecordingGpu& gpu) {
        size_t n = 0;
        for (const auto& m : gpu.meshes())
            if (!m.vertices.empty() && m.vertices[0].color[0] == 219 && m.vertices[0].color[2] == 224)
                n += m.indices.size() / 6;
        return n;
    };
    draw(g, c, &art);
    ASSERT_TRUE(art.atlas());
    EXPECT_EQ(smoke_quads(shell.recording()), 0u) << "the synthetic pictures have no chimneys";
    // Give the keep's picture two chimneys, as the atlas does for a known building picture.
    // The other buildings of the same picture move to one without chimneys.
    for (auto& l : g.world.locations)
        if (l.picture == decltype(l.picture){0, 0}) l.picture = {0, 1};
    auto& keep = g.world.locations.at(0);
    keep.picture = {0, 0};
    auto& atlas = const_cast<ui::qm_art::Atlas&>(*art.atlas());
    atlas.living[*ui::qm_art::key_index(1, 0, 0)] = ui::qm_art::Living{{{4, 2}, {12, 3}}, {}, std::nullopt};
    const size_t quads = smoke_quads(draw(g, c, &art));
    // Seven particles a chimney; at most one is clear (just born or gone).
    EXPECT_GE(quads, 2 * 6u);
    EXPECT_LE(quads, 2 * 7u);
    // The smoke's picture: the soft dot, sampled with nearest filtering.
    const auto& gpu = shell.recording();
    for (const auto& m : gpu.meshes())
        if (!m.vertices.empty() && m.vertices[0].color[0] == 219) {
            const auto* t = gpu.texture(m.texture);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->size, (ui::shell::Size{32, 32}));
            EXPECT_EQ(t->filter, ui::shell::Filter::Nearest);
        }
    // Zoomed out to 8 pixels a cell, or the living map off: none.
    Camera far = c;
    far.scale = 8;
    EXPECT_EQ(smoke_quads(draw(g, far, &art)), 0u);
    ui::living::LIVING.slot() = false;
    EXPECT_EQ(smoke_quads(draw(g, c, &art)), 0u);
}

}  // namespace
