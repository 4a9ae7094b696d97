// The world map through the App's frame on the recording backend, with the
// player's settings: the cloud shadows on maps of either layout, the
// weather only with art (its masks are the terrain layer's), the standing
// pictures' size from "map_sprite_size", the painted ground shadows of
// buildings that stand as depth cards, and the fog past an extended edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "support/env.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/restored.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/kit/weather_days.hpp"
#include "support/ui/map/world_view/fresh_gpu.hpp"
#include "ui/app/app.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/layers/qm_art/atlas.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/reports/photo/photo.hpp"
#include "ui/kit/layers/view25/screen.hpp"
#include "ui/kit/layers/weather/weather.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/keys.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/map/world_view/pick.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using ui::App;
using ui::shell::HeadlessShell;

// The App on the world map with this game and art, on a fresh GPU.
App map_app(rules::playthrough::Game game, std::shared_ptr<ui::qm_art::QmArt> art) {
    morvek_test::forget_gpu_pictures();
    App app = ui::test::quiet_app();
    // The settings an earlier App of the run wrote stay in the saves folder.
    app.audio.settings = ui::settings::Settings{};
    app.audio.settings.record_game = false;
    app.set_game(std::move(game));
    app.art = std::move(art);
    app.screen = ui::Screen{ui::screen::WorldMap{}};
    return app;
}

