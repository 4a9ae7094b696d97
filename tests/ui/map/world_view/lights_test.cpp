// The night's lights on the fixture map, as a frame gathers them: which
// buildings light up (inhabited and explored), where the carried lights sit,
// which lights the view keeps, the pools the buildings cast and the glow
// picture.
#include "ui/map/world_view/lights.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/game/rules/map_fixture.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/standing.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"

namespace {

using namespace ui::world_view;
using rules::world::LocationKind;

Camera flat_camera() {
    Camera c;
    c.scale = 32;
    c.second_layout = true;
    c.area = c.viewport = {0, 0, 1280, 720};
    return c;
}

struct Lights : ::testing::Test {
    rules::playthrough::Game g = morvek_test::map::map_game(morvek_test::map::square_map(32, 24));
    void SetUp() override {
        g.fog.enabled = false;
        LOC_EXPLORED.slot() = {};
        // The hero starts inside the keep, hidden: he steps out.
        const auto out = g.world.tiles().center(12, 5);
        g.pos = {out.first, out.second};
        g.location.reset();
    }
    void TearDown() override {
        LOC_EXPLORED.slot() = {};
        ui::minimap::SHOWN_FOG.slot() = {};
    }
    std::vector<PointLight> of_kind(uint64_t kind, const Camera& c = flat_camera()) {
        std::vector<PointLight> out;
        for (const PointLight& l : point_lights(g, nullptr, c, 0.8f))
            if (l.kind == kind) out.push_back(l);
        return out;
    }
    const PointLight* building(size_t index, const Camera& c = flat_camera()) {
        static std::vector<PointLight> kept;
        kept = of_kind(ui::lights::BUILDING, c);
        for (const PointLight& l : kept)
            if (l.location == index) return &l;
        return nullptr;
    }
};

TEST_F(Lights, InhabitedBuildingsLightUpWithTheirFootprintsRadius) {
    const auto& locs = g.world.locations;
    ASSERT_GE(locs.size(), 2u);
    ASSERT_EQ(locs[0].kind, LocationKind::Castle);
    ASSERT_EQ(locs[1].kind, LocationKind::Village);
    // Without art the radius is the width in cells; the point is the footprint's middle.
    const PointLight* keep = building(0);
    ASSERT_TRUE(keep);
    EXPECT_EQ(keep->radius, 3);
    EXPECT_EQ(keep->strength, 0.8f);
    float x = 0, y = 0;
    const auto cells = footprint(locs[0]);
    ASSERT_EQ(cells.size(), 9u);  // 3 wide and 2 high: one row more
    for (const auto& [cx, cy] : cells) {
        const auto p = g.world.tiles().center(cx, cy);
        x += p.first, y += p.second;
    }
    EXPECT_FLOAT_EQ(keep->x, x / 9);
    EXPECT_FLOAT_EQ(keep->y, y / 9);
    const PointLight* hamlet = building(1);
    ASSERT_TRUE(hamlet);
    EXPECT_EQ(hamlet->radius, 1);

    // A castle with nobody in it stays dark; one stationed unit lights it.
    auto& castle = g.world.locations[0];
    castle.garrison.clear();
    castle.stationed.clear();
    ASSERT_FALSE(g.occupied_locations()[0]);
    EXPECT_FALSE(building(0));
    castle.stationed.push_back({g.squad.front()});
    EXPECT_TRUE(building(0));
    // Villages are always lived in.
    EXPECT_TRUE(inhabited(locs[1], false));
    EXPECT_FALSE(inhabited(castle, false) && castle.stationed.empty());

    // Unexplored around its footprint: dark, though in view.
    g.fog = rules::fog::Fog::of_size(g.fog.w, g.fog.h, true);
    LOC_EXPLORED.slot() = {};
    EXPECT_FALSE(building(1));
    const auto [ax, ay] = std::pair{locs[1].anchor[0], locs[1].anchor[1]};
    g.fog.reveal(ax + 2, ay, 0);
    EXPECT_TRUE(building(1)) << "an explored cell two away counts";
}

TEST_F(Lights, TheViewKeepsOnlyLightsStrictlyInsideItsGrownEdge) {
    const PointLight* hamlet = building(1);
    ASSERT_TRUE(hamlet);
    const Camera c = flat_camera();
    const Vec2 at = c.screen_at({hamlet->x, hamlet->y});
    // The viewport's left edge 32 px (radius 1 x scale) right of the light: on the edge.
    Camera edge = c;
    edge.viewport.x = at.x + 32;
    EXPECT_FALSE(building(1, edge));
    edge.viewport.x = at.x + 31.5f;
    EXPECT_TRUE(building(1, edge));
}

TEST_F(Lights, CarriedLightsSitAboveTheFiguresAndTheHeroSometimesCarriesNone) {
    // A figure standing still: straight above, raised by (0.866 k + g) / scale.
    const MapPoint p = carried_point({5, 7}, {0, 0}, 32, 32);
    const float gh = 0.6f * 32, k = 0.4f * gh;
    EXPECT_FLOAT_EQ(p[0], 5);
    EXPECT_FLOAT_EQ(p[1], 7 - (0.8660254f * k + gh) / 32);
    // Walking right: in front by k / 2.
    const MapPoint r = carried_point({5, 7}, {10, 0}, 32, 32);
    EXPECT_FLOAT_EQ(r[0], 5 + k * 0.5f / 32);
    const size_t with_hero = of_kind(ui::lights::CARRIED).size();
    ASSERT_GE(with_hero, 1u);
    // Aboard his ship or seen through his eyes, the hero carries no light.
    g.ship = rules::ships::Ship{{0, 0}, true};
    EXPECT_EQ(of_kind(ui::lights::CARRIED).size(), with_hero - 1);
    g.ship.reset();
    ui::view_modes::TILT_VIEW = true;
    ui::view_modes::FIRST_PERSON = true;
    ui::view_modes::EYES = true;
    const bool eyes = ui::view_modes::eyes_view();
    Camera c = flat_camera();
    const size_t in_eyes = of_kind(ui::lights::CARRIED, c).size();
    ui::view_modes::TILT_VIEW = ui::view_modes::FIRST_PERSON = ui::view_modes::EYES = false;
    ASSERT_TRUE(eyes);
    EXPECT_EQ(in_eyes, with_hero - 1);
}

// Over bent ground a carried glow is cut where the standing pictures are:
// past the bend's horizon, whichever way the view is turned.
TEST_F(Lights, CarriedGlowsEndAtTheHorizonTheFiguresEndAt) {
    ui::view_modes::TILT_VIEW = ui::view_modes::FIRST_PERSON = true;
    const Camera base = Camera::looking_in(g, map_area(), 1, hero_display_pos(g));
    ui::view_modes::TILT_VIEW = ui::view_modes::FIRST_PERSON = false;
    ASSERT_TRUE(base.bent());
    for (const bool globe : {false, true})
        for (const float yaw : {0.0f, 60.0f, 90.0f, 200.0f}) {
            Camera c = base;
            c.view->bend->globe = globe;
            c.view->bend->yaw = yaw;
            ui::view25::Bend& b = *c.view->bend;
            b.horizon = 6;
            b.angle = 0;
            if (globe) b.eye = ui::shell::Vec3{b.centre.x, 3, b.centre.y};
            size_t cut = 0;
            for (int y = -40; y < 64; ++y)
                for (int x = -40; x < 72; ++x) {
                    const Vec2 foot{x * c.scale - c.origin.x + c.area.x, y * c.scale - c.origin.y + c.area.y};
                    if (!past_horizon(c, foot)) continue;
                    ++cut;
                    EXPECT_FALSE(light_screen(c, float(x), float(y)))
                        << "globe " << globe << " yaw " << yaw << " at " << x << "," << y;
                }
            EXPECT_GT(cut, 0u) << "globe " << globe << " yaw " << yaw;
        }
}

TEST_F(Lights, PoolsDrawOnlyWhereTheFogLetsThemShow) {
    ui::shell::HeadlessShell shell({1280, 800});
    // One light on a cell whose shown fog is 0.995 dark, one on a clear cell.
    g.fog = rules::fog::Fog::of_size(g.fog.w, g.fog.h, true);
    auto& t = ui::minimap::SHOWN_FOG.slot().tracker;
    t.width = g.fog.w, t.height = g.fog.h;
    t.values.assign(size_t(t.width) * size_t(t.height), 0);
    const auto a = g.world.tiles().center(3, 4), b = g.world.tiles().center(10, 4);
    t.values[size_t(4) * size_t(t.width) + 3] = 255 * 0.995f;
    EXPECT_NEAR(cell_visibility(g, 3, 4), 0.005f, 1e-5);
    EXPECT_EQ(cell_visibility(g, 10, 4), 1);
    EXPECT_EQ(cell_visibility(g, -1, 4), 0);
    const std::vector<PointLight> list{{ui::lights::BUILDING, 0, a.first, a.second, 2, 1},
                                       {ui::lights::BUILDING, 1, b.first, b.second, 2, 0.5f},
                                       {ui::lights::CARRIED, 0, b.first, b.second, 1.6f, 1},
                                       {ui::lights::BUILDING, 2, -3, -3, 2, 1}};
    const Camera c = flat_camera();
    std::optional<ui::chrome::Texture> glow;
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        GLOW_TEX.slot().reset();
        glow = glow_texture();
        light_pools(list, g, c);
        shell.recording().flush();
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    ASSERT_TRUE(glow);
    std::vector<ui::shell::RecordedQuad> pools;
    for (const auto& q : shell.recording().quads())
        if (q.texture == glow->id) pools.push_back(q);
    ASSERT_EQ(pools.size(), 1u);
    const Vec2 at = c.flat_at({b.first, b.second});
    EXPECT_FLOAT_EQ(pools[0].rect.x, at.x - 64);
    EXPECT_FLOAT_EQ(pools[0].rect.w, 128);
    EXPECT_FLOAT_EQ(pools[0].color.a, 0.35f);
    EXPECT_FLOAT_EQ(pools[0].color.g, 0.72f);
    GLOW_TEX.slot().reset();
}

TEST(Glow, TheGlowPictureAndItsAlphas) {
    const auto t = glow_texels();
    ASSERT_EQ(t.size(), 64u * 64 * 4);
    auto alpha = [&](int row, int col) { return t[size_t(4 * (row * 64 + col) + 3)]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_GT(alpha(31, 31), 240);
    EXPECT_EQ(alpha(31, 0), 0);
    EXPECT_EQ(t[0], 255);
    // Halfway out: (1 - r)^2 with r = 0.5.
    const float u = (31 + 0.5f) / 32 - 1, v = (47 + 0.5f) / 32 - 1, r = std::sqrt(u * u + v * v);
    EXPECT_EQ(alpha(31, 47), uint8_t(255 * (1 - r) * (1 - r)));
    EXPECT_FLOAT_EQ(pool_alpha(1, 0.5f), 0.35f);
    EXPECT_FLOAT_EQ(pool_alpha(3, 1), 1);
    // With the animation off the glow holds at 0.432 of the light's strength.
    EXPECT_FLOAT_EQ(glow_alpha(1, 1, 12.3, 4, 0), (0.5f * 0.08f + 0.92f) * 0.45f);
    EXPECT_NEAR(glow_alpha(1, 1, 0, 0, 0), 0.432f, 1e-6);
}

}  // namespace
