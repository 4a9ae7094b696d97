// The world map drawn off screen at 1280 x 800 against reference pictures:
// the demo world flat, under its fog with the minimap and the hero's tooltip
// (F3's debug overlay is the scripted minimap run's), the 64 x 48 fixture
// map flat, tilted and bent with a route preview and under its fog, its ground through the terrain layer's
// cache; the cache's fills, reuses and scrolls, each the whole drawing's
// very pixels; and how often the view passes run a ground drawing under Mesa. scripts/world-map-references.sh
// rewrites them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "support/skip.hpp"

// This binary's one copy of the picture reader and writer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#undef STB_IMAGE_IMPLEMENTATION
#undef STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic pop

#include "core/frame_probe/frame_probe.hpp"
#include "support/frame_probe.hpp"
#include "core/i18n/lang.hpp"
#include "core/platform/env.hpp"
#include "support/reference_picture.hpp"
#include "support/ui/map/world_view/fresh_gpu.hpp"
#include "support/ui/map/world_view/world_frame.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/layers/terrain/options.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/map/world_view/backdrop.hpp"
#include "ui/map/world_view/decor/decor.hpp"
#include "ui/map/world_view/map_view.hpp"
#include "ui/map/world_view/ground.hpp"
#include "ui/map/world_view/minimap_draw.hpp"
#include "ui/map/world_view/pick.hpp"
#include "ui/map/world_view/terrain_draw.hpp"
#include "ui/map/world_view/tooltips.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace {

using namespace ui::world_view;

class WorldReference : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window = morvek_test::open_reference_window(1280, 800, why); }
    static void TearDownTestSuite() {
        ui::shell::set_active(nullptr);
        window.reset();
    }
    void SetUp() override {
        if (!window) {
            MORVEK_SKIP_OR_FAIL("no window: " << why);
        }
        ui::shell::set_active(window.get());
        morvek_test::forget_gpu_pictures();
        i18n::set_lang(i18n::Lang::English);
        ui::display::DP = 0;
        ui::view_modes::TILT_VIEW = false;
        ui::view_modes::VIEW_PITCH = 55;
        ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = 0;
        // A fixed clock at 0: the route's pulse and the rings' turn hold still.
        was_fixed = ui::clock::fixed::FIXED.exchange(true);
        frames = ui::clock::FRAMES.exchange(0);
    }
    void TearDown() override {
        ui::clock::fixed::FIXED = was_fixed;
        ui::clock::FRAMES = frames;
        ui::view_modes::TILT_VIEW = false;
        ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = std::nanf("");
        ui::view_modes::VIEW_PITCH = std::nanf("");
    }

    // Draws the world at the hero, zoom 1, with an optional route preview,
    // the minimap, the debug overlay and a tooltip held at a pointer.
    ui::shell::Image draw(const rules::playthrough::Game& g, const std::vector<CellXY>* route, bool minimap = false,
                          std::optional<std::pair<Tooltip, ui::mapped::Point>> tip = {}) {
        return morvek_test::world_frame(*window, g, [&](WorldDraw& r) {
            r.route_preview = route;
            draw_world(r);
            if (minimap) draw_minimap(g, nullptr, r.camera);
            if (tip) {
                ui::frame_input::POINTER.slot() = tip->second;
                ui::assets::Assets assets;
                assets.content = g.content;
                draw_tooltip_at(g, assets, tip->first);
                ui::frame_input::POINTER.slot().reset();
            }
        });
    }

    void expect(const std::string& name, const ui::shell::Image& img) { morvek_test::expect_world_picture(name, img); }

    // The demo world plays without fog: here the hero has seen two discs of it.
    static rules::playthrough::Game demo_under_fog() {
        auto demo = morvek_test::map::demo_game();
        const auto& m = demo.world.tiles();
        demo.fog = rules::fog::Fog::of_size(m.width, m.height, true);
        const auto hero = demo.tile();
        demo.fog.reveal(hero.first, hero.second, 9);
        demo.fog.reveal(hero.first + 12, hero.second - 6, 6);
        return demo;
    }

    static std::vector<CellXY> route_of(const rules::playthrough::Game& g) {
        const auto hero = g.tile();
        for (int d = 6; d < 14; ++d) {
            auto r = g.route_to(hero.first + d, hero.second + 2);
            if (!r.empty()) {
                std::vector<CellXY> out;
                for (const auto& c : r) out.push_back({c[0], c[1]});
                return out;
            }
        }
        return {};
    }

    static inline std::unique_ptr<ui::shell::Shell> window;
    static inline std::string why;
    bool was_fixed = false;
    uint64_t frames = 0;
};