// Runs the App's frames; `first` runs inside the first before the App's
// frame (where the GPU is current), `last` reads the recording of the last one.
void map_frames(HeadlessShell& shell, App& app, int n, const std::function<void()>& last,
                const std::function<void()>& first = {}) {
    auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
        for (int i = 0; i < n; ++i) {
            if (i == 0 && first) first();
            shell.recording().clear_records();
            app.frame();
            shell.recording().flush();
            if (i + 1 == n) last();
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
    // The later Apps of the run start from the default settings again.
    app.audio.settings = ui::settings::Settings{};
    app.audio.save_now();
}

size_t quads_of(const ui::shell::RecordingGpu& gpu, const char* material) {
    return size_t(std::count_if(gpu.quads().begin(), gpu.quads().end(),
                                [&](const ui::shell::RecordedQuad& q) { return q.material_name == material; }));
}

// The fixture map at noon of a day on which snow falls on it.
rules::playthrough::Game snowy_fixture() {
    auto g = morvek_test::map::map_game(morvek_test::map::square_map(32, 24));
    const uint64_t day = morvek_test::first_snow_day(g.world.tiles());
    EXPECT_LT(day, 10000u);
    g.clock.minutes = double(day) * 1440 + 12 * 60;
    g.fog.enabled = false;
    return g;
}

TEST(WorldMapFrame, CloudShadowsOnEitherLayoutAndTheWeatherWithItsArt) {
    struct Case {
        const char* what;
        bool square, art;
        bool clouds, weather;
    };
    const Case cases[] = {
        {"square map with art", true, true, true, true},
        {"square map without art", true, false, true, false},
        {"hexagonal demo with art", false, true, true, false},
    };
    for (const Case& c : cases) {
        HeadlessShell shell{{1280, 800}};
        rules::playthrough::Game g = c.square ? snowy_fixture() : morvek_test::map::demo_game();
        App app = map_app(
            std::move(g),
            c.art ? std::make_shared<ui::qm_art::QmArt>(std::make_unique<morvek_test::map::SyntheticArt>()) : nullptr);
        app.audio.settings.map_cloud_shadows = true;
        app.audio.settings.map_weather = true;
        size_t clouds = 0, weather = 0;
        std::optional<float> rows;
        map_frames(shell, app, 2, [&] {
            clouds = quads_of(shell.recording(), "cloud shadows");
            weather = quads_of(shell.recording(), "weather");
            for (const auto& q : shell.recording().quads())
                if (q.material_name == "cloud shadows")
                    if (const auto v = shell.recording().uniform_when(q.material, "RowHeight", q.uniforms_set))
                        if (const float* f = std::get_if<float>(&*v)) rows = *f;
        });
        // The shadows' rows are the map's: the square layout's 0.6875, the hexagons' own.
        if (c.clouds) {
            EXPECT_EQ(rows, c.square ? rules::map::SQUARE_PITCH : rules::map::HEX_PITCH) << c.what;
        }
        EXPECT_EQ(clouds > 0, c.clouds) << c.what << ": " << clouds;
        EXPECT_EQ(weather > 0, c.weather) << c.what << ": " << weather;
    }
    ui::weather::ON.slot() = false;
    ui::weather::SHOWN.slot().reset();
}

// The rows the weather and the cloud shadows map the screen to the ground
// with: in the tilted view exactly the camera's ground homography, whose
// corners land where the camera picks; over the chase view's bent ground the
// ground picture's flat scale and offset (weather only: no cloud shadows
// over bent ground); in photo mode tilted up until the sky shows at the top,
// none of either, since no homography can be made.
TEST(WorldMapFrame, TheWeatherAndCloudShadowsMapTheScreenThroughTheGroundHomography) {
    using Rows = std::array<float, 9>;
    struct Drawn {
        std::optional<Rows> weather, clouds;
        std::optional<ui::world_view::Camera> camera;
    };
    const auto rows_of = [](const ui::shell::RecordingGpu& gpu, const ui::shell::RecordedQuad& q) {
        Rows r{};
        for (size_t i = 0; i < 3; ++i) {
            const auto v = gpu.uniform_when(q.material, "HomRow" + std::to_string(i), q.uniforms_set);
            const auto* row = v ? std::get_if<ui::shell::Vec3>(&*v) : nullptr;
            if (!row) return std::optional<Rows>();
            r[3 * i] = row->x, r[3 * i + 1] = row->y, r[3 * i + 2] = row->z;
        }
        return std::optional<Rows>(r);
    };
    const auto drawn_in = [&](const std::function<void(App&)>& set, ui::shell::FrameScript script, int frames) {
        HeadlessShell shell{{1280, 800}};
        App app = map_app(snowy_fixture(),
                          std::make_shared<ui::qm_art::QmArt>(std::make_unique<morvek_test::map::SyntheticArt>()));
        app.audio.settings.map_cloud_shadows = true;
        app.audio.settings.map_weather = true;
        set(app);
        shell.set_script(std::move(script));
        Drawn d;
        map_frames(shell, app, frames, [&] {
            for (const auto& q : shell.recording().quads()) {
                if (q.material_name == "weather" && !d.weather) d.weather = rows_of(shell.recording(), q);
                if (q.material_name == "cloud shadows" && !d.clouds) d.clouds = rows_of(shell.recording(), q);
            }
            d.camera = ui::world_view::Camera::looking_in(*app.game, ui::world_view::map_area(), app.map_view.zoom,
                                                          ui::world_view::camera_centre(*app.game, app.map_view));
        });
        ui::photo::MODE.slot() = {};
        return d;
    };

    const Drawn tilted = drawn_in([](App& a) { a.audio.settings.map_tilt = true; }, {}, 2);
    ASSERT_TRUE(tilted.camera && tilted.camera->view && !tilted.camera->bent());
    const ui::view25::TiltCamera& t = *tilted.camera->view;
    const ui::shell::Rect area = tilted.camera->area;
    const auto hom = ui::view25::ground_homography(t, area);
    ASSERT_TRUE(hom);
    ASSERT_TRUE(tilted.weather && tilted.clouds) << "both drawn in the tilted view";
    EXPECT_EQ(*tilted.weather, *hom);
    EXPECT_EQ(*tilted.clouds, *hom);
    const Rows& h = *tilted.weather;
    for (const auto& [u, v] : {std::pair{area.x, area.y}, std::pair{area.x + area.w, area.y + area.h}}) {
        const auto ground = t.pick(area, u, v);
        ASSERT_TRUE(ground);
        const float w = h[6] * u + h[7] * v + h[8];
        EXPECT_NEAR((h[0] * u + h[1] * v + h[2]) / w, ground->x, 1e-3f) << u << ", " << v;
        EXPECT_NEAR((h[3] * u + h[4] * v + h[5]) / w, ground->y, 1e-3f) << u << ", " << v;
    }

    const Drawn chase =
        drawn_in([](App& a) { a.audio.settings.map_tilt = a.audio.settings.map_first_person = true; }, {}, 2);
    ASSERT_TRUE(chase.camera && chase.camera->bent());
    ASSERT_TRUE(chase.weather) << "weather falls on the bent ground";
    const float s = chase.camera->scale;
    EXPECT_EQ(*chase.weather, (Rows{1 / s, 0, chase.camera->ground.x, 0, 1 / s, chase.camera->ground.y, 0, 0, 1}));
    EXPECT_FALSE(chase.clouds);

    // Photo mode (P), then Page Up held until the pitch stands at its floor of 8 degrees.
    ui::shell::FrameScript up;
    up.mouse_move(0, 640, 300)
        .key(2, ui::shell::Key::P)
        .key_down(4, ui::shell::Key::PageUp)
        .key_up(110, ui::shell::Key::PageUp);
    const Drawn low = drawn_in([](App& a) { a.audio.settings.map_tilt = true; }, std::move(up), 112);
    ASSERT_TRUE(low.camera && low.camera->view);
    EXPECT_FLOAT_EQ(low.camera->view->pitch, 8);
    EXPECT_FALSE(ui::view25::ground_homography(*low.camera->view, low.camera->area)) << "the sky shows at the top";
    EXPECT_FALSE(low.weather);
    EXPECT_FALSE(low.clouds);
    ui::weather::ON.slot() = false;
    ui::weather::SHOWN.slot().reset();
}

// The view as the Options rows set it: the eyes view bends the ground by
// the horizon row (up like a bowl, down to a horizon ahead, or round the
// eye as a globe), laid as the bent sheet under a sky, blue at the top and
// pale from the horizon down; the flat and plain tilted views clear to the
// plain background instead.
TEST(WorldMapFrame, TheEyesViewBendsTheGroundByTheHorizonRowUnderASky) {
    struct Case {
        const char* what;
        bool tilt, eyes, horizon, globe;
        int bend;  // 0 none, 1 up, -1 down
    };
    const Case cases[] = {
        {"flat", false, false, false, false, 0},      {"tilted", true, false, false, false, 0},
        {"eyes, up", true, true, false, false, 1},    {"eyes, horizon", true, true, true, false, -1},
        {"eyes, globe", true, true, false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessShell shell{{1280, 800}};
        App app = map_app(morvek_test::map::demo_game(), nullptr);
        auto& s = app.audio.settings;
        s.map_tilt = c.tilt;
        s.map_first_person = s.map_eyes = c.eyes;
        s.map_horizon = c.horizon;
        s.map_globe = c.globe;
        const auto eye = app.game->pos;
        size_t sheets = 0, skies = 0, plain = 0;
        float low = 0, high = 0, low_behind = 0;
        map_frames(shell, app, 2, [&] {
            const auto& rec = shell.recording();
            for (const auto& m : rec.meshes()) {
                if (m.vertices.size() == 585 && m.indices.size() == 3072) {
                    ++sheets;
                    for (const auto& v : m.vertices) {
                        low = std::min(low, v.position[1]), high = std::max(high, v.position[1]);
                        // Ground behind the eye (yaw 0 looks north, to lower rows).
                        if (v.position[2] > eye[1] + 4) low_behind = std::min(low_behind, v.position[1]);
                    }
                }
                const uint8_t* top = m.vertices.empty() ? nullptr : m.vertices[0].color;
                if (m.vertices.size() == 6 && top && top[0] == 76 && top[1] == 140 && top[2] == 204 &&
                    m.vertices[2].color[0] == 204 && m.vertices[2].color[1] == 226 && m.vertices[2].color[2] == 242)
                    ++skies;
            }
            for (const auto& [target, colour] : rec.clears())
                // On the screen: the bent ground's own picture starts from it too.
                plain += target == 0 && colour == ui::shell::Color{0.06f, 0.08f, 0.11f, 1};
        });
        EXPECT_EQ(sheets, c.bend ? 16u : 0u);
        EXPECT_EQ(skies, c.bend ? 1u : 0u);
        EXPECT_EQ(plain, c.bend ? 0u : 1u) << "the plain background fills the whole screen";
        if (c.bend > 0) {
            EXPECT_GT(high, 0.5f) << "far ground rises";
            EXPECT_GE(low, 0);
        }
        if (c.bend < 0) {
            EXPECT_LT(low, -1e-4f) << "far ground falls";
            EXPECT_LE(high, 0);
        }
        // A globe bends round the eye on every side; the cylinder leaves the ground behind it flat.
        if (c.horizon) {
            EXPECT_EQ(low_behind, 0);
        }
        if (c.globe) {
            EXPECT_LT(low_behind, -0.01f);
        }
    }
}

// The weather and the cloud shadows are cut to the map's part of the screen
// by a scissor in the target's pixels: at density 2 it spans twice the
// pixels it spans at density 1, so the map is covered whole (a scissor left
// in points covered only its top-left quarter).
TEST(WorldMapFrame, TheWeatherAndCloudShadowsCoverTheMapAtADensityOfTwo) {
    struct Cut {
        std::optional<ui::shell::IRect> weather, clouds;
    };
    auto cut_at = [](float density) {
        HeadlessShell shell{{1280, 800}, density};
        App app = map_app(snowy_fixture(),
                          std::make_shared<ui::qm_art::QmArt>(std::make_unique<morvek_test::map::SyntheticArt>()));
        app.audio.settings.map_cloud_shadows = true;
        app.audio.settings.map_weather = true;
        Cut cut;
        map_frames(shell, app, 2, [&] {
            // The weather draws in pieces: its cut is the box round their scissors.
            std::optional<ui::shell::IRect> weather;
            for (const auto& q : shell.recording().quads()) {
                if (q.material_name == "weather" && q.scissor) {
                    const ui::shell::IRect& r = *q.scissor;
                    if (!weather) weather = r;
                    const int32_t x1 = std::max(weather->x + weather->w, r.x + r.w),
                                  y1 = std::max(weather->y + weather->h, r.y + r.h);
                    weather->x = std::min(weather->x, r.x), weather->y = std::min(weather->y, r.y);
                    weather->w = x1 - weather->x, weather->h = y1 - weather->y;
                }
                if (q.material_name == "cloud shadows" && !cut.clouds) cut.clouds = q.scissor;
            }
            if (!cut.weather) cut.weather = weather;
        });
        return cut;
    };
    const Cut one = cut_at(1), two = cut_at(2);
    ui::weather::ON.slot() = false;
    ui::weather::SHOWN.slot().reset();
    ui::shell::set_active(nullptr);
    const std::pair<const char*, std::pair<std::optional<ui::shell::IRect>, std::optional<ui::shell::IRect>>> kinds[] =
        {{"weather", {one.weather, two.weather}}, {"cloud shadows", {one.clouds, two.clouds}}};
    for (const auto& [what, pair] : kinds) {
        const auto& [a, b] = pair;
        ASSERT_TRUE(a && b) << what << " drawn under a scissor at both densities";
        // Whole pixels of the same rectangle: a low edge doubled floors to 2x or 2x + 1, a high edge ceils to 2x - 1 or
        // 2x.
        EXPECT_GE(b->x, 2 * a->x) << what;
        EXPECT_LE(b->x, 2 * a->x + 1) << what;
        EXPECT_GE(b->y, 2 * a->y) << what;
        EXPECT_LE(b->y, 2 * a->y + 1) << what;
        EXPECT_GE(b->x + b->w, 2 * (a->x + a->w) - 1) << what;
        EXPECT_LE(b->x + b->w, 2 * (a->x + a->w)) << what;
        EXPECT_GE(b->y + b->h, 2 * (a->y + a->h) - 1) << what;
        EXPECT_LE(b->y + b->h, 2 * (a->y + a->h)) << what;
    }
}

// The ground's water runs on the map's animation clock: with map animation
// off the terrain's clock stands still frame after frame, while the
// interface's clock runs on; with it on, the ground's clock moves.
// At a map resolution of 3/4 the map is drawn into a smaller picture, and
// the ground cache is filled under the camera snapped to whole pixels of
// that picture: while the view glides to the hero, each fill's origin (the
// whole picture's, then the strips' the scroll uncovers), in its pixels, is
// whole, and the composite makes up the rest, less than half a pixel
// (snapped to whole points alone, a fill lay a quarter or half pixel off
// the cache's key).
TEST(WorldMapFrame, TheGroundCacheFillsOnWholePixelsOfTheSmallerMapPicture) {
    HeadlessShell shell{{1280, 800}};
    // The hero and his keep in the middle of a large map, so the view stays off its edges.
    qm::qmm::Scenario map = morvek_test::map::square_map(96, 64);
    map.header.hero_classes[1].start_x = map.buildings[0].x = 47;
    map.header.hero_classes[1].start_y = map.buildings[0].y = 31;
    auto g = morvek_test::map::map_game(map);
    g.fog.enabled = false;
    App app =
        map_app(std::move(g), std::make_shared<ui::qm_art::QmArt>(std::make_unique<morvek_test::map::SyntheticArt>()));
    app.audio.settings.map_render_scale = 0.75f;
    const float dpi = 0.75f, pitch = ui::world_view::row_pitch(true);
    std::vector<std::pair<float, float>> fills;  // the fills' origins in the picture's pixels
    std::vector<ui::shell::Vec2> shifts;         // the composites' shifts
    auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
        for (int i = 0; i < 4; ++i) {
            shell.recording().clear_records();
            app.frame();
            shell.recording().flush();
            const auto& rec = shell.recording();
            std::vector<ui::shell::RenderTargetId> composited;
            for (const auto& q : rec.quads()) {
                if (q.material_name != "terrain cache copy") continue;
                composited.push_back(q.target);
                if (const auto v = rec.uniform_when(q.material, "Shift", q.uniforms_set))
                    if (const auto* sh = std::get_if<ui::shell::Vec2>(&*v)) shifts.push_back(*sh);
            }
            // A frame that draws the ground live (no cache yet) composites nothing.
            for (const auto& q : rec.quads()) {
                if (composited.empty() || q.material_name.rfind("terrain variant", 0) != 0 || q.target == 0 ||
                    std::find(composited.begin(), composited.end(), q.target) != composited.end())
                    continue;
                const auto view = rec.uniform_when(q.material, "View", q.uniforms_set);
                const auto px = rec.uniform_when(q.material, "PathPx", q.uniforms_set);
                if (!view || !px) continue;
                const ui::shell::Vec4 v = std::get<ui::shell::Vec4>(*view);
                const float scale = std::get<float>(*px);
                fills.push_back({v.x * scale * dpi, v.y * pitch * scale * dpi});
            }
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
    app.audio.settings = ui::settings::Settings{};
    app.audio.save_now();
    ASSERT_FALSE(fills.empty()) << "the ground cache is filled";
    ASSERT_FALSE(shifts.empty()) << "and composited";
    for (const auto& [x, y] : fills) {
        EXPECT_GT(x, 1) << "the view off the map's edge";
        EXPECT_GT(y, 1);
        EXPECT_NEAR(x, std::round(x), 0.01) << "whole pixels across";
        EXPECT_NEAR(y, std::round(y), 0.01) << "and down";
    }
    for (const auto& sh : shifts) EXPECT_LE(std::abs(sh.x), 0.5f + 1e-3f) << "less than half a pixel";
}

TEST(WorldMapFrame, TheGroundsWaterStandsStillWithMapAnimationOff) {
    for (const auto mode : {ui::map_anim::Mode::Off, ui::map_anim::Mode::On}) {
        HeadlessShell shell{{1280, 800}};
        App app = map_app(snowy_fixture(),
                          std::make_shared<ui::qm_art::QmArt>(std::make_unique<morvek_test::map::SyntheticArt>()));
        app.audio.settings.map_anim = mode;
        std::set<float> clocks;
        auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < 40; ++i) {
                shell.recording().clear_records();
                app.frame();
                shell.recording().flush();
                for (const auto& q : shell.recording().quads()) {
                    if (q.material_name.rfind("terrain variant", 0) != 0 && q.material_name != "terrain old") continue;
                    if (const auto v = shell.recording().uniform_when(q.material, "Clock", q.uniforms_set))
                        if (const float* f = std::get_if<float>(&*v)) clocks.insert(*f);
                }
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(shell, task(shell));
        app.audio.settings = ui::settings::Settings{};
        app.audio.save_now();
        ASSERT_FALSE(clocks.empty()) << "the ground is drawn";
        if (mode == ui::map_anim::Mode::Off) EXPECT_EQ(clocks.size(), 1u) << "map animation off";
        else EXPECT_GT(clocks.size(), 1u) << "map animation on";
    }
    ui::map_anim::LOST.slot() = 0;
    ui::map_anim::LAST.slot().reset();
    ui::map_anim::LEVEL.slot() = 1;
}

// The ground's water glints and reflects the sky of the frame's light: at a
// fixed midnight the glint is the moon's, (0.9, 0.93, 1) at 0.55, and the sky
// is the night's (0.45, 0.52, 0.7), not the unlit map's white glint at 0.5
// under (0.55, 0.7, 0.85).
TEST(WorldMapFrame, TheGroundsWaterGlintsAndReflectsTheSkyOfTheHour) {
    HeadlessShell shell{{1280, 800}};
    App app = map_app(snowy_fixture(),
                      std::make_shared<ui::qm_art::QmArt>(std::make_unique<morvek_test::map::SyntheticArt>()));
    app.audio.settings.map_light = ui::daylight::LightMode::Fixed;
    app.audio.settings.map_light_hour = 0;
    app.audio.settings.map_steady = false;
    std::optional<ui::shell::Vec4> glint;
    std::optional<ui::shell::Vec3> sky;
    map_frames(shell, app, 2, [&] {
        for (const auto& q : shell.recording().quads()) {
            if (q.material_name.rfind("terrain variant", 0) != 0 && q.material_name != "terrain old") continue;
            if (const auto v = shell.recording().uniform_when(q.material, "Glint", q.uniforms_set))
                if (const auto* g = std::get_if<ui::shell::Vec4>(&*v)) glint = *g;
            if (const auto v = shell.recording().uniform_when(q.material, "Sky", q.uniforms_set))
                if (const auto* c = std::get_if<ui::shell::Vec3>(&*v)) sky = *c;
        }
    });
    ui::daylight::PREFS.slot() = {};
    ui::daylight::LAST_HOUR.slot().reset();
    ASSERT_TRUE(glint && sky) << "the ground is drawn";
    const float want_glint[4] = {0.9f, 0.93f, 1.0f, 0.55f}, got_glint[4] = {glint->x, glint->y, glint->z, glint->w};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got_glint[i], want_glint[i], 1e-4) << "glint " << i;
    const float want_sky[3] = {0.45f, 0.52f, 0.7f}, got_sky[3] = {sky->x, sky->y, sky->z};
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got_sky[i], want_sky[i], 1e-4) << "sky " << i;
}

// A staged screenshot (MORVEK_SIZE) takes the weather and the map's light
// from their variables alone: the snow falls and the day cycles only when
// they say so, whatever the settings hold.
TEST(WorldMapFrame, AStagedShotsWeatherAndLightComeFromTheirVariables) {
    struct Case {
        const char* what;
        std::optional<std::string> weather, mode, cycle;
        bool setting;
        bool snow, lit;
    };
    const Case cases[] = {
        {"the settings", std::nullopt, std::nullopt, std::nullopt, false, false, false},
        {"weather and a cycle on", "1", "cycle", "1", false, true, true},
        {"the game's clock, weather off over the setting", "0", " GAME ", std::nullopt, true, false, true},
        {"a light mode that does not read is off, and the setting alone stages no weather", std::nullopt, "dusk",
         std::nullopt, true, false, false},
    };
    const morvek_test::EnvVar size{"MORVEK_SIZE", "1280x800"};
    // The staged density stays after the shot; play's comes back.
    const morvek_test::Restored dp{ui::display::DP};
    for (const Case& c : cases) {
        const morvek_test::EnvVar weather{"MORVEK_WEATHER", c.weather};
        const morvek_test::EnvVar mode{"MORVEK_LIGHT_MODE", c.mode};
        const morvek_test::EnvVar cycle{"MORVEK_LIGHT_CYCLE", c.cycle};
        HeadlessShell shell{{1280, 800}};
        App app = map_app(snowy_fixture(),
                          std::make_shared<ui::qm_art::QmArt>(std::make_unique<morvek_test::map::SyntheticArt>()));
        app.audio.settings.map_weather = c.setting;
        size_t snow = 0;
        std::optional<float> hour;
        map_frames(shell, app, 2, [&] {
            snow = quads_of(shell.recording(), "weather");
            hour = ui::daylight::LAST_HOUR.slot();
        });
        EXPECT_EQ(snow > 0, c.snow) << c.what << ": " << snow;
        EXPECT_EQ(hour.has_value(), c.lit) << c.what;
        // The game's clock stands at noon; the cycle's hour follows the interface's time instead.
        if (hour && c.mode == " GAME ") {
            EXPECT_EQ(*hour, 12) << c.what;
        }
        if (hour && c.cycle) {
            EXPECT_NE(*hour, 12) << c.what;
        }
    }
    ui::weather::ON.slot() = false;
    ui::weather::SHOWN.slot().reset();
    ui::daylight::PREFS.slot() = {};
    ui::daylight::LAST_HOUR.slot().reset();
    ui::daylight::EASED_HOUR.slot().reset();
}

TEST(WorldMapFrame, TheSpriteSizeSettingGrowsTheStandingPictures) {
    // A building's pick quad in the tilted view (the first one listed): its
    // height at each size.
    const auto building_height = [](float size) {
        HeadlessShell shell{{1280, 800}};
        App app = map_app(morvek_test::map::demo_game(), nullptr);
        app.audio.settings.map_tilt = true;
        app.audio.settings.map_sprite_size = size;
        std::optional<std::pair<uint64_t, float>> first;
        map_frames(shell, app, 2, [&] {
            ui::world_view::PICKS.with_borrow([&](const std::vector<ui::world_view::PickQuad>& picks) {
                for (const auto& q : picks)
                    if (q.kind == ui::world_view::PICK_LOCATION && (!first || q.index < first->first))
                        first = {q.index, q.corners[3].y - q.corners[0].y};
            });
        });
        EXPECT_TRUE(first) << size;
        return first ? first->second : 0.0f;
    };
    const float small = building_height(1), standard = building_height(1.5f), large = building_height(3);
    ASSERT_GT(small, 0);
    EXPECT_NEAR(standard / small, 1.5f, 0.05f);
    EXPECT_NEAR(large / small, 3.0f, 0.1f);
    EXPECT_NEAR(building_height(NAN) / small, 1.5f, 0.05f) << "a size that is not a number stands at 1.5";
    EXPECT_NEAR(building_height(2) / small, 2.0f, 0.07f);
}

// The fixture's art with its building pictures repainted pixel by pixel:
// `paint` gets the pixel's RGBA bytes, its place and the picture's size.
struct PaintedArt final : morvek_test::map::ObjectArt {
    using Paint = void (*)(uint8_t* rgba, uint32_t x, uint32_t y, uint32_t w, uint32_t h);
    explicit PaintedArt(Paint p) : paint(p) {}
    Paint paint;
    qm::QmResult<qm::gfx::ObjectSprites> map_objects() override {
        auto sheet = rest.map_objects();
        if (!sheet) return sheet;
        for (auto& s : sheet->sprites) {
            if (s.kind != 1) continue;
            qm::gfx::Image& im = s.picture;
            for (uint32_t y = 0; y < im.height; ++y)
                for (uint32_t x = 0; x < im.width; ++x)
                    paint(&im.rgba[(size_t(y) * im.width + x) * 4], x, y, im.width, im.height);
        }
        return sheet;
    }
};

// An opaque block and, right of its lower half, a half-transparent shadow band (alpha 102).
void paint_shadowed(uint8_t* p, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    p[0] = p[1] = p[2] = p[3] = 0;
    if (x < w / 2) p[0] = 200, p[1] = 150, p[2] = 90, p[3] = 255;
    else if (y >= h / 2) p[3] = 102;
}

// An opaque block three pixels in from the sides and two from the top and bottom, clear around it.
void paint_inset(uint8_t* p, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    const bool inside = x >= 3 && x + 3 < w && y >= 2 && y + 2 < h;
    p[0] = 180, p[1] = 120, p[2] = 70, p[3] = inside ? 255 : 0;
}

// Every building's picture stands as one square card of the art's overlay.
void stand_as_cards(ui::qm_art::QmArt& art, const rules::playthrough::Game& g) {
    auto& atlas = const_cast<ui::qm_art::Atlas&>(*art.atlas());
    depth::queue::Card card;
    card.verts = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    card.tris = {0, 1, 2, 0, 2, 3};
    card.foot = {4, 8};
    for (const auto& l : g.world.locations) atlas.overlay.insert({1, l.picture[0], l.picture[1]}, {card});
}

TEST(WorldMapFrame, BuildingsStandingAsCardsLayTheirPaintedShadowsOnTheGround) {
    ui::qm_art::BUILDING_CARDS.slot() = true;
    struct Case {
        const char* what;
        bool tilted, sun;
        bool shadows;
    };
    const Case cases[] = {
        {"tilted, no sun shadows", true, false, true},
        {"tilted, the sun casts them", true, true, false},
        {"flat", false, false, false},
    };
    for (const Case& c : cases) {
        HeadlessShell shell{{1280, 800}};
        auto art = std::make_shared<ui::qm_art::QmArt>(std::make_unique<PaintedArt>(paint_shadowed));
        rules::playthrough::Game g = morvek_test::map::map_game(morvek_test::map::square_map(32, 24));
        g.fog.enabled = false;
        ASSERT_GE(g.world.locations.size(), 2u);
        // The first building lies flat as a bridge, the only one of its picture.
        for (auto& l : g.world.locations) l.picture = {2, 0};
        g.world.locations.front().kind = rules::world::LocationKind::StoneBridge;
        g.world.locations.front().picture = {3, 0};
        App app = map_app(std::move(g), art);
        app.audio.settings.map_tilt = c.tilted;
        ui::daylight::ENV_HOUR.slot() = 12.0f;
        ui::daylight::ENV_SHADOWS.slot() = c.sun ? ui::daylight::ShadowMode::Sun : ui::daylight::ShadowMode::Painted;
        size_t shadows = 0, from_bridge = 0;
        std::optional<ui::qm_art::GroundShadow> bridge_shadow;
        map_frames(
            shell, app, 2,
            [&] {
                for (const auto& q : shell.recording().quads()) {
                    if (q.material_name != "shadow") continue;
                    ++shadows;
                    from_bridge += bridge_shadow && q.source == bridge_shadow->source;
                    EXPECT_EQ(q.texture, art->atlas()->texture.id) << c.what;
                }
            },
            [&] {
                // Every building stands as one card (the art is built on the GPU).
                ASSERT_TRUE(art->atlas());
                stand_as_cards(*art, *app.game);
                const auto* s = art->atlas()->ground_shadow_of(3, 0);
                ASSERT_TRUE(s) << "every building picture has its painted shadow";
                bridge_shadow = *s;
            });
        EXPECT_EQ(shadows > 0, c.shadows) << c.what << ": " << shadows;
        EXPECT_EQ(from_bridge, 0u) << c.what << ": a bridge keeps its shadow in its picture";
        ui::daylight::ENV_HOUR.slot().reset();
        ui::daylight::ENV_SHADOWS.slot().reset();
    }
    ui::qm_art::BUILDING_CARDS.slot().reset();
}

// A building is drawn from its atlas slot cut to its visible block with a
// pixel of the clear border around it, so the filtered edge of the block
// fades out inside the drawn quad instead of being cut off at it.
TEST(WorldMapFrame, ABuildingIsDrawnFromItsVisiblePartAndAPixelAroundIt) {
    HeadlessShell shell{{1280, 800}};
    auto art = std::make_shared<ui::qm_art::QmArt>(std::make_unique<PaintedArt>(paint_inset));
    rules::playthrough::Game g = morvek_test::map::map_game(morvek_test::map::square_map(32, 24));
    g.fog.enabled = false;
    ASSERT_FALSE(g.world.locations.empty());
    const auto picture = g.world.locations.front().picture;
    App app = map_app(std::move(g), art);
    std::vector<ui::shell::Rect> drawn;
    std::optional<ui::qm_art::Slot> slot;
    map_frames(
        shell, app, 2,
        [&] {
            for (const auto& q : shell.recording().quads())
                if (q.texture == art->atlas()->texture.id) drawn.push_back(q.source);
        },
        [&] {
            ASSERT_TRUE(art->atlas());
            const ui::qm_art::Slot* s = art->atlas()->slot(1, picture[0], picture[1]);
            ASSERT_TRUE(s);
            slot = *s;
        });
    ASSERT_TRUE(slot);
    const ui::shell::Rect whole = slot->rect;
    ASSERT_GT(whole.w, 8);
    ASSERT_GT(whole.h, 6);
    const ui::shell::Rect want{whole.x + 2, whole.y + 1, whole.w - 4, whole.h - 2};
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const ui::shell::Rect& r) { return r == want; }))
        << "no quad from " << want.x << "," << want.y << " " << want.w << "x" << want.h << " among " << drawn.size();
}

