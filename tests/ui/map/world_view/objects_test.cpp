// What stands on the map, without art: placement, feet and fog cells of the
// map objects and buildings, the sun's corner shade, the small-sprite fade,
// reduced copies, the class placeholders as drawn, and the figures' names,
// facings and walk frames; the map's fog shade and its black outside the map;
// standing pictures, building cards and the reveal shows; which cells round
// the view the frame draws objects from.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "support/game/rules/map_fixture.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/cards_draw.hpp"
#include "ui/map/world_view/decor/decor.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/figures.hpp"
#include "ui/map/world_view/fog_draw.hpp"
#include "ui/map/world_view/object_pass.hpp"
#include "ui/map/world_view/objects.hpp"
#include "ui/map/world_view/shows.hpp"
#include "ui/map/world_view/standing.hpp"

namespace {

using namespace ui::world_view;

Camera square_camera() {
    Camera c;
    c.scale = 32;
    c.second_layout = true;
    c.area = {0, 0, 1280, 720};
    c.viewport = c.area;
    return c;
}

Decoration object(int32_t x, int32_t y, uint8_t kind, uint8_t variant) {
    Decoration d;
    d.column = x, d.row = y, d.kind = kind, d.variant = variant;
    return d;
}

Vec2 centre(const Camera& c, int32_t x, int32_t y) {
    const auto p = rules::map::center(rules::map::Grid::Square, x, y);
    return c.flat_at({p.first, p.second});
}

TEST(MapObjects, FeetAndFogCellsOfFootprints) {
    const Camera c = square_camera();
    const Vec2 a = centre(c, 10, 10), b = centre(c, 9, 9);
    const Vec2 big = object_foot(object(10, 10, 5, 27), c);
    EXPECT_FLOAT_EQ(big.x, (a.x + b.x) / 2);
    EXPECT_FLOAT_EQ(big.y, (a.y + b.y) / 2);
    const Vec2 one = object_foot(object(10, 10, 5, 15), c);
    EXPECT_FLOAT_EQ(one.x, a.x);
    EXPECT_FLOAT_EQ(one.y, a.y);
    Decoration tree = object(10, 10, 9, 0);
    tree.offset = 8;
    EXPECT_FLOAT_EQ(object_foot(tree, c).x, a.x + 8);

    Camera hex = c;
    hex.second_layout = false;
    struct Case {
        const Camera& camera;
        Decoration o;
        Vec2 cell;
    };
    const Case cases[] = {
        {c, object(10, 10, 2, 20), {9, 9}},    // 2 x 2 hill: equal distances, smaller row, then column
        {c, object(10, 10, 5, 35), {9, 9}},    // 3 x 3: the middle cell
        {c, object(10, 10, 9, 35), {10, 10}},  // plants have no footprint
        {c, object(4, 7, 8, 5), {4, 7}},
        {c, object(10, 11, 2, 20), {9, 10}},
        // Hexagonal: odd rows lie half a cell right, so (10, 10) and (9, 11)
        // are the nearest and the smaller row wins.
        {hex, object(10, 11, 2, 20), {10, 10}},
        {hex, object(10, 10, 5, 35), {9, 9}},
    };
    for (const Case& k : cases) {
        const Vec2 f = object_fog(k.o, k.camera);
        EXPECT_EQ(f.x, k.cell.x) << int(k.o.column) << "," << int(k.o.row) << " " << int(k.o.kind) << "/"
                                 << int(k.o.variant) << (k.camera.second_layout ? "" : " hex");
        EXPECT_EQ(f.y, k.cell.y) << int(k.o.column) << "," << int(k.o.row) << " " << int(k.o.kind) << "/"
                                 << int(k.o.variant) << (k.camera.second_layout ? "" : " hex");
    }
}

TEST(MapObjects, SunShadeFadeAndReducedCopies) {
    const SunLight sun{true, {1, 0}, 0.52f};
    const auto left_top = corner_shade(sun, {-1, -1}), left_bottom = corner_shade(sun, {-1, 1});
    const auto right = corner_shade(sun, {1, -1});
    for (const auto& k : {left_top, left_bottom}) {
        EXPECT_FLOAT_EQ(k[0], 0.48f);
        EXPECT_FLOAT_EQ(k[1], 0.5f);
        EXPECT_FLOAT_EQ(k[2], 0.62f);
    }
    for (float f : right) EXPECT_FLOAT_EQ(f, 1);
    for (float f : corner_shade({}, {-1, -1})) EXPECT_FLOAT_EQ(f, 1);

    EXPECT_FLOAT_EQ(small_fade(2), 0);
    EXPECT_FLOAT_EQ(small_fade(1), 0);
    EXPECT_FLOAT_EQ(small_fade(2.5f), 0.5f);
    EXPECT_FLOAT_EQ(small_fade(3), 1);

    const std::pair<float, int> copies[] = {{5.9f, 2}, {6, 1}, {11.9f, 1}, {12, 0}, {40, 0}};
    for (const auto& [scale, want] : copies) EXPECT_EQ(copy_for_scale(scale), want) << scale;
}

TEST(Buildings, PlaceholderBoxesFeetAndBridgeOffsets) {
    const Camera c = square_camera();
    Location l;
    l.anchor = {10, 10};
    l.size = {2, 1};
    // One row more than its height when wider than high.
    const Vec2 f = building_foot(l, c);
    const Vec2 a = centre(c, 10, 10), b = centre(c, 9, 9);
    EXPECT_FLOAT_EQ(f.x, (a.x + b.x) / 2);
    EXPECT_FLOAT_EQ(f.y, (a.y + b.y) / 2);
    const ui::shell::Rect box = building_picture(l, nullptr, c);
    EXPECT_FLOAT_EQ(box.w, 64);
    EXPECT_FLOAT_EQ(box.y + box.h, a.y + 0.34375f * 32);
    // Fog cells: the footprint cell nearest its middle, smaller row then column on a tie.
    struct Case {
        std::array<int32_t, 2> size;
        Vec2 cell;
    };
    const Case cases[] = {{{2, 1}, {9, 9}}, {{3, 2}, {9, 9}}, {{3, 3}, {9, 9}}, {{1, 1}, {10, 10}}, {{0, 2}, {10, 10}}};
    for (const Case& k : cases) {
        l.size = k.size;
        const Vec2 cell = building_fog(l, c);
        EXPECT_EQ(cell.x, k.cell.x) << k.size[0] << "x" << k.size[1];
        EXPECT_EQ(cell.y, k.cell.y) << k.size[0] << "x" << k.size[1];
    }
    EXPECT_EQ(bridge_offset(13, 0).y, 27);
    EXPECT_EQ(bridge_offset(14, 9).x, 36);
    EXPECT_EQ(bridge_offset(13, 10).x, 0);
    EXPECT_EQ(bridge_offset(5, 3).y, 0);
}

TEST(MapObjects, PlaceholdersWithoutArtAreTheClassShapes) {
    ui::shell::HeadlessShell shell({1280, 800});
    const Camera c = square_camera();
    const Decoration objects[] = {object(5, 5, 5, 0), object(8, 5, 9, 0), object(11, 5, 10, 0), object(14, 5, 1, 0)};
    std::vector<size_t> counts;
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        for (const auto& o : objects) {
            draw_object(o, nullptr, c, {});
            shell.recording().flush();
            counts.push_back(shell.recording().meshes().size());
        }
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    const auto& meshes = shell.recording().meshes();
    ASSERT_EQ(counts.size(), 4u);
    ASSERT_GE(counts[0], 2u);
    auto colour = [&](size_t i) {
        const auto& v = meshes.at(i).vertices.at(0).color;
        return std::array<int, 3>{v[0], v[1], v[2]};
    };
    // The mountain: a grey triangle under a snow cap.
    EXPECT_EQ(colour(0), (std::array<int, 3>{120, 116, 112}));
    EXPECT_EQ(colour(1), (std::array<int, 3>{235, 235, 240}));
    // The tree green, the dead tree brown, each with a trunk after it.
    EXPECT_EQ(colour(counts[0]), (std::array<int, 3>{40, 100, 44}));
    EXPECT_EQ(colour(counts[1]), (std::array<int, 3>{110, 90, 50}));
    // A hill is the green ellipse.
    EXPECT_EQ(colour(counts[2]), (std::array<int, 3>{120, 140, 70}));
    // The mountain's apex stands 0.9 cells above the row's base line.
    const Vec2 m = centre(c, 5, 5);
    float top = 1e9f;
    for (const auto& v : meshes[0].vertices) top = std::min(top, v.position[1]);
    EXPECT_NEAR(top, m.y + 0.34375f * 32 - 0.9f * 32, 0.01);
    ui::shell::set_active(nullptr);
}

TEST(Figures, NamesFacingsAndWalkFrames) {
    EXPECT_EQ(army_figure(0, 1), "Hero-Ship-Vesla");
    EXPECT_EQ(army_figure(0, 3), "Ship-Merchant");
    EXPECT_EQ(army_figure(0, 2), "Ship-Pirat");
    EXPECT_EQ(army_figure(7, 0), "Necromant");
    EXPECT_FALSE(army_figure(13, 0));
    EXPECT_EQ(hero_figure_name(8, 1, false), "Knight");
    EXPECT_EQ(hero_figure_name(200, 1, false), "Knight");
    EXPECT_EQ(hero_figure_name(2, 1, false), "Hero-Mage");
    EXPECT_EQ(hero_figure_name(std::nullopt, 3, false), "Hero-Ranger");
    EXPECT_EQ(hero_figure_name(std::nullopt, 1, false), "Hero-Knight");
    EXPECT_EQ(hero_figure_name(4, 1, true), "Hero-Ship-Vesla");

    struct Case {
        Vec2 dir;
        float yaw;
        int row;
    };
    const Case cases[] = {
        {{1, 0}, 0, 3},  {{-1, 1}, 0, 6},  {{0, 0}, 0, 5},  {{0, 1}, 0, 5},
        {{0, -1}, 0, 1}, {{-1, -1}, 0, 0}, {{-1, 0}, 0, 7}, {{0, -1}, 90, 3},
    };
    for (const Case& k : cases) {
        Camera c;
        if (k.yaw != 0) {
            c.view = ui::view25::TiltCamera();
            c.view->yaw = k.yaw;
        }
        EXPECT_EQ(facing_row(c, k.dir), k.row) << k.dir.x << "," << k.dir.y << " " << k.yaw;
    }

    const std::pair<double, uint32_t> frames[] = {{0, 0}, {0.1, 1}, {0.35, 3}, {0.79, 7}, {0.8, 0}, {1.25, 4}};
    for (const auto& [t, want] : frames) EXPECT_EQ(walk_frame(t), want) << t;
}

// The hero is culled by its own picture: aboard, the ship's cell, which sits
// lower on its foot than a walking figure's; the token's box without art.
TEST(Figures, TheHerosPictureIsItsOwnFiguresCellOrTheShipsAboard) {
    auto g = morvek_test::map::demo_game();
    g.hero_figure = 11;
    ui::shell::HeadlessShell shell({1280, 800});
    ui::qm_art::QmArt art(std::make_unique<morvek_test::map::FigureArt>());
    const Camera c = square_camera();
    const Vec2 foot = c.flat_at(hero_display_pos(g));
    struct Case {
        const char* what;
        bool aboard, with_art;
        float above;  // how far the picture's top lies above the foot, in its heights
    };
    const Case cases[] = {
        {"on land", false, true, 0.8f}, {"aboard", true, true, 0.55f}, {"without art", false, false, 25.0f / 30}};
    for (const Case& k : cases) {
        g.ship = rules::ships::Ship{{g.tile().first, g.tile().second}, k.aboard};
        std::optional<ui::shell::Rect> want;
        ui::shell::Rect got{};
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            want = figure_rect(&art, k.aboard ? "Hero-Ship-Vesla" : "Ghost", c, k.aboard, hero_display_pos(g));
            got = hero_picture(g, k.with_art ? &art : nullptr, c);
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        ASSERT_TRUE(want) << k.what;
        if (k.with_art) {
            EXPECT_FLOAT_EQ(got.w, want->w) << k.what;
            EXPECT_FLOAT_EQ(got.h, want->h) << k.what;
        } else {
            EXPECT_FLOAT_EQ(got.w, 30) << k.what;
            EXPECT_FLOAT_EQ(got.h, 30) << k.what;
        }
        EXPECT_NEAR(foot.y - got.y, k.above * got.h, 1e-3f) << k.what;
        EXPECT_NEAR(got.x + got.w / 2, foot.x, 1e-3f) << k.what;
    }
    ui::shell::set_active(nullptr);
}

TEST(ObjectPass, TheDemoWorldsObjectsGoIntoTheListAndPlantsFollowTheirCell) {
    const auto g = morvek_test::map::demo_game();
    ASSERT_FALSE(g.world.tiles().decorations.empty()) << "the demo world has map objects";
    ui::shell::HeadlessShell shell({1280, 800});
    WorldDraw r;
    r.game = &g;
    r.camera = Camera::looking_in(g, {0, 0, 1280, 720}, 1, hero_display_pos(g));
    DrawList list;
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        map_objects(r, r.camera, list);
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    size_t objects = 0;
    for (const auto& [key, e] : list) {
        ASSERT_EQ(e.kind, Drawable::MapObject);
        const auto& o = g.world.tiles().decorations.at(e.index);
        EXPECT_FALSE(hill_class(o.kind));
        EXPECT_EQ(key, flat_key({o.column, o.row}) + (o.kind > 8 ? 1 : 0));
        ++objects;
    }
    EXPECT_GT(objects, 0u);
    ui::shell::set_active(nullptr);
}

}  // namespace


