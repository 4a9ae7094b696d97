// The fog of war and the weather in each view, on the recording backend: the
// flat and the plain tilted view draw them once each on the screen; the bent
// ground (the chase view) lays them once each into its ground picture, the
// one its sheet shows, in every mist look, and never on the screen too.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/kit/weather_days.hpp"
#include "support/ui/map/world_view/tilted_fog.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/map/render_cache/targets.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/kit/layers/weather/weather.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/fog_draw.hpp"

namespace {

using namespace ui::world_view;

class BentFog : public morvek_test::TiltedFog {
protected:
    void SetUp() override {
        TiltedFog::SetUp();
        game.fog.reveal(game.tile().first, game.tile().second, 6);
        // Noon of a day on which snow falls on the fixture's ground.
        const uint64_t day = morvek_test::first_snow_day(game.world.tiles());
        ASSERT_LT(day, 10000u);
        game.clock.minutes = double(day) * 1440 + 12 * 60;
        ui::weather::ON.slot() = true;
        ui::weather::SHOWN.slot().reset();
    }
    void TearDown() override {
        ui::weather::ON.slot() = false;
        ui::weather::SHOWN.slot().reset();
        ui::mist::MODE.slot() = ui::mist::MistMode::Off;
        ui::view_modes::FIRST_PERSON = false;
        TiltedFog::TearDown();
    }

    // The targets the fog and the weather were drawn into in one frame, and
    // the target the bent sheet shows (0 without one).
    struct Drawn {
        std::vector<ui::shell::RenderTargetId> fog, weather;
        // The scissor of each fog quad.
        std::vector<std::optional<ui::shell::IRect>> fog_clips;
        ui::shell::RenderTargetId sheet = 0;
        ui::shell::Size sheet_size;
        std::optional<ui::shell::Rect> fog_rect;
        std::optional<ui::shell::IRect> weather_clip;
        Camera camera;
    };
    // The weather's masks come with the terrain layer's tables: art with ground pictures.
    ui::qm_art::QmArt art{std::make_unique<morvek_test::map::SyntheticArt>()};
    Drawn frame() {
        Drawn d;
        d.camera = world_frame(
            [&](ui::shell::RecordingGpu& gpu) {
                const auto layer = ui::minimap::fog_layer_box(game.fog, game.unshown_cells());
                EXPECT_TRUE(layer);
                for (const auto& q : gpu.quads()) {
                    if (layer && q.texture == layer->texture.id) {
                        d.fog.push_back(q.target);
                        d.fog_clips.push_back(q.scissor);
                        d.fog_rect = q.rect;
                    }
                    if (q.material_name == "weather") {
                        d.weather.push_back(q.target);
                        d.weather_clip = q.scissor;
                    }
                }
                for (const auto& [size, target] : ui::render_cache::BENT_VIEW_TARGETS.slot())
                    for (const auto& m : gpu.meshes())
                        if (m.texture == target.texture) d.sheet = target.id, d.sheet_size = target.size;
            },
            &art);
        return d;
    }
};

TEST_F(BentFog, TheFogAndTheWeatherAreDrawnOnceOnTheGroundOfEveryView) {
    using ui::mist::MistMode;
    struct Case {
        const char* what;
        bool tilt, first;
        MistMode mist;
    };
    const Case cases[] = {
        {"flat", false, false, MistMode::Off},         {"tilted", true, false, MistMode::Off},
        {"bent", true, true, MistMode::Off},           {"bent flat mist", true, true, MistMode::Flat},
        {"bent clouds", true, true, MistMode::Clouds}, {"bent billows", true, true, MistMode::Billows},
    };
    for (const Case& c : cases) {
        ui::view_modes::TILT_VIEW = c.tilt;
        ui::view_modes::FIRST_PERSON = c.first;
        ui::mist::MODE.slot() = c.mist;
        const Drawn d = frame();
        ASSERT_EQ(d.camera.bent(), c.first) << c.what;
        const ui::shell::RenderTargetId on = c.first ? d.sheet : 0;
        if (c.first) {
            ASSERT_NE(d.sheet, 0u) << c.what << ": the sheet shows the ground picture";
        }
        if (!c.tilt && d.fog.size() > 1) {
            // Flat, the fog quad is cut where it shades: each piece on the
            // screen, and no pixel under two pieces.
            for (size_t i = 0; i < d.fog.size(); ++i) {
                EXPECT_EQ(d.fog[i], on) << c.what;
                ASSERT_TRUE(d.fog_clips[i]) << c.what;
                for (size_t j = 0; j < i; ++j) {
                    const ui::shell::IRect& a = *d.fog_clips[i];
                    const ui::shell::IRect& b = *d.fog_clips[j];
                    EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                        << c.what << ": pieces " << i << " and " << j << " overlap";
                }
            }
        } else {
            EXPECT_EQ(d.fog, std::vector<ui::shell::RenderTargetId>{on}) << c.what;
        }
        EXPECT_EQ(d.weather, std::vector<ui::shell::RenderTargetId>{on}) << c.what;
        if (!c.first || !d.fog_rect) continue;
        // The fog covers the whole map's box in the ground picture's space,
        // the unexplored land around the seen disc with it.
        Camera ground = d.camera;
        ground.origin = {d.camera.ground.x * d.camera.scale, d.camera.ground.y * d.camera.scale};
        ground.area = ground.viewport = {0, 0, d.camera.ground.w * d.camera.scale, d.camera.ground.h * d.camera.scale};
        const ui::shell::Rect box = map_box(game.world.tiles(), ground);
        EXPECT_NEAR(d.fog_rect->x, box.x, 1e-3f) << c.what;
        EXPECT_NEAR(d.fog_rect->y, box.y, 1e-3f) << c.what;
        EXPECT_NEAR(d.fog_rect->w, box.w, 1e-3f) << c.what;
        EXPECT_NEAR(d.fog_rect->h, box.h, 1e-3f) << c.what;
        // The weather keeps to the seen disc (and a margin) in the picture's
        // pixels, which are not its points.
        ASSERT_TRUE(d.weather_clip) << c.what;
        const float kx = float(d.sheet_size.w) / ground.area.w, ky = float(d.sheet_size.h) / ground.area.h;
        const auto& m = game.world.tiles();
        const auto [hx, hy] = game.tile();
        const auto lo = m.center(hx - 11, hy - 11), hi = m.center(hx + 11, hy + 11);
        const Vec2 a = ground.flat_at({lo.first, lo.second}), b = ground.flat_at({hi.first, hi.second});
        const ui::shell::IRect& k = *d.weather_clip;
        EXPECT_GT(k.w, 0) << c.what;
        EXPECT_GT(k.h, 0) << c.what;
        EXPECT_GE(float(k.x), a.x * kx) << c.what;
        EXPECT_GE(float(k.y), a.y * ky) << c.what;
        EXPECT_LE(float(k.x + k.w), b.x * kx) << c.what;
        EXPECT_LE(float(k.y + k.h), b.y * ky) << c.what;
    }
}

}  // namespace