// The fixture map is narrower than the screen: the view reaches past its
// sides. The source game's black fills what lies past them, unless the map
// may be travelled past its edges: then the fog's edge cells carry on there.
// With sun shadows on and the sun up, the daylight shades the buildings'
// pictures and cards by corner: some of their vertices are darker than white.
// At nine in the morning the light's strength is 0.4 - 0.2 sin(45 deg) = 0.26.
TEST(WorldMapFrame, TheMorningSunShadesTheBuildingsPicturesAndCards) {
    for (const bool cards : {false, true}) {
        ui::qm_art::BUILDING_CARDS.slot() = cards;
        HeadlessShell shell{{1280, 800}};
        auto art = std::make_shared<ui::qm_art::QmArt>(std::make_unique<PaintedArt>(paint_shadowed));
        rules::playthrough::Game g = morvek_test::map::map_game(morvek_test::map::square_map(32, 24));
        g.fog.enabled = false;
        for (auto& l : g.world.locations) l.picture = {2, 0};
        App app = map_app(std::move(g), art);
        // The Options rows: the light at a fixed hour, and sun shadows.
        app.audio.settings.map_light = ui::daylight::LightMode::Fixed;
        app.audio.settings.map_light_hour = 9;
        app.audio.settings.map_shadows = ui::daylight::ShadowMode::Sun;
        size_t shaded = 0, drawn = 0;
        map_frames(
            shell, app, 2,
            [&] {
                for (const auto& m : shell.recording().meshes()) {
                    if (m.texture != art->atlas()->texture.id || m.vertices.empty()) continue;
                    ++drawn;
                    for (const auto& v : m.vertices) shaded += v.color[0] < 255 || v.color[2] < 255;
                }
            },
            [&] {
                if (!cards) return;
                ASSERT_TRUE(art->atlas());
                stand_as_cards(*art, *app.game);
            });
        ui::qm_art::BUILDING_CARDS.slot().reset();
        ui::daylight::PREFS.slot() = {};
        ui::daylight::LAST_HOUR.slot().reset();
        EXPECT_GT(drawn, 0u) << (cards ? "cards" : "pictures");
        EXPECT_GT(shaded, 0u) << (cards ? "cards" : "pictures") << ": the morning light shades them";
    }
}