namespace {

// One explored cell: an object is seen when a cell of its block (n x n up
// and left of its cell for the hills, mountains and stones) lies within two
// cells of it, not only when its fog cell does; a block of size 0 never is.
TEST(ObjectPass, AnObjectIsSeenByItsBlockNearAnExploredCell) {
    struct Case {
        const char* what;
        int32_t x, y;
        uint8_t kind, variant;
        bool seen;
    };
    constexpr int32_t EX = 20, EY = 20;
    const std::vector<Case> cases = {
        {"a tree two cells right of the explored cell", EX + 2, EY, 9, 0, true},
        {"a tree three cells right", EX + 3, EY, 9, 0, false},
        {"a 3 x 3 mountain whose fog cell is three off but its block's corner two", EX + 4, EY + 2, 5, 30, true},
        {"a 2 x 2 stone block three cells off", EX + 4, EY + 2, 8, 20, false},
        {"a 1 x 1 hill beside the explored cell", EX + 1, EY + 1, 2, 10, true},
        {"a hill of size 0 on the explored cell", EX, EY, 1, 0, false},
        {"a mountain of size 0 on the explored cell", EX, EY + 1, 5, 5, false},
    };
    auto s = morvek_test::map::square_map(48, 32);
    s.objects.clear();
    for (const Case& c : cases) {
        qm::qmm::MapObject o;
        o.x = uint16_t(c.x), o.y = uint16_t(c.y), o.object_class = c.kind, o.sprite = c.variant;
        s.objects.push_back(o);
    }
    auto g = morvek_test::map::map_game(s);
    const auto& m = g.world.tiles();
    ASSERT_EQ(m.decorations.size(), cases.size());
    g.fog = rules::fog::Fog::of_size(m.width, m.height, true);
    g.fog.mark(EX, EY);
    // The same cases as decorations, the list the world view dresses the map with.
    std::vector<Decoration> dressing;
    for (const Case& c : cases) dressing.push_back(object(c.x, c.y, c.kind, c.variant));
    std::sort(dressing.begin(), dressing.end(), [](const Decoration& a, const Decoration& b) {
        return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });
    ui::view_modes::decor::ON = true;
    decor::LIST.slot() = decor::Built{{&m, m.generation, m.decorations.data(), m.decorations.size(),
                                       g.world.locations.size(), m.width, m.height, ui::view_modes::decor::DENSITY},
                                      std::make_shared<const std::vector<Decoration>>(dressing)};
    OBJ_MEMO.slot().reset();

    ui::shell::HeadlessShell shell({1280, 800});
    WorldDraw r;
    r.game = &g;
    r.camera = Camera::looking_in(g, {0, 0, 1280, 720}, 1, {float(EX), float(EY)});
    DrawList list;
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        map_objects(r, r.camera, list);
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    ASSERT_TRUE(OBJ_MEMO.slot().has_value());
    const auto& hills = OBJ_MEMO.slot()->hills;
    for (const Case& c : cases) {
        const auto at = [&](const Decoration& o) { return o.column == c.x && o.row == c.y && o.kind == c.kind; };
        bool object = false, decoration = false;
        for (const auto& [key, e] : list) {
            if (e.kind == Drawable::MapObject) object = object || at(m.decorations.at(e.index));
            if (e.kind == Drawable::Decor) decoration = decoration || at(dressing.at(e.index));
        }
        for (const uint32_t i : hills) object = object || at(m.decorations.at(i));
        EXPECT_EQ(object, c.seen) << "map object: " << c.what;
        EXPECT_EQ(decoration, c.seen) << "decoration: " << c.what;
    }
    ui::view_modes::decor::ON = false;
    decor::LIST.slot().reset();
    OBJ_MEMO.slot().reset();
    ui::shell::set_active(nullptr);
}

TEST(MapFog, ShadeOfDarknessAndBlackOutsideTheMapBox) {
    const std::pair<float, float> shades[] = {{0.5f, 0.5f}, {0, 1}, {1, 0}, {0.86f, 0}, {0.14f, 1}};
    for (const auto& [dark, want] : shades) EXPECT_NEAR(shade_of_darkness(dark), want, 1e-6) << dark;

    ui::shell::HeadlessShell shell({1280, 800});
    auto g = morvek_test::map::map_game(morvek_test::map::square_map(8, 6));
    g.fog.enabled = false;
    Camera c;
    c.scale = 32;
    c.second_layout = true;
    c.area = c.viewport = {0, 0, 1280, 720};
    c.origin = {-100, -50};
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        draw_fog(g, c);
        shell.recording().flush();
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    const ui::shell::Rect box = map_box(g.world.tiles(), c);
    EXPECT_FLOAT_EQ(box.x, 84);
    EXPECT_FLOAT_EQ(box.w, 8 * 32);
    // Points around the box are covered in black, the box itself is not.
    auto covered = [&](float x, float y) {
        for (const auto& q : shell.recording().quads())
            if (x >= q.rect.x && x < q.rect.x + q.rect.w && y >= q.rect.y && y < q.rect.y + q.rect.h &&
                q.color == ui::shell::Color{0, 0, 0, 1})
                return true;
        return false;
    };
    EXPECT_TRUE(covered(10, 10));
    EXPECT_TRUE(covered(box.x + 5, box.y + box.h + 5));
    EXPECT_TRUE(covered(box.x + box.w + 5, box.y + 5));
    EXPECT_TRUE(covered(box.x + 5, box.y - 5));
    EXPECT_FALSE(covered(box.x + 5, box.y + 5));
    ui::shell::set_active(nullptr);
}

}  // namespace


