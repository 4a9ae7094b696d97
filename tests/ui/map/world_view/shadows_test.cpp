// The shadows' numbers without a window: the point lights' shadow lights,
// the sun's two casts, the whole-map shadow space and the quad that lays a
// target on the ground, and the keys that decide when the layer is baked
// again.
#include "ui/map/world_view/cast_shadows.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/game/rules/map_fixture.hpp"
#include "ui/map/world_view/shadow_caches.hpp"

namespace {

using namespace ui::world_view;

LightRecord record(uint64_t kind, uint64_t location, float sx, float sy, float radius, float strength) {
    LightRecord r;
    r.light = {kind, location, 0, 0, 1, strength};
    r.sx = sx, r.sy = sy, r.radius = radius;
    return r;
}

TEST(PointShadows, StrengthLengthAndWhoCastsFromWhichLight) {
    const LightRecord lamp = record(ui::lights::BUILDING, 3, 100, 100, 40, 1);
    const auto s = point_shadow(lamp, false, 0, 110, 100);
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->dx, 1);
    EXPECT_FLOAT_EQ(s->dy, 0);
    EXPECT_FLOAT_EQ(s->length, 1.15f);
    EXPECT_FLOAT_EQ(s->opacity, 0.703125f);
    const struct {
        float x, y;
        bool building;
        size_t index;
        bool shadow;
    } cases[] = {
        {100.0005f, 100, false, 0, false},                              // on the light
        {140, 100, false, 0, false},                                    // at the radius
        {100, 160, false, 0, false},                                    // beyond it
        {100, 139, false, 0, true},        {110, 100, true, 3, false},  // its own building's light
        {110, 100, true, 4, true},                                      // another building
    };
    for (const auto& c : cases)
        EXPECT_EQ(point_shadow(lamp, c.building, c.index, c.x, c.y).has_value(), c.shadow) << c.x << "," << c.y;
    // A carried light at the same place makes the building throw a shadow.
    EXPECT_TRUE(point_shadow(record(ui::lights::CARRIED, 3, 100, 100, 40, 1), true, 3, 110, 100));
    // The light function gathers every light in reach, in order.
    const auto lights = draw_shadows({lamp, record(ui::lights::CARRIED, 0, 120, 100, 40, 0.5f)})(false, 0, 110, 100);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_FLOAT_EQ(lights[1].dx, -1);
    EXPECT_FLOAT_EQ(lights[1].opacity, 0.703125f * 0.5f);
}

TEST(PointShadows, TheFirstLightsOfTheFrameByQuality) {
    ui::lights::Frame f;
    f.level = 1;
    f.lights.emplace();
    for (int i = 0; i < 10; ++i) f.lights->push_back({ui::lights::BUILDING, uint64_t(i), float(i), 2, 1.5f, 1});
    Camera c;
    c.scale = 20;
    c.origin = {10, 5};
    c.area = c.viewport = {0, 0, 800, 600};
    for (uint8_t q : {0, 1, 2}) {
        f.quality = q;
        const auto r = light_records(c, f);
        EXPECT_EQ(r.size(), size_t(8 - 4 * q)) << int(q);
    }
    f.quality = 0;
    const auto r = light_records(c, f);
    EXPECT_FLOAT_EQ(r[3].sx, 3 * 20 - 10);
    EXPECT_FLOAT_EQ(r[3].sy, 2 * 20 - 5);
    EXPECT_FLOAT_EQ(r[3].radius, 30);
    f.level = 0;
    EXPECT_TRUE(light_records(c, f).empty());
}

TEST(ShadowLayer, TheWholeMapSpaceAndItsGroundQuad) {
    const ShadowSpace s = whole_map_space(100, 100, true);
    EXPECT_FLOAT_EQ(s.size.x, 116);
    EXPECT_FLOAT_EQ(s.size.y, 84.75f);
    EXPECT_FLOAT_EQ(s.density, 8);
    EXPECT_EQ(s.pw, 928u);
    EXPECT_EQ(s.ph, 678u);
    EXPECT_FLOAT_EQ(s.origin.x, -8.5f);
    EXPECT_FLOAT_EQ(s.origin.y, -0.34375f - 8);
    // A big map keeps to 4096 pixels.
    const ShadowSpace big = whole_map_space(1000, 300, false);
    EXPECT_EQ(big.pw, 4096u);
    EXPECT_LE(big.ph, 4096u);
    // The quad's colour bytes; the weight caps at full.
    Camera c;
    c.scale = 32;
    c.area = c.viewport = {0, 0, 1280, 720};
    const auto m = s.mesh(c, 0.5f);
    ASSERT_EQ(m.vertices.size(), 4u);
    const auto& v = m.vertices[2].color;
    EXPECT_EQ((std::array<int, 4>{v[0], v[1], v[2], v[3]}), (std::array<int, 4>{122, 127, 158, 127}));
    EXPECT_EQ(s.mesh(c, 1.2f).vertices[0].color[3], 255);
    EXPECT_EQ(s.mesh(c, -1).vertices[0].color[3], 0);
    // Corners at the space's map corners; the texture's rows run with the map's y.
    EXPECT_FLOAT_EQ(m.vertices[0].position[0], -8.5f * 32);
    EXPECT_FLOAT_EQ(m.vertices[2].texcoord[0], 8 * 116.0f / 928);
    EXPECT_FLOAT_EQ(m.vertices[0].texcoord[1], 0);
    // The target camera puts the space's corner at its pixel (0, 0).
    const Camera t = space_camera(s, true);
    const Vec2 corner = t.flat_at({s.origin.x, s.origin.y});
    EXPECT_FLOAT_EQ(corner.x, 0);
    EXPECT_FLOAT_EQ(corner.y, 0);
}