// While the holiday look runs with its mod, the buildings' garland bulbs
// light up in every view: flat, tilted and in the chase view over bent ground.
TEST(WorldMapFrame, GarlandsLightUpInEveryViewOfTheHolidayLook) {
    struct Case {
        const char* what;
        bool tilt, chase;
    };
    const Case cases[] = {{"flat", false, false}, {"tilted", true, false}, {"chase", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessShell shell{{1280, 800}};
        auto art = std::make_shared<ui::qm_art::QmArt>(std::make_unique<morvek_test::map::SyntheticArt>());
        rules::playthrough::Game g = morvek_test::map::map_game(morvek_test::map::square_map(32, 24));
        g.fog.enabled = false;
        App app = map_app(std::move(g), art);
        // The first frame without an install reloads it, and with it the
        // mods: the mod is put in play after it.
        map_frames(shell, app, 1, [] {});
        auto& s = app.audio.settings;
        s.map_holiday = true;
        s.map_tilt = c.tilt;
        s.map_first_person = c.chase;
        // The Christmas mod plays.
        ui::holiday::set_running_mod_of(std::string("xmas"), std::string("xmas"));
        size_t bulbs = 0;
        map_frames(
            shell, app, 2,
            [&] {
                const std::array<std::array<uint8_t, 3>, 4> colours{
                    {{255, 38, 38}, {51, 255, 76}, {255, 204, 63}, {76, 140, 255}}};
                for (const auto& m : shell.recording().meshes())
                    for (const auto& v : m.vertices)
                        for (const auto& k : colours)
                            bulbs += v.color[0] == k[0] && v.color[1] == k[1] && v.color[2] == k[2];
            },
            [&] {
                // Every building picture carries a string of four bulbs, one of each colour.
                ASSERT_TRUE(art->atlas());
                auto& atlas = const_cast<ui::qm_art::Atlas&>(*art->atlas());
                for (const auto& l : app.game->world.locations)
                    if (const auto i = ui::qm_art::key_index(1, l.picture[0], l.picture[1]))
                        atlas.garlands[*i] = {{4, 4, 0, 0}, {8, 4, 1, 0}, {12, 4, 2, 0}, {16, 4, 3, 0}};
            });
        ui::holiday::set_running_mod_of(std::nullopt, std::nullopt);
        ui::holiday::set_pref(false, false);
        EXPECT_GT(bulbs, 0u);
    }
}

TEST(WorldMapFrame, PastTheMapsEdgeTheFogCarriesOnWhenTheEdgeIsExtended) {
    for (const bool extended : {false, true}) {
        HeadlessShell shell{{1280, 800}};
        rules::playthrough::Game g = morvek_test::map::map_game(morvek_test::map::square_map(32, 24));
        ASSERT_TRUE(g.fog.enabled);
        App app = map_app(std::move(g), nullptr);
        app.audio.settings.map_extended = extended;
        size_t black = 0;
        std::optional<ui::shell::RecordedQuad> fog;
        map_frames(shell, app, 2, [&] {
            const auto& picture = ui::minimap::SHOWN_FOG.slot().texture;
            ASSERT_TRUE(picture);
            for (const auto& q : shell.recording().quads()) {
                // The strips past the map's box (not the letters drawn in black).
                black += q.texture == 0 && q.color == ui::shell::Color{0, 0, 0, 1} &&
                         (q.rect.w > 100 || q.rect.h > 100);
                if (q.texture == picture->id) fog = q;
            }
        });
        ASSERT_TRUE(fog) << extended;
        if (extended) {
            EXPECT_EQ(black, 0u) << "nothing black past the edge";
            EXPECT_FLOAT_EQ(fog->rect.x, 0) << "the fog covers the whole view";
            EXPECT_FLOAT_EQ(fog->rect.w, 1280);
            EXPECT_LT(fog->source.x, 0) << "from left of the first cell on";
            EXPECT_GT(fog->source.x + fog->source.w, 32) << "to right of the last";
        } else {
            EXPECT_GT(black, 0u) << "black past the map's right side";
            EXPECT_FLOAT_EQ(fog->source.x, 0) << "the fog over the map's box alone";
            EXPECT_FLOAT_EQ(fog->source.w, 32);
        }
    }
}

}  // namespace