namespace {

TEST(Standing, NearFadeAndTheScreenMargin) {
    const std::pair<float, float> fades[] = {{2.5f, 0}, {2.75f, 0.5f}, {3, 1}, {1, 0}, {10, 1}};
    for (const auto& [d, want] : fades) EXPECT_FLOAT_EQ(near_fade(d), want) << d;
    const ui::shell::Rect screen{0, 0, 1280, 800};
    auto box_at = [](float x, float y) {
        return std::array<Vec2, 4>{Vec2{x, y}, Vec2{x + 10, y}, Vec2{x + 10, y + 10}, Vec2{x, y + 10}};
    };
    struct Case {
        float x, y;
        bool drawn;
    };
    // The picture's near edge 17 px past the screen is culled, at 15 px it is drawn.
    const Case cases[] = {{1297, 100, false}, {1295, 100, true}, {-27, 100, false}, {-25, 100, true},
                          {100, 817, false},  {100, 815, true},  {100, -27, false}, {100, -25, true}};
    for (const Case& k : cases)
        EXPECT_EQ(overlaps_widened(box_at(k.x, k.y), screen, CULL_MARGIN), k.drawn) << k.x << "," << k.y;
}

TEST(Standing, FlatViewDrawsInPlaceWithNoModel) {
    ui::shell::HeadlessShell shell({640, 480});
    Camera c;
    float seen = -1;
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        standing(c, {10, 10}, {0, 0, 20, 20}, 0.25f, [&](float v) { seen = v; });
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    EXPECT_FLOAT_EQ(seen, 0.25f);
    ui::shell::set_active(nullptr);
}

}  // namespace