TEST(ShadowLayer, KeysChangeWithWhatTheLayerShows) {
    // The weight is no part of a cast's key; the direction and length are.
    const Cast a{0.3f, -0.9f, 1.2f, 0.4f};
    Cast b = a;
    b.weight = 0.9f;
    EXPECT_EQ(shadow_key(7, a), shadow_key(7, b));
    b.dx = 0.31f;
    EXPECT_NE(shadow_key(7, a), shadow_key(7, b));
    EXPECT_NE(shadow_key(7, a), shadow_key(8, a));
    // The sun's cast first, the moon's second; none without casts.
    ui::daylight::Casts casts;
    casts.sun_dir = {0.6f, -0.8f}, casts.sun_len = 1.19f, casts.sun_k = 0.5f;
    casts.moon_dir = {-1, 0}, casts.moon_len = 2, casts.moon_k = 0.2f;
    const auto sc = sun_casts(casts);
    EXPECT_EQ(sc[0], (Cast{0.6f, -0.8f, 1.19f, 0.5f}));
    EXPECT_EQ(sc[1], (Cast{-1, 0, 2, 0.2f}));
    EXPECT_EQ(sun_casts(std::nullopt)[0].weight, 0);

    auto g = morvek_test::map::map_game(morvek_test::map::square_map(40, 30));
    const ShadowSpace space = whole_map_space(40, 30, true);
    ui::view_modes::TILT_VIEW = false;
    Camera flat = Camera::looking_in(g, {0, 0, 1280, 720}, 1, {10, 10});
    ASSERT_TRUE(flat.flat());
    const uint64_t k = layer_key(g, flat, space);
    Camera moved = flat;
    moved.origin.x += 300;
    moved.scale *= 1.5f;
    EXPECT_EQ(layer_key(g, moved, space), k) << "a flat move does not rebake";
    EXPECT_FALSE(bake_lean(flat).leaned());
    // A tilted camera: pitch and yaw to the nearest 2 degrees.
    ui::view_modes::TILT_VIEW = true;
    ui::view_modes::VIEW_PITCH = 55;
    ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = 0;
    Camera tilted = Camera::looking_in(g, {0, 0, 1280, 720}, 1, {10, 10});
    ui::view_modes::TILT_VIEW = false;
    ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = ui::view_modes::VIEW_PITCH = std::nanf("");
    ASSERT_FALSE(tilted.flat());
    ASSERT_FALSE(tilted.bent());
    tilted.view->pitch = 56, tilted.view->yaw = 10;
    const uint64_t t = layer_key(g, tilted, space);
    EXPECT_NE(t, k);
    Camera turned = tilted;
    turned.view->pitch = 56.9f, turned.view->yaw = 9.2f;
    EXPECT_EQ(layer_key(g, turned, space), t);
    EXPECT_EQ(bake_lean(turned).pitch, 56);
    EXPECT_EQ(bake_lean(turned).yaw, 10);
    EXPECT_TRUE(bake_lean(turned).leaned());
    turned.view->pitch = 57.1f;
    EXPECT_NE(layer_key(g, turned, space), t);
    // A building that changes its picture casts another shadow.
    auto other = g;
    other.world.locations[1].picture[1] += 1;
    EXPECT_NE(layer_key(other, flat, space), k);
    EXPECT_NE(layer_key(g, flat, whole_map_space(41, 30, true)), k);
}

TEST(ShadowLayer, TheFigureRegionIsTheViewWithEightCellsAround) {
    const ShadowSpace whole = whole_map_space(100, 100, true);
    Camera c;
    c.scale = 32;
    c.second_layout = true;
    c.origin = {640, 320};
    c.area = c.viewport = {0, 0, 1280, 640};
    const auto r = figure_region(c, whole, 100, 100);
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(r->origin.x, 20 - 8);
    EXPECT_FLOAT_EQ(r->origin.y, 10 - 8);
    EXPECT_FLOAT_EQ(r->size.x, 40 + 16);
    EXPECT_FLOAT_EQ(r->size.y, 20 + 16);
    EXPECT_EQ(r->pw, uint32_t(std::ceil(56 * whole.density)));
    // At the map's corner the region is cut to the space.
    c.origin = {-320, -160};
    const auto corner = figure_region(c, whole, 100, 100);
    ASSERT_TRUE(corner);
    EXPECT_FLOAT_EQ(corner->origin.x, whole.origin.x);
    // Wholly off the map: none.
    c.origin = {100000, 100000};
    EXPECT_FALSE(figure_region(c, whole, 100, 100));
}

}  // namespace