namespace {
// The minimap's drawn frame (the outline it draws without its frame art) on
// a 400 x 800 phone, as (left, top, right, bottom) in pixels.
std::array<float, 4> minimap_outline_on_a_phone() {
    // As a fresh start of play, whose first reading of the settings makes the
    // phone's density 1, whatever a staged shot before left it at.
    ui::display::DP_READ = false;
    HeadlessShell shell{{400, 800}};
    App app = map_app(morvek_test::map::demo_game(), nullptr);
    app.map_view.minimap_on = true;
    std::array<float, 4> box{1e9f, 1e9f, -1e9f, -1e9f};
    map_frames(shell, app, 2, [&] {
        for (const auto& q : shell.recording().quads()) {
            const auto& c = q.color;
            if (std::abs(c.r - 0.62f) > 1e-4f || std::abs(c.g - 0.64f) > 1e-4f || std::abs(c.b - 0.62f) > 1e-4f)
                continue;
            box = {std::min(box[0], q.rect.x), std::min(box[1], q.rect.y), std::max(box[2], q.rect.x + q.rect.w),
                   std::max(box[3], q.rect.y + q.rect.h)};
        }
    });
    return box;
}
}  // namespace

// On an upright phone the minimap keeps inside the safe area, MORVEK_SAFE_AREA
// standing in for the phone's own (left 30, top 50, right 20).
TEST(WorldMapFrame, TheMinimapKeepsInsideTheSafeAreaTheEnvironmentGives) {
    std::array<float, 4> plain, inset;
    {
        const morvek_test::EnvVar area{"MORVEK_SAFE_AREA", std::nullopt};
        ui::display::env_safe_area::ENV.slot() = ui::display::env_safe_area::from_env();
        plain = minimap_outline_on_a_phone();
    }
    {
        const morvek_test::EnvVar area{"MORVEK_SAFE_AREA", "30, 50, 20, 0, 0, 0"};
        ui::display::env_safe_area::ENV.slot() = ui::display::env_safe_area::from_env();
        inset = minimap_outline_on_a_phone();
    }
    ui::display::env_safe_area::ENV.slot() = std::nullopt;
    ASSERT_LT(plain[0], plain[2]) << "the minimap was drawn";
    // In the top right corner: 50 lower, its right edge 20 further in.
    EXPECT_FLOAT_EQ(inset[1] - plain[1], 50);
    EXPECT_FLOAT_EQ(inset[2] - plain[2], -20);
}