namespace {

TEST(BuildingCards, TiltedCardsAndTheirShadedMesh) {
    qm::sprites::cards::Card card;
    card.verts = {{0, 0}, {10, 0}, {10, 10}};
    card.tris = {0, 1, 2};
    card.foot = {5, 0};
    // 100 picture pixels above the foot line.
    const auto down = tilt_cards(std::span(&card, 1), 60, 0, 100);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_NEAR(down[0].foot[1] - card.foot[1], 13.397f, 1e-3);
    EXPECT_NEAR(down[0].verts[2][1] - 10, 13.397f, 1e-3);
    EXPECT_FLOAT_EQ(down[0].foot[0], 5);
    const auto right = tilt_cards(std::span(&card, 1), 60, 30, 100);
    EXPECT_FLOAT_EQ(right[0].foot[0] - card.foot[0], 4);
    const auto capped = tilt_cards(std::span(&card, 1), 60, 90, 1000);
    EXPECT_FLOAT_EQ(capped[0].foot[0] - card.foot[0], 4);
    EXPECT_FLOAT_EQ(tilt_cards(std::span(&card, 1), 90, 0, 100)[0].foot[1], card.foot[1]);
    // Upright on their own feet the cards lean sideways alone.
    const auto upright = lean_cards(std::span(&card, 1), 30, 100);
    EXPECT_FLOAT_EQ(upright[0].foot[0] - card.foot[0], 4);
    EXPECT_EQ(upright[0].foot[1], card.foot[1]);
    EXPECT_EQ(upright[0].verts[2][1], card.verts[2][1]);

    const SunLight sun{true, {1, 0}, 0.52f};
    const auto m = card_mesh_form(card, {0, 0, 10, 10}, {1, 1, 1, 1}, 100, 50, 2, 64, 64, sun);
    ASSERT_EQ(m.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(m.vertices[1].position[0], 120);
    EXPECT_EQ(m.vertices[0].color[0], 122);  // 0.48 of 255, the left corner away from the sun
    EXPECT_EQ(m.vertices[0].color[2], 158);
    EXPECT_EQ(m.vertices[1].color[0], 255);
    EXPECT_EQ(m.indices, card.tris);
}

}  // namespace

namespace {

TEST(Shows, OldDarknessIsRestoredAndTheWaveFrontIsHalfDark) {
    struct Case {
        uint32_t before, after;
    };
    const Case cases[] = {{200, 100}, {255, 0}, {255, 254}, {90, 10}, {128, 127}};
    for (const Case& k : cases) {
        const uint8_t a = restore_alpha(k.before, k.after);
        // Black at alpha a over darkness `after` gives back `before`.
        const double shown = k.after + (255.0 - k.after) * a / 255;
        EXPECT_NEAR(shown, k.before, 1.0) << k.before << " over " << k.after;
        EXPECT_GE(shown, k.before - 1e-9);
    }
    EXPECT_EQ(restore_alpha(10, 20), 0);
    EXPECT_EQ(restore_alpha(255, 255), 0);
    // At progress p the front lies at (1 - (1 - p)^2) x radius: half dark there.
    const float radius = 10, p = 0.5f, front = (1 - 0.25f) * radius;
    EXPECT_EQ(wave_alpha(255, 0, front, p, radius), 127);
    EXPECT_EQ(wave_alpha(255, 0, front + 1.25f, p, radius), 255);
    EXPECT_EQ(wave_alpha(255, 0, front - 1.25f, p, radius), 0);
}

TEST(Shows, ARevealKeepsItsCellsDarkUntilItPlaysAndClearsAtTheEnd) {
    auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    ASSERT_TRUE(g.fog.enabled);
    rules::playthrough::Shown req;
    req.column = 30, req.row = 20, req.radius = 2;
    for (int32_t y = 19; y <= 21; ++y)
        for (int32_t x = 29; x <= 31; ++x) {
            g.fog.reveal(x, y, 0);
            req.cells.push_back({x, y});
        }
    const auto show = Showing::make(g, req);
    ASSERT_TRUE(show);
    EXPECT_EQ(show->cells.size(), 9u);
    EXPECT_FLOAT_EQ(show->ring_radius, 2.5f);
    std::deque<Showing> queue{*show};
    const auto waiting = show_darkness(queue, std::nullopt, g.fog.w, g.fog.h, 5);
    ASSERT_EQ(waiting.size(), size_t(64 * 48));
    EXPECT_FLOAT_EQ(waiting[20 * 64 + 30], 1);
    EXPECT_FLOAT_EQ(waiting[0], 0);
    queue.front().start = 1;
    EXPECT_TRUE(show_darkness(queue, std::nullopt, g.fog.w, g.fog.h, 3.0).empty()) << "over after 2 s";
    const auto mid = show_darkness(queue, std::nullopt, g.fog.w, g.fog.h, 2.4);
    ASSERT_FALSE(mid.empty());
    EXPECT_LT(mid[20 * 64 + 30], 1) << "the centre clears first";
}

}  // namespace

namespace {

// The searched cells round the visible ones, through the drawn frame: in
// the flat view 8 columns each side, a row above and 10 rows below (tall
// pictures reach up into the view); a tilted view searches round the cells
// of the ground it shows, far above the flat view's rows.
TEST(ObjectPass, TheFrameDrawsTheObjectsOfTheVisibleCellsAndTheirMargins) {
    ui::shell::HeadlessShell shell({1280, 800});
    ui::display::SCALE = 1;
    ui::view_modes::VIEW_PITCH = 55;
    ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = 0;
    OBJ_MEMO.slot().reset();
    const auto s = morvek_test::map::square_map(96, 80);
    const auto g = morvek_test::map::map_game(s);
    const auto mid = g.world.tiles().center(48, 40);
    const MapPoint centre{mid.first, mid.second};
    // The number of trees drawn (the placeholder's green crown) in one frame
    // with a lone tree at (x, y); the frame's camera is kept.
    Camera seen;
    const auto trees_drawn = [&](int32_t x, int32_t y, bool tilted) {
        qm::qmm::Scenario one = s;
        one.objects.clear();
        qm::qmm::MapObject tree;
        tree.x = uint16_t(x), tree.y = uint16_t(y), tree.object_class = 9, tree.sprite = 0;
        one.objects.push_back(tree);
        auto game = morvek_test::map::map_game(one);
        game.fog.enabled = false;
        game.pos = centre;
        ui::view_modes::TILT_VIEW = tilted;
        size_t drawn = 0;
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            shell.recording().clear_records();
            ui::frame_input::begin_frame();
            WorldDraw r;
            r.game = &game;
            r.camera = Camera::looking_in(game, map_area(), 1, centre);
            r.live = false;
            seen = r.camera;
            begin_effects(game, r.camera);
            draw_world(r);
            shell.recording().flush();
            for (const auto& m : shell.recording().meshes()) {
                if (m.vertices.empty()) continue;
                const auto& v = m.vertices.front().color;
                if (v[0] == 40 && v[1] == 100 && v[2] == 44) ++drawn;
            }
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        OBJ_MEMO.slot().reset();
        return drawn;
    };
    // The visible cells of the flat view, from its origin and viewport.
    (void)trees_drawn(0, 0, false);
    const Camera flat = seen;
    const float p = flat.pitch_rows();
    const int32_t fx = int32_t(std::floor(flat.origin.x / flat.scale - 1));
    const int32_t fy = int32_t(std::floor(flat.origin.y / flat.scale / p - 1));
    const int32_t x0 = fx, x1 = fx + int32_t(std::trunc(flat.viewport.w / flat.scale)) + 3;
    const int32_t y0 = fy, y1 = fy + int32_t(std::trunc(flat.viewport.h / (flat.scale * p))) + 3;
    ASSERT_GE(x0 - 9, 0);
    ASSERT_LT(x1 + 8, 96);
    ASSERT_GE(y0 - 2, 0);
    ASSERT_LT(y1 + 10, 80);
    const int32_t mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    struct Case {
        const char* what;
        int32_t x, y;
        size_t drawn;
    };
    const Case cases[] = {
        {"a tree in the middle", mx, my, 1}, {"8 columns left of the visible ones", x0 - 8, my, 1},
        {"9 columns left", x0 - 9, my, 0},   {"7 columns right of them", x1 + 7, my, 1},
        {"8 columns right", x1 + 8, my, 0},  {"a row above them", mx, y0 - 1, 1},
        {"two rows above", mx, y0 - 2, 0},   {"9 rows below them", mx, y1 + 9, 1},
        {"10 rows below", mx, y1 + 10, 0},
    };
    for (const Case& k : cases) EXPECT_EQ(trees_drawn(k.x, k.y, false), k.drawn) << k.what;

    // Tilted, the top of the screen shows ground rows well above the flat
    // view's: a tree two rows inside the far edge stands on the screen.
    (void)trees_drawn(0, 0, true);
    const Camera tilt = seen;
    ASSERT_TRUE(tilt.view);
    const int32_t far = int32_t(std::floor(tilt.ground.y / p)) + 2;
    ASSERT_LT(far, y0 - 1) << "beyond the flat view's rows and their margin";
    const auto c = g.world.tiles().center(mx, far);
    const Vec2 at = tilt.screen_at({c.first, c.second});
    EXPECT_GT(at.y, tilt.area.y);
    EXPECT_LT(at.y, tilt.area.y + tilt.area.h);
    EXPECT_EQ(trees_drawn(mx, far, true), 1u) << "a tree on the far ground";

    ui::view_modes::TILT_VIEW = false;
    ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = std::nanf("");
    ui::view_modes::VIEW_PITCH = std::nanf("");
    ui::display::SCALE = 0;
    ui::shell::set_active(nullptr);
}

}  // namespace