TEST_F(WorldReference, TheDemoWorldFlat) {
    const auto g = morvek_test::map::demo_game();
    expect("demo_flat.png", draw(g, nullptr));
}

TEST_F(WorldReference, TheWorldsUnderTheirFog) {
    auto demo = demo_under_fog();
    expect("demo_fog.png", draw(demo, nullptr));
    auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    ASSERT_TRUE(g.fog.enabled);
    expect("fixture_fog.png", draw(g, nullptr));
    ui::view_modes::TILT_VIEW = true;
    expect("fixture_fog_tilted.png", draw(g, nullptr));
    // The chase view: the fog lies on the bent ground too.
    ui::view_modes::FIRST_PERSON = true;
    const ui::shell::Image bent = draw(g, nullptr);
    ui::view_modes::FIRST_PERSON = false;
    expect("fixture_fog_bent.png", bent);
}

TEST_F(WorldReference, TheMinimapWithItsFogMarksViewAndArmyListUnderTheHerosTooltip) {
    auto demo = demo_under_fog();
    const auto& m = demo.world.tiles();
    // The hero has also seen where the armies stand: they fill the list.
    for (const auto& a : demo.world.armies) {
        const auto c = a.tile(m);
        demo.fog.reveal(c.first, c.second, 2);
    }
    demo.army_list = true;
    ASSERT_FALSE(demo.visible_armies().empty());
    // And holds the right button over the hero: his tooltip.
    const Camera cam = Camera::looking_in(demo, map_area(), 1, hero_display_pos(demo));
    const Vec2 at = cam.screen_at(hero_display_pos(demo));
    expect("demo_minimap.png", draw(demo, nullptr, true, std::pair{hero_tooltip(demo), ui::mapped::Point{at.x, at.y}}));
    ui::view_modes::TILT_VIEW = true;
    expect("demo_minimap_tilted.png", draw(demo, nullptr, true));
}

// The map behind a battle: kept in a picture, drawn again when the hero moves
// or the view turns, not when the hour passes, and made anew for a new size.
TEST_F(WorldReference, TheBattleBackdropUnderAWindow) {
    auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    g.fog.enabled = false;
    LAST_CAM.slot() = {};
    ui::assets::Assets assets;
    BackdropCache cache;
    auto frame = [&](bool with_window) {
        window->begin_frame();
        ui::frame_input::begin_frame();
        battle_backdrop(g, assets, cache);
        if (with_window) {
            ui::chrome::fill({390, 250, 500, 260}, {0.1f, 0.2f, 0.17f, 1});
            ui::chrome::outline({390, 250, 500, 260}, 2, {0.8f, 0.8f, 0.8f, 1});
        }
        window->gpu().flush();
        ui::shell::Image img = window->gpu().read_screen();
        window->end_frame();
        // The bar over it has its own pictures (and its art's state from other tests): left out here.
        const uint32_t top = uint32_t(std::max(bar_rect().y, 0.0f));
        for (size_t i = size_t(top) * img.w * 4; i < img.rgba.size(); ++i) img.rgba[i] = i % 4 == 3 ? 255 : 0;
        return img;
    };
    frame(true);
    EXPECT_EQ(cache.redraws, 1u);
    // The second frame, with every picture the bar and window use warm.
    expect("battle_backdrop.png", frame(true));
    EXPECT_EQ(cache.redraws, 1u) << "nothing changed: the picture is shown again";
    const uint64_t key = battle_backdrop_key(g);
    g.clock.minutes += 180;
    EXPECT_EQ(battle_backdrop_key(g), key) << "the hour is not in the key";
    frame(false);
    EXPECT_EQ(cache.redraws, 1u);
    g.world.armies.at(0).pos[0] += 2;
    EXPECT_NE(battle_backdrop_key(g), key) << "an army moved";
    frame(false);
    EXPECT_EQ(cache.redraws, 2u);
    const uint64_t before = battle_backdrop_key(g);
    ui::view_modes::VIEW_YAW = 30;
    const uint64_t turned = battle_backdrop_key(g);
    ui::view_modes::VIEW_YAW = 0;
    EXPECT_NE(turned, before) << "a turned view";
}