namespace {

// A real window sends a Space press twice over: the key, and the text " ".
// Either way round, in the frame after F4 began the endless wait or later,
// it ends the wait at once.
TEST(WorldMapFrame, SpaceEndsAnEndlessWaitWhateverTextItBrings) {
    struct Case {
        const char* name;
        bool text_first, with_text;
        uint64_t at;
        bool held = false;  // let go three frames later, as a finger does
    };
    const Case cases[] = {{"the key alone", false, false, 20},
                          {"the key, then its text", false, true, 20},
                          {"the text, then the key", true, true, 20},
                          {"the frame after F4", false, true, 3},
                          {"held over frames", false, true, 20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessShell shell;
        ui::shell::FrameScript script;
        script.key(2, ui::shell::Key::F4);
        if (c.text_first && c.with_text) script.type(c.at, " ");
        if (c.held) script.key_down(c.at, ui::shell::Key::Space).key_up(c.at + 3, ui::shell::Key::Space);
        else script.key(c.at, ui::shell::Key::Space);
        if (!c.text_first && c.with_text) script.type(c.at, " ");
        shell.set_script(std::move(script));
        App app = map_app(ui::test::app_with_demo().game.value(), nullptr);
        auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
            for (uint64_t i = 0; i < c.at + 6; ++i) {
                shell.recording().clear_records();
                app.frame();
                shell.recording().flush();
                if (i + 1 == c.at) {
                    EXPECT_TRUE(app.game->endless_wait) << "F4 began the wait";
                    EXPECT_NE(app.game->wait_ticks, 0u);
                }
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(shell, task(shell));
        EXPECT_FALSE(app.game->endless_wait) << "the wait ended";
        EXPECT_EQ(app.game->wait_ticks, 0u);
    }
}

}  // namespace