TEST_F(WorldReference, TheFixtureMapDressedWithDecorations) {
    auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    g.fog.enabled = false;
    ui::view_modes::decor::ON = true;
    ui::view_modes::decor::DENSITY = 1;
    const ui::shell::Image img = draw(g, nullptr);
    ui::view_modes::decor::ON = false;
    decor::LIST.slot().reset();
    expect("fixture_decor.png", img);
}

// A game after another in one process, as after a new game or a load: the
// first map is the fixture's size with as many objects and buildings in
// other places, and the second is built after the first is gone, so its map
// may take the first one's memory. The second shows what it shows alone.
TEST_F(WorldReference, TheSecondGameDrawsAsIfItCameFirst) {
    const auto first_game = [] {
        auto s = morvek_test::map::square_map(64, 48);
        for (auto& code : s.terrain)
            if (code >= 4) code = uint8_t(4 + (code - 4 + 5) % 12);
        for (auto& o : s.objects) {
            o.x = uint16_t((o.x + 3) % 64);
            o.y = uint16_t(4 + (o.y + 2) % 43);
        }
        for (size_t i = 1; i < s.buildings.size(); ++i) s.buildings[i].x = uint16_t(s.buildings[i].x - 4);
        auto g = std::make_unique<rules::playthrough::Game>(morvek_test::map::map_game(s));
        const auto hero = g->tile();
        g->fog.reveal(hero.first + 3, hero.second, 10);
        g->fog.reveal(hero.first + 14, hero.second + 4, 6);
        return g;
    };
    struct Case {
        const char* picture;
        bool tilt, bent, fog, decorations;
    };
    const Case cases[] = {
        {"fixture_fog.png", false, false, true, false},
        {"fixture_fog_tilted.png", true, false, true, false},
        {"fixture_fog_bent.png", true, true, true, false},
        {"fixture_decor.png", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        ui::view_modes::TILT_VIEW = c.tilt;
        ui::view_modes::FIRST_PERSON = c.bent;
        ui::view_modes::decor::ON = c.decorations;
        ui::view_modes::decor::DENSITY = 1;
        {
            auto before = first_game();
            before->fog.enabled = c.fog;
            draw(*before, nullptr);
            draw(*before, nullptr);
        }
        auto g = std::make_unique<rules::playthrough::Game>(
            morvek_test::map::map_game(morvek_test::map::square_map(64, 48)));
        g->fog.enabled = c.fog;
        const ui::shell::Image img = draw(*g, nullptr);
        ui::view_modes::FIRST_PERSON = false;
        ui::view_modes::decor::ON = false;
        decor::LIST.slot().reset();
        expect(c.picture, img);
    }
}

TEST_F(WorldReference, TheFixtureMapFlatTiltedAndBent) {
    auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    g.fog.enabled = false;
    const auto route = route_of(g);
    ASSERT_FALSE(route.empty());
    expect("fixture_flat.png", draw(g, &route));
    ui::view_modes::TILT_VIEW = true;
    expect("fixture_tilted.png", draw(g, &route));
    ui::view_modes::FIRST_PERSON = true;
    const ui::shell::Image bent = draw(g, &route);
    ui::view_modes::FIRST_PERSON = false;
    expect("fixture_bent.png", bent);
}

// The ground alone through the terrain layer, live (its cache) or not (one pass).
ui::shell::Image ground_frame(ui::shell::Shell& w, ui::qm_art::QmArt& art, const rules::playthrough::Game& g,
                              const Camera& cam, bool live) {
    w.begin_frame();
    w.gpu().clear({0, 0, 0, 1});
    draw_ground(g.world.tiles(), &art, cam, live);
    w.gpu().flush();
    ui::shell::Image img = w.gpu().read_screen();
    w.end_frame();
    return img;
}

// Every byte the same, else how many pixels differ.
::testing::AssertionResult same_picture(const ui::shell::Image& a, const ui::shell::Image& b) {
    if (a.w != b.w || a.h != b.h || a.rgba.size() != b.rgba.size())
        return ::testing::AssertionFailure() << "the pictures' sizes differ";
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) n += std::memcmp(&a.rgba[i], &b.rgba[i], 4) != 0;
    if (n == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << n << " pixels differ";
}

TEST_F(WorldReference, TheGroundCacheFillsOnceReusesAndScrollsByStrips) {
    auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    ui::qm_art::QmArt art(std::make_unique<morvek_test::map::SyntheticArt>());
    ASSERT_TRUE(art.terrain_layer());
    Camera cam = Camera::looking_in(g, map_area(), 1, hero_display_pos(g));
    ASSERT_TRUE(cam.flat());
    ASSERT_TRUE(cam.second_layout);
    cam.origin = {std::round(cam.origin.x), std::round(cam.origin.y)};
    using ui::terrain::GROUND_FILLS;
    using ui::terrain::GROUND_MOVING;
    using ui::terrain::GROUND_SCROLLS;
    const ui::shell::Image whole = ground_frame(*window, art, g, cam, false);
    const uint64_t fills = GROUND_FILLS, moving = GROUND_MOVING, scrolls = GROUND_SCROLLS;
    // A backdrop never asks for a step.
    EXPECT_EQ(GROUND_MOVING, moving);
    // The first live frame draws the whole ground, the second fills the cache
    // and shows it, the third shows it again.
    EXPECT_TRUE(same_picture(ground_frame(*window, art, g, cam, true), whole));
    EXPECT_EQ(GROUND_MOVING - moving, 1u);
    const ui::shell::Image filled = ground_frame(*window, art, g, cam, true);
    EXPECT_TRUE(same_picture(filled, whole));
    EXPECT_EQ(GROUND_FILLS - fills, 1u);
    expect("fixture_ground_cached.png", filled);
    EXPECT_TRUE(same_picture(ground_frame(*window, art, g, cam, true), whole));
    EXPECT_EQ(GROUND_FILLS - fills, 1u);

    // Whole-pixel moves shift the picture and draw the strips it leaves, a
    // move below half a pixel only shifts the composite; only a new scale
    // fills again.
    const struct {
        float dx, dy;
        bool scrolled;
    } moves[] = {{37, 22, true}, {-5, 0, true}, {0.3f, 0.2f, false}, {-120.3f, -64.2f, true}};
    Camera moved = cam;
    for (const auto& m : moves) {
        moved.origin = {moved.origin.x + m.dx, moved.origin.y + m.dy};
        const uint64_t s0 = GROUND_SCROLLS;
        const ui::shell::Image cached = ground_frame(*window, art, g, moved, true);
        EXPECT_EQ(GROUND_SCROLLS - s0, m.scrolled ? 1u : 0u) << m.dx << "," << m.dy;
        if (m.scrolled) {
            EXPECT_TRUE(same_picture(cached, ground_frame(*window, art, g, moved, false))) << m.dx << "," << m.dy;
        }
    }
    EXPECT_EQ(GROUND_FILLS - fills, 1u);
    EXPECT_EQ(GROUND_SCROLLS - scrolls, 3u);
    Camera zoomed = cam;
    zoomed.scale *= 1.1f;
    ground_frame(*window, art, g, zoomed, true);
    ground_frame(*window, art, g, zoomed, true);
    EXPECT_EQ(GROUND_FILLS - fills, 2u);

    // A tilted view at rest is cached too and shows the same ground; a bent one never is.
    ui::view_modes::TILT_VIEW = true;
    const Camera tilted = Camera::looking_in(g, map_area(), 1, hero_display_pos(g));
    ASSERT_FALSE(tilted.flat());
    const ui::shell::Image tilted_whole = ground_frame(*window, art, g, tilted, false);
    ground_frame(*window, art, g, tilted, true);
    ground_frame(*window, art, g, tilted, true);
    EXPECT_EQ(GROUND_FILLS - fills, 3u);
    EXPECT_TRUE(same_picture(ground_frame(*window, art, g, tilted, true), tilted_whole));
    ui::view_modes::FIRST_PERSON = true;
    const Camera bent = Camera::looking_in(g, map_area(), 1, hero_display_pos(g));
    ASSERT_TRUE(bent.bent());
    const uint64_t m0 = GROUND_MOVING;
    ground_frame(*window, art, g, bent, true);
    ground_frame(*window, art, g, bent, true);
    EXPECT_EQ(GROUND_FILLS - fills, 3u);
    EXPECT_EQ(GROUND_MOVING, m0);
    ui::view_modes::TILT_VIEW = ui::view_modes::FIRST_PERSON = false;
}

// At any zoom and turn the cache holds the whole drawing's very pixels,
// flat and scrolled by whole pixels (past the map's edges too) or tilted at
// rest: a world pixel's map position comes from its place on the screen,
// not from the quad it is drawn with.
TEST_F(WorldReference, TheGroundCacheHoldsTheWholeDrawingsPixelsAtAnyZoomAndTurn) {
    auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    ui::qm_art::QmArt art(std::make_unique<morvek_test::map::SyntheticArt>());
    using ui::terrain::GROUND_FILLS;
    using ui::terrain::GROUND_SCROLLS;
    const struct {
        const char* what;
        bool tilt;
        float pitch, yaw, zoom;
    } cases[] = {
        {"flat at 0.8", false, 55, 0, 0.8f},
        {"flat at 0.55", false, 55, 0, 0.55f},
        {"flat at 2", false, 55, 0, 2},
        {"tilted, turned", true, 55, 13, 1},
        {"tilted steeply, turned back", true, 75, -41, 0.7f},
    };
    const Vec2 moves[] = {{37, 22}, {-150, 80}, {261, -193}, {-411, -7}};
    for (const auto& c : cases) {
        ui::view_modes::TILT_VIEW = c.tilt;
        ui::view_modes::VIEW_PITCH = c.pitch;
        ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = c.yaw;
        Camera cam = Camera::looking_in(g, map_area(), c.zoom, hero_display_pos(g));
        ASSERT_EQ(cam.flat(), !c.tilt) << c.what;
        if (cam.flat()) cam.origin = {std::round(cam.origin.x), std::round(cam.origin.y)};
        // A new view draws whole, then fills the cache.
        const uint64_t fills = GROUND_FILLS;
        OFF_GRID.slot() = 0;
        ground_frame(*window, art, g, cam, true);
        ground_frame(*window, art, g, cam, true);
        EXPECT_EQ(GROUND_FILLS - fills, 1u) << c.what;
        EXPECT_TRUE(same_picture(ground_frame(*window, art, g, cam, true), ground_frame(*window, art, g, cam, false)))
            << c.what;
        if (!c.tilt) {
            for (const Vec2& m : moves) {
                cam.origin = {cam.origin.x + m.x, cam.origin.y + m.y};
                const uint64_t scrolls = GROUND_SCROLLS;
                const ui::shell::Image cached = ground_frame(*window, art, g, cam, true);
                EXPECT_EQ(GROUND_SCROLLS - scrolls, 1u) << c.what;
                EXPECT_TRUE(same_picture(cached, ground_frame(*window, art, g, cam, false)))
                    << c.what << ", moved " << m.x << "," << m.y;
            }
        }
        // The whole drawing, its fills, strips and shown parts, all on the pixel grid.
        EXPECT_EQ(OFF_GRID.slot(), 0u) << c.what;
    }
    OFF_GRID.slot() = 0;
    ui::view_modes::TILT_VIEW = false;
}

TEST_F(WorldReference, GroundLayersRunOncePerViewPass) {
    auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    struct Case {
        const char* what;
        bool tilt, first;
        std::vector<uint8_t> passes;  // the pass of each run of the drawing
        int grounds;                  // the ground drawings that ran
    };
    const Case cases[] = {
        {"flat", false, false, {0}, 1},
        {"tilted", true, false, {PASS_PLAIN}, 1},
        {"bent", true, true, {PASS_FILL, PASS_SHEET}, 1},
    };
    for (const Case& c : cases) {
        ui::view_modes::TILT_VIEW = c.tilt;
        ui::view_modes::FIRST_PERSON = c.first;
        window->begin_frame();
        const Camera cam = Camera::looking_in(g, map_area(), 1, hero_display_pos(g));
        ASSERT_EQ(cam.bent(), c.first) << c.what;
        std::vector<uint8_t> passes;
        int grounds = 0;
        in_view(cam, [&](const Camera& v) {
            passes.push_back(PASS.slot());
            ground(v, [&] { ++grounds; });
        });
        window->end_frame();
        EXPECT_EQ(passes, c.passes) << c.what;
        EXPECT_EQ(grounds, c.grounds) << c.what;
        EXPECT_EQ(PASS.slot(), PASS_PLAIN) << c.what;
        EXPECT_FALSE(AREA_OVERRIDE.slot()) << c.what;
    }
    ui::view_modes::TILT_VIEW = ui::view_modes::FIRST_PERSON = false;
}

TEST_F(WorldReference, TheColourFallbackDrawsRunsOfCellsAsTheCellsThemselves) {
    // Runs of one to four cells of a code, at a scale and origin between pixels.
    const int32_t w = 120, h = 90;
    std::vector<uint8_t> codes(size_t(w * h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) codes[size_t(y * w + x)] = uint8_t((x / (1 + y % 4) + y) % 5);
    const auto m = rules::map::TileMap::from_codes(rules::map::Grid::Hex, w, h, codes, {});
    Camera cam;
    cam.scale = 13.37f;
    cam.origin = {5.3f, 7.1f};
    cam.area = cam.viewport = {0, 0, 1280, 800};
    // The ground drawn, the vertices it took and the draws the probe counted.
    struct Drawn {
        ui::shell::Image img;
        uint64_t vertices = 0;
        frame_probe::Counts counted;
    };
    const auto drawn = [&](bool cells, const ui::shell::Mat4& model) {
        CELL_BY_CELL.slot() = cells;
        morvek_test::reset_probe();
        morvek_test::set_profile_env(true);
        window->begin_frame();
        ui::shell::Gpu& gpu = window->gpu();
        gpu.clear({0, 0, 0, 1});
        gpu.set_model(model);
        const uint64_t before = gpu.batch_pos().vertices;
        draw_terrain(m, {}, cam);
        gpu.flush();
        const uint64_t vertices = gpu.batch_pos().vertices - before;
        gpu.set_model(ui::shell::Mat4::identity());
        ui::shell::Image img = gpu.read_screen();
        window->end_frame();
        const frame_probe::Counts counted = morvek_test::probe_counts();
        morvek_test::set_profile_env(false);
        CELL_BY_CELL.slot() = false;
        return Drawn{std::move(img), vertices, counted};
    };
    const ui::shell::Mat4 level = ui::shell::Mat4::identity();
    const Drawn cells = drawn(true, level), runs = drawn(false, level);
    EXPECT_LT(runs.vertices * 3, cells.vertices * 2) << "each run is drawn as one quad";
    EXPECT_TRUE(cells.img == runs.img) << "the runs cover other pixels than their cells";
    // The probe counts the runs' cells as the cells drawn one by one.
    EXPECT_EQ(runs.counted.verts, cells.vertices);
    EXPECT_EQ(runs.counted.verts, cells.counted.verts);
    EXPECT_EQ(runs.counted.draws, cells.counted.draws);
    // Turned, rows are no longer level: cell by cell.
    ui::shell::Mat4 turned;
    turned.m[0] = turned.m[5] = 0.98f, turned.m[1] = 0.17f, turned.m[4] = -0.17f;
    EXPECT_EQ(drawn(false, turned).vertices, cells.vertices);
}

}  // namespace

namespace {

// Where the flat fog paints black the ground is left out, which changes no
// pixel of the frame: each frame drawn with the ground whole (the cut off)
// and left out, in the same step of the ground cache: drawn in one pass,
// the cache shown, scrolled and moved between pixels.
TEST_F(WorldReference, LeavingOutTheGroundUnderTheFogsBlackChangesNoPixel) {
    auto demo = demo_under_fog();
    auto fixture = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    ASSERT_TRUE(fixture.fog.enabled);
    ui::qm_art::QmArt art(std::make_unique<morvek_test::map::SyntheticArt>());
    const ui::shell::Size screen = window->drawable_size();
    const double whole = double(screen.w) * screen.h;
    struct Case {
        const char* what;
        const rules::playthrough::Game* game;
        ui::qm_art::QmArt* art;
        bool live;
        Vec2 move;
    };
    const Case cases[] = {
        {"colours at the hero", &demo, nullptr, true, {0, 0}},
        {"colours between pixels", &demo, nullptr, true, {-140.37f, 61.71f}},
        {"ground art in one pass", &fixture, &art, false, {0, 0}},
        {"ground art, the cache shown", &fixture, &art, true, {0, 0}},
        {"ground art, scrolled", &fixture, &art, true, {37, 22}},
        {"ground art, shifted below a pixel", &fixture, &art, true, {37.3f, 22.2f}},
    };
    for (const Case& c : cases) {
        double left = whole;
        const auto frame = [&](bool skip) {
            SKIP_DARK_GROUND.slot() = skip;
            const auto img = morvek_test::world_frame(*window, *c.game, [&](WorldDraw& r) {
                r.art = c.art;
                r.live = c.live;
                r.camera.origin = {r.camera.origin.x + c.move.x, r.camera.origin.y + c.move.y};
                if (skip)
                    if (const auto clips = begin_dark_ground(*c.game, r.camera, {})) {
                        left = 0;
                        for (const auto& k : *clips) left += double(k.w) * k.h;
                    }
                end_dark_ground();
                draw_world(r);
            });
            SKIP_DARK_GROUND.slot() = true;
            return img;
        };
        // The cache settles first.
        for (int i = 0; i < 3; ++i) frame(true);
        const ui::shell::Image cut = frame(true);
        const ui::shell::Image drawn_whole = frame(false);
        EXPECT_LT(left, 0.9 * whole) << c.what << ": little of the ground is left out";
        EXPECT_TRUE(same_picture(cut, drawn_whole)) << c.what;
    }
}

}  // namespace
