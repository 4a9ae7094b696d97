// The world view's pieces as tables: view modes and their environment
// texts, zoom steps, scrolling, the draw list's keys and sort, picking, the
// route's arrows, the ground's fallback and sheet, and the event lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/i18n/lang.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/controls.hpp"
#include "ui/map/world_view/draw_list.hpp"
#include "ui/map/world_view/events.hpp"
#include "ui/map/world_view/ground.hpp"
#include "ui/map/world_view/pick.hpp"
#include "ui/map/world_view/routes.hpp"
#include "ui/map/world_view/scroll.hpp"
#include "ui/map/world_view/sheet.hpp"
#include "ui/map/world_view/terrain_draw.hpp"

namespace {

using namespace ui::world_view;

TEST(ViewModes, EnvironmentTextsAndSwitches) {
    struct Case {
        std::optional<std::string_view> view;
        bool tilt, first, eyes;
        ui::view_modes::Modes want;
    };
    const Case cases[] = {
        {std::nullopt, true, true, false, {true, true, false, false}},
        {"flat", true, true, true, {false, false, false, false}},
        {"third", false, false, false, {true, true, false, false}},
        {"first", false, false, false, {true, true, false, false}},
        {"eyes", false, false, false, {true, true, true, false}},
        {"fp-eyes", false, false, false, {true, true, true, false}},
        {"25d", false, true, true, {true, false, false, false}},
        {"other", true, false, false, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        const ui::view_modes::Modes m = ui::view_modes::modes_for(c.view, c.tilt, c.first, c.eyes, false);
        EXPECT_EQ(m.tilt, c.want.tilt) << c.view.value_or("unset");
        EXPECT_EQ(m.first, c.want.first) << c.view.value_or("unset");
        EXPECT_EQ(m.eyes, c.want.eyes) << c.view.value_or("unset");
    }
    EXPECT_TRUE(ui::view_modes::modes_for("third", false, false, false, true).auto_turn);
    EXPECT_FALSE(ui::view_modes::modes_for("eyes", false, false, false, true).auto_turn);
}

TEST(ViewModes, PitchYawHorizonAndBentGroundTexts) {
    EXPECT_FLOAT_EQ(ui::view_modes::start_pitch("90"), 75);
    EXPECT_FLOAT_EQ(ui::view_modes::start_pitch("abc"), 55);
    EXPECT_FLOAT_EQ(ui::view_modes::start_pitch(std::nullopt), 55);
    EXPECT_FLOAT_EQ(ui::view_modes::start_pitch("10"), 35);
    EXPECT_FLOAT_EQ(ui::view_modes::yaw_start_from("270"), -90);
    EXPECT_FLOAT_EQ(ui::view_modes::yaw_start_from("-540"), 180);
    EXPECT_FLOAT_EQ(ui::view_modes::yaw_start_from("180"), 180);
    EXPECT_FLOAT_EQ(ui::view_modes::yaw_start_from("x"), 0);
    EXPECT_FLOAT_EQ(ui::view_modes::wrap_degrees(-180), 180);
    EXPECT_FLOAT_EQ(ui::view_modes::wrap_degrees(INFINITY), 0);
    EXPECT_EQ(ui::view_modes::far_ground_for("  globe ", 0), 2);
    EXPECT_EQ(ui::view_modes::far_ground_for("Globe", 1), 1);
    EXPECT_EQ(ui::view_modes::far_ground_for("down", 0), 1);
    EXPECT_EQ(ui::view_modes::far_ground_for(std::nullopt, 7), 0);
    EXPECT_FLOAT_EQ(ui::view_modes::bent_ground_from("0.25"), 0.5f);
    EXPECT_FLOAT_EQ(ui::view_modes::bent_ground_from("abc"), 1);
    EXPECT_FLOAT_EQ(ui::view_modes::bent_ground_from("2"), 1);
    EXPECT_FLOAT_EQ(ui::view_modes::bent_ground_from("0.75"), 0.75f);
    EXPECT_FALSE(ui::view_modes::tilt_pitch("0x10")) << "decimal numbers only";
    EXPECT_FALSE(ui::view_modes::tilt_pitch("nan"));
    EXPECT_EQ(ui::view_modes::tilt_pitch(" 40.5 "), 40.5f);
    EXPECT_EQ(ui::view_modes::saturate<int32_t>(1e20), INT32_MAX);
    EXPECT_EQ(ui::view_modes::saturate<int32_t>(-1e20), INT32_MIN);
    EXPECT_EQ(ui::view_modes::saturate<int32_t>(NAN), 0);
}

TEST(ViewModes, TheStandingSizeAndTheTrailerCameraTexts) {
    const struct {
        std::optional<std::string_view> text;
        std::optional<float> size;
    } env[] = {{std::nullopt, std::nullopt}, {"2", 2.0f},       {" 0.1 ", 0.5f}, {"9", 3.0f},
               {"big", std::nullopt},        {"", std::nullopt}};
    for (const auto& e : env)
        EXPECT_EQ(ui::view_modes::view_sprite_from(e.text), e.size) << (e.text ? *e.text : "unset");
    EXPECT_FLOAT_EQ(ui::view_modes::sprite_view_of(0.2f), 0.5f);
    EXPECT_FLOAT_EQ(ui::view_modes::sprite_view_of(NAN), 1.5f);
    EXPECT_FLOAT_EQ(ui::view_modes::sprite_view_of(2.5f), 2.5f);
    std::string error;
    EXPECT_FALSE(ui::view_modes::trailer_cam_from(std::nullopt, &error));
    EXPECT_TRUE(error.empty());
    const auto cam = ui::view_modes::trailer_cam_from("pitch=40, near = 5", &error);
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->pitch, 40.0f);
    EXPECT_EQ(cam->near, 5.0f);
    EXPECT_TRUE(error.empty());
    // A text that does not parse gives the defaults, every optional value
    // absent, and the parser's message.
    for (const auto& [text, message] :
         {std::pair{"pitch=4", "`pitch=4`: out of range"}, std::pair{"tilt=3", "`tilt`: no such key"}}) {
        const auto bad = ui::view_modes::trailer_cam_from(text, &error);
        ASSERT_TRUE(bad) << text;
        EXPECT_FALSE(bad->pitch || bad->fov || bad->dist || bad->yaw) << text;
        EXPECT_EQ(bad->flat, 3.0f) << text;
        EXPECT_EQ(bad->radius, 8.0f) << text;
        EXPECT_EQ(error, message);
    }
}

TEST(Zoom, StepsOfTenPercentBetweenTheFitAndFour) {
    MapView v;
    ZoomInput in;
    in.fit = 0.2f;
    in.home = 1;
    for (int n = 1; n <= 20; ++n) {
        in.wheel = 1;
        apply_zoom(v, in);
        EXPECT_LE(v.zoom, 4.0f);
        if (n <= 14) {
            EXPECT_NEAR(v.zoom, std::pow(1.1f, float(n)), 1e-4) << n;
        }
    }
    EXPECT_EQ(v.zoom_step, 14) << "1.1^14 = 3.80, 1.1^15 = 4.18";
    // Down to the fit, never below it.
    for (int n = 0; n < 60; ++n) {
        in.wheel = -1;
        apply_zoom(v, in);
    }
    EXPECT_GE(v.zoom, in.fit);
    EXPECT_LT(v.zoom, in.fit * 1.1f);
    // Locked: the home zoom whatever the input.
    in.locked = true;
    in.wheel = 1;
    apply_zoom(v, in);
    EXPECT_FLOAT_EQ(v.zoom, 1);
    // The whole-map switch holds the fit.
    in.locked = false;
    in.whole_map = true;
    apply_zoom(v, in);
    EXPECT_FLOAT_EQ(v.zoom, in.fit);
    EXPECT_FALSE(zoom_steps(0, 1));
    EXPECT_FALSE(zoom_steps(NAN, 1));
}

TEST(Zoom, FitOfASmallMapIsAtMostFourTenths) {
    const auto game = morvek_test::map::map_game(morvek_test::map::square_map(24, 16));
    EXPECT_LE(fit_zoom(game, {0, 0, 1280, 720}), 0.4f);
    EXPECT_FLOAT_EQ(fit_zoom(game, {0, 0, 0, 0}), 0.4f);
    EXPECT_GE(fit_zoom(game, {0, 0, 1, 1}), 0.01f);
}

TEST(Scroll, SpeedStepsAndTheirLimits) {
    struct Case {
        int32_t speed;
        int64_t ms;
        float want_cells;
    };
    const Case cases[] = {
        {100, 16, 1.0f},      // rint(16 / 0.5) = 32 source pixels, one cell
        {0, 16, 0.25f},       // G = 2.0: four times slower
        {100, 5000, 312.5f},  // the whole of a long frame: rint(5000 / 0.5) source pixels
        {100, -40, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(scroll_step(c.speed, c.ms, 1, 0.6875f, 1, 0)[0], c.want_cells) << c.speed;
    EXPECT_EQ(scroll_speed_from(std::nullopt, std::nullopt), 100);
    EXPECT_EQ(scroll_speed_from(std::string("200"), std::nullopt), 100) << "past 133 it ran backwards";
    EXPECT_EQ(scroll_speed_from(std::string("-3"), std::nullopt), 0);
    EXPECT_EQ(scroll_speed_from(std::nullopt, std::string("40")), 40);
    EXPECT_EQ(scroll_speed_from(std::string("70"), std::string("40")), 70);
    const auto down = scroll_step(100, 16, 2, 0.6875f, 0, 1);
    EXPECT_FLOAT_EQ(down[1], 0.6875f * 22 / 22 / 2) << "22 source pixels a row, halved at zoom 2";
    EXPECT_EQ(scroll_check_line(std::pair{12, 34}, 0, 0, 0),
              "scroll check: origin Some((12, 34)) 0 px differ in the view (worst level 0, 0 by more than 1)");
    EXPECT_EQ(scroll_check_line(std::nullopt, 3, 2, 1),
              "scroll check: origin None 3 px differ in the view (worst level 2, 1 by more than 1)");
}

TEST(DrawList, FlatKeysRowsColumnsAndBridgesFirst) {
    EXPECT_EQ(flat_key({0, 0}), 0x2000200);
    EXPECT_EQ(flat_key({1, 0}) - flat_key({0, 0}), 8);
    EXPECT_EQ(flat_key({0, 1}) - flat_key({0, 0}), 524288);
    EXPECT_GT(flat_key({0, 1}), flat_key({65535, 0})) << "a row further down draws after the whole row above";
    DrawList list{
        {flat_key({2, 3}) + 4, {Drawable::Hero, 0}},      {flat_key({2, 3}) + 2, {Drawable::Building, 1}},
        {flat_key({2, 3}) + 0, {Drawable::MapObject, 2}}, {flat_key({2, 3}) - BRIDGE_SHIFT, {Drawable::Building, 3}},
        {flat_key({2, 3}) + 4, {Drawable::Army, 4}},      {flat_key({0, 2}) + 5, {Drawable::SpellLayer, 3}}};
    sort_draw_list(list);
    const std::vector<uint64_t> order{3, 3, 2, 1, 0, 4};
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].second.index, order[i]) << i;
    EXPECT_EQ(list[0].second.kind, Drawable::Building) << "the bridge first";
    EXPECT_EQ(list[4].second.kind, Drawable::Hero) << "equal keys keep their order";
    // The stable merge above twenty entries keeps equal keys in order too.
    DrawList big;
    for (uint64_t i = 0; i < 50; ++i) big.push_back({int64_t(i % 3), {Drawable::Army, i}});
    sort_draw_list(big);
    for (size_t i = 1; i < big.size(); ++i)
        if (big[i].first == big[i - 1].first) {
            EXPECT_LT(big[i - 1].second.index, big[i].second.index);
        }
}

// A building enters the list when it lies in the searched cells and its
// footprint is by explored land, as its shadow and lights count it seen,
// though its anchor cell itself is still dark.
TEST(DrawList, BuildingsOfTheSearchedCellsSeenAsTheirShadowsSeeThem) {
    auto g = morvek_test::map::demo_game();
    const auto& locs = g.world.locations;
    const auto it =
        std::find_if(locs.begin(), locs.end(), [](const auto& l) { return !rules::world::is_bridge(l.kind); });
    ASSERT_NE(it, locs.end());
    const size_t i = size_t(it - locs.begin());
    const auto [ax, ay] = std::pair(it->anchor[0], it->anchor[1]);
    const auto& m = g.world.tiles();
    g.fog = rules::fog::Fog::of_size(m.width, m.height, true);
    ASSERT_TRUE(g.fog.inside(ax + 2, ay));
    g.fog.mark(ax + 2, ay);
    ASSERT_FALSE(g.fog.explored(ax, ay));
    const auto listed = [&](Camera c) {
        DrawList list;
        fill_draw_list(g, c, list);
        return std::any_of(list.begin(), list.end(), [&](const auto& e) {
            return e.second == DrawEntry{Drawable::Building, i};
        });
    };
    Camera c;
    c.scale = 30;
    c.area = c.viewport = {0, 0, 120, 120};
    c.origin = {float(ax) * 30 - 60, float(ay) * 30 - 60};
    EXPECT_TRUE(listed(c)) << "in view, by explored land";
    c.origin.y = float(ay + 12) * 30;
    EXPECT_FALSE(listed(c)) << "more than a row above the view";
    c.origin.y = float(ay) * 30 - 60;
    g.fog = rules::fog::Fog::of_size(m.width, m.height, true);
    g.fog.mark(ax + 3, ay);
    EXPECT_FALSE(listed(c)) << "three cells from its footprint";
}

TEST(DrawList, AListSortedAgainTakesTheKeptOrderOnlyWhileItIsTheSame) {
    const auto list_of = [](float foot_x, int64_t last_key) {
        DrawList l;
        for (uint64_t i = 0; i < 40; ++i) l.push_back({int64_t((i * 7) % 5), {Drawable::MapObject, i, {float(i), 1}}});
        l[3].second.foot.x = foot_x;
        l.back().first = last_key;
        return l;
    };
    const auto sorted = [](DrawList l) {
        std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return l;
    };
    const auto same_bits = [](const DrawList& a, const DrawList& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].first != b[i].first || a[i].second.index != b[i].second.index ||
                std::bit_cast<uint32_t>(a[i].second.foot.x) != std::bit_cast<uint32_t>(b[i].second.foot.x))
                return false;
        return true;
    };
    SORT_MEMO.slot() = {};
    // Each list after the one before: the same again, a moved key, a foot
    // of -0 where +0 was (equal as floats, not as drawn), one in order
    // already twice, and the one out of order again twice.
    const DrawList cases[] = {list_of(0, 4),         list_of(0, 4),  list_of(0, -1),
                              list_of(-0.0f, -1),    list_of(0, -1), sorted(list_of(0, 4)),
                              sorted(list_of(0, 4)), list_of(0, 4),  list_of(0, 4)};
    for (size_t k = 0; k < std::size(cases); ++k) {
        DrawList l = cases[k];
        sort_draw_list(l);
        EXPECT_TRUE(same_bits(l, sorted(cases[k]))) << "case " << k;
    }
    SORT_MEMO.slot() = {};
}

// Long lists against the standard stable sort: keys of both signs and of
// far apart bytes, many equal keys, in order already, reversed, and the
// map's rows with a few entries appended out of order.
TEST(DrawList, LongListsSortStablyWhateverTheirKeys) {
    const auto sorted = [](DrawList l) {
        std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return l;
    };
    const auto made = [](size_t n, auto key) {
        DrawList l;
        for (uint64_t i = 0; i < n; ++i) l.push_back({key(i), {Drawable::MapObject, i, {float(i), 0}}});
        return l;
    };
    struct Case {
        const char* name;
        DrawList list;
    };
    DrawList rows = made(3000, [](uint64_t i) {
        return flat_key({int32_t(i % 60), int32_t(i / 60)}) + int64_t(i % 2);
    });
    for (uint64_t i = 0; i < 5; ++i) rows.push_back({flat_key({7, int32_t(40 - i * 9)}) + 2, {Drawable::Army, i}});
    // Appended keys equal to keys of the sorted run, and a few more.
    DrawList ties = made(200, [](uint64_t i) { return int64_t(i / 4); });
    for (const int64_t k : {10, 3, 10, 49, 0, -1, 60, 3}) ties.push_back({k, {Drawable::Army, 1000 + ties.size()}});
    const Case cases[] = {
        {"signs and far bytes",
         made(500,
              [](uint64_t i) { return int64_t((i * 2654435761u) % 1000) * (int64_t(1) << 40) - (int64_t(1) << 49); })},
        {"few keys", made(400, [](uint64_t i) { return int64_t((i * 7) % 3) - 1; })},
        {"in order", made(300, [](uint64_t i) { return int64_t(i / 4); })},
        {"reversed", made(300, [](uint64_t i) { return -int64_t(i) * 1000003; })},
        {"extremes", made(64, [](uint64_t i) { return i % 2 ? INT64_MIN + int64_t(i) : INT64_MAX - int64_t(i % 5); })},
        {"rows with entries appended", rows},
        {"entries appended with the run's keys", ties},
    };
    for (const Case& c : cases) {
        SORT_MEMO.slot() = {};
        DrawList l = c.list;
        sort_draw_list(l);
        const DrawList want = sorted(c.list);
        ASSERT_EQ(l.size(), want.size()) << c.name;
        for (size_t i = 0; i < l.size(); ++i) {
            ASSERT_EQ(l[i].first, want[i].first) << c.name << " at " << i;
            ASSERT_EQ(l[i].second.index, want[i].second.index) << c.name << " at " << i;
            ASSERT_EQ(l[i].second.kind, want[i].second.kind) << c.name << " at " << i;
        }
    }
    SORT_MEMO.slot() = {};
}

TEST(DrawList, RotatedKeysSortByTurnedDepth) {
    Camera c;
    c.scale = 32;
    c.view = ui::view25::TiltCamera{};
    c.view->yaw = 0.005f;
    EXPECT_FALSE(rotated(c)) << "|yaw| up to 0.01 uses the flat keys";
    c.view->yaw = 180;
    ASSERT_TRUE(rotated(c));
    // Turned half round, a point further down the map lies further back.
    EXPECT_LT(rotated_key_at(c, 4, {5, 9}), rotated_key_at(c, 4, {5, 2}));
    c.view->yaw = 90;
    EXPECT_EQ(((rotated_key_at(c, 2, {3, 3}) % 8) + 8) % 8, 2) << "the part stays in the low bits";
}

TEST(Picking, FrontMostQuadAndItsMask) {
    auto quad = [](uint64_t kind, uint64_t index, float x, float y, float s) {
        PickQuad q;
        q.kind = kind;
        q.index = index;
        q.corners = {{{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}};
        return q;
    };
    std::vector<PickQuad> quads{quad(PICK_LOCATION, 4, 0, 0, 100), quad(PICK_ARMY, 2, 40, 40, 20)};
    EXPECT_EQ(front_pick(quads, {50, 50}), (std::pair<uint64_t, uint64_t>{PICK_ARMY, 2}));
    EXPECT_EQ(front_pick(quads, {10, 10}), (std::pair<uint64_t, uint64_t>{PICK_LOCATION, 4}));
    EXPECT_EQ(front_pick(quads, {200, 10}).first, PICK_NONE);
    // A clear mask pixel lets the point through to the picture behind.
    static AlphaMask mask{{0b10, 0b00}, 2, 2, 1};
    quads[1].mask = PickMask{{0, 0}, {2, 2}, 9};
    const MaskLookup lookup = [](uint64_t key) -> const AlphaMask* { return key == 9 ? &mask : nullptr; };
    EXPECT_EQ(front_pick(quads, {45, 45}, lookup).first, PICK_LOCATION) << "top left pixel clear";
    EXPECT_EQ(front_pick(quads, {55, 45}, lookup).first, PICK_ARMY) << "top right pixel set";
    quads[1].mask->key = 10;
    EXPECT_EQ(front_pick(quads, {45, 45}, lookup).first, PICK_ARMY) << "an unregistered mask is a hit";

    // The masks the art registers for its sprite textures, as the tap and
    // the tooltip read them: only the top right pixel is opaque.
    qm::gfx::Image picture;
    picture.width = picture.height = 2;
    picture.rgba.assign(16, 0);
    picture.rgba[7] = 255;
    ui::sprite_alpha::register_alpha(77, picture);
    quads[1].mask->key = ui::sprite_alpha::key_of(77);
    EXPECT_EQ(front_pick(quads, {45, 45}, sprite_masks).first, PICK_LOCATION) << "clear in the registered mask";
    EXPECT_EQ(front_pick(quads, {55, 45}, sprite_masks).first, PICK_ARMY) << "opaque in the registered mask";
    ui::sprite_alpha::MASKS.slot().clear();
}

TEST(Picking, KeysThatStopAWalk) {
    EXPECT_TRUE(cuts_walk('E', false));
    EXPECT_FALSE(cuts_walk('E', true));
    EXPECT_FALSE(cuts_walk('=', false));
    EXPECT_FALSE(cuts_walk(uint16_t(ui::shell::Key::KpAdd), true));
    EXPECT_TRUE(cuts_walk('X', true));
}

TEST(Picking, AClickOnThePlannedTargetPlansOnce) {
    const auto game = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    const auto hero = game.tile();
    std::optional<RoutePreview> p;
    const CellXY a{hero.first + 4, hero.second}, b{hero.first + 5, hero.second};
    ASSERT_TRUE(plan_click(p, a, {hero.first, hero.second}, game));
    ASSERT_TRUE(p);
    EXPECT_FALSE(plan_click(p, a, {hero.first, hero.second}, game)) << "the second click walks";
    EXPECT_TRUE(plan_click(p, b, {hero.first, hero.second}, game)) << "another target replans";
    EXPECT_EQ(p->target, b);
}

TEST(Routes, ArrowDirectionsAndTheTravellingWave) {
    EXPECT_EQ(arrow_direction({5, 5}, {4, 4}), 0);
    EXPECT_EQ(arrow_direction({5, 5}, {5, 4}), 1);
    EXPECT_EQ(arrow_direction({5, 5}, {6, 4}), 2);
    EXPECT_EQ(arrow_direction({5, 5}, {6, 5}), 3);
    EXPECT_EQ(arrow_direction({5, 5}, {6, 6}), 4);
    EXPECT_EQ(arrow_direction({5, 5}, {5, 6}), 5);
    EXPECT_EQ(arrow_direction({5, 5}, {4, 6}), 6);
    EXPECT_EQ(arrow_direction({5, 5}, {4, 5}), 7);
    EXPECT_EQ(arrow_direction({5, 5}, {5, 5}), 7);
    for (int64_t t : {0, 50, 90, 91, 180, 1000})
        for (size_t i = 0; i < 12; ++i) {
            const float v = route_brightness(t, 12, i);
            EXPECT_GE(v, 150.0f / 255);
            EXPECT_LE(v, 240.0f / 255);
        }
    EXPECT_FLOAT_EQ(route_brightness(0, 1, 0), 150.0f / 255);
    EXPECT_FLOAT_EQ(route_brightness(90, 1, 0), 240.0f / 255);
}

TEST(Ground, WrappedPiecesAndTheirGuards) {
    EXPECT_TRUE(wrapped_pieces(0, 32, {0, 0, 32, 32}, 0, 0, 32, 32).empty()) << "an empty texture";
    EXPECT_TRUE(wrapped_pieces(32, 32, {0, 0, NAN, 32}, 0, 0, 32, 32).empty()) << "a NaN input";
    EXPECT_TRUE(wrapped_pieces(32, 32, {0, 0, 32, 32}, 0, 0, 32, 0.01f).empty());
    EXPECT_TRUE(wrapped_pieces(1, 1, {0, 0, 1e6f, 1e6f}, 0, 0, 1e5f, 1e5f).empty()) << "beyond 4096 pieces";
    const auto p = wrapped_pieces(32, 32, {0, 0, 96, 32}, 16, 0, 96, 32);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_FLOAT_EQ(p[0].source.x, 16);
    EXPECT_FLOAT_EQ(p[0].source.w, 16);
    EXPECT_FLOAT_EQ(p[1].source.x, 0);
    EXPECT_FLOAT_EQ(p[1].dest.x, 16);
    EXPECT_FLOAT_EQ(p[1].dest.w, 32.6f) << "each piece overlaps its neighbour by 0.6";
    const auto neg = wrapped_pieces(32, 32, {0, 0, 32, 32}, -8, -40, 32, 32);
    EXPECT_FLOAT_EQ(neg[0].source.x, 24);
    EXPECT_FLOAT_EQ(neg[0].source.y, 24);
}

TEST(Ground, SurfaceColoursAndSheet) {
    const auto c = surface_color(15);
    EXPECT_FLOAT_EQ(c.r, 250.0f / 255);
    EXPECT_FLOAT_EQ(c.b, 1);
    EXPECT_FLOAT_EQ(surface_color(200).g, 250.0f / 255);
    EXPECT_FLOAT_EQ(surface_color(2).b, 130.0f / 255);
    const auto meshes = sheet_meshes(std::nullopt, {0, 0, 64, 128});
    ASSERT_EQ(meshes.size(), 16u);
    for (const auto& m : meshes) {
        EXPECT_EQ(m.vertices.size(), 585u);
        EXPECT_EQ(m.indices.size(), 3072u);
        EXPECT_LE(*std::max_element(m.indices.begin(), m.indices.end()), 584);
    }
    EXPECT_FLOAT_EQ(meshes[1].vertices[0].position[2], 8) << "mesh 1 starts at grid row 8";
    EXPECT_FLOAT_EQ(meshes[15].vertices.back().texcoord[1], 1);
    ui::view25::Bend b;
    b.eye = ui::shell::Vec3{1, 2, 3};
    b.angle = -60;
    b.globe = true;
    EXPECT_EQ(bend_of(sheet_of(b)), b);
}

TEST(Ground, BentPictureSizesAreMultiplesOf64) {
    Camera c;
    c.scale = 40;
    c.area = {0, 0, 1280, 800};
    c.view = ui::view25::TiltCamera{};
    c.view->fov = 90;
    c.view->distance = 10;  // k = (800 / 2) / (1 x 10) / 40 = 1
    c.ground = {0, 0, 100, 80};
    EXPECT_EQ(bent_picture_size(c, 1), (std::pair<uint32_t, uint32_t>{4032, 3200}));
    const auto half = bent_picture_size(c, 0.5f);
    EXPECT_EQ(half.first % 64, 0u);
    EXPECT_EQ(half.first, 2048u);
    c.ground = {0, 0, 0, 0};
    EXPECT_EQ(bent_picture_size(c, 1), (std::pair<uint32_t, uint32_t>{64, 64}));
}

TEST(Ground, StepTextsAndPictureDifferences) {
    using ui::terrain::GroundPlan;
    EXPECT_EQ(ground_step_text(std::nullopt), "None");
    GroundPlan p;
    const struct {
        GroundPlan::Kind kind;
        const char* text;
    } kinds[] = {{GroundPlan::Reuse, "Some(Copy)"},
                 {GroundPlan::Water, "Some(Refresh)"},
                 {GroundPlan::Fill, "Some(Fill)"},
                 {GroundPlan::Moving, "Some(Moving)"}};
    for (const auto& k : kinds) {
        p.kind = k.kind;
        EXPECT_EQ(ground_step_text(p), k.text);
    }
    p.kind = GroundPlan::Scroll;
    p.offset = {-3, 2};
    p.bands = {{1277, 0, 3, 800}, {0, 0, 1277, 2}};
    EXPECT_EQ(ground_step_text(p),
              "Some(Scroll { shift: (-3, 2), strips: [(1277, 0, 3, 800), (0, 0, 1277, 2)], refresh: false })");
    p.water = true;
    EXPECT_EQ(ground_step_text(p),
              "Some(Scroll { shift: (-3, 2), strips: [(1277, 0, 3, 800), (0, 0, 1277, 2)], refresh: true })");
    EXPECT_EQ(ground_step_line(ground_step_text(p), std::pair{12, -4}),
              "ground step " + ground_step_text(p) + " origin Some((12, -4))");

    ui::shell::Image a{4, 3, std::vector<uint8_t>(48, 100)}, b = a;
    const auto set = [&](uint32_t x, uint32_t y, std::array<uint8_t, 4> px) {
        std::copy(px.begin(), px.end(), b.rgba.begin() + (y * 4 + x) * 4);
    };
    set(0, 0, {101, 100, 100, 100});
    set(3, 2, {100, 100, 97, 100});
    set(2, 1, {100, 100, 100, 0});  // alpha alone differs: counted, level 0
    const struct {
        ui::shell::IRect region;
        uint64_t differ;
        uint32_t worst;
        uint64_t above_one;
    } cases[] = {
        {{0, 0, 4, 3}, 3, 3, 1},
        {{0, 0, 1, 1}, 1, 1, 0},
        {{1, 0, 40, 40}, 2, 3, 1},  // clamped to the picture
        {{-5, -5, 2, 2}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const ScrollDiff d = compare_pictures(a, b, c.region);
        EXPECT_EQ(d.differ, c.differ) << c.region.x << "," << c.region.w;
        EXPECT_EQ(d.worst, c.worst) << c.region.x << "," << c.region.w;
        EXPECT_EQ(d.above_one, c.above_one) << c.region.x << "," << c.region.w;
    }
    // Pictures of other sizes are not compared.
    EXPECT_EQ(compare_pictures(a, ui::shell::Image{2, 2, std::vector<uint8_t>(16)}, {0, 0, 4, 3}).differ, 0u);
}

TEST(Ground, FlatInViewRunsOnceAndLeavesThePassAlone) {
    Camera c;
    int runs = 0;
    in_view(c, [&](const Camera& g) {
        ++runs;
        EXPECT_EQ(g.origin, c.origin);
        EXPECT_EQ(PASS.slot(), PASS_PLAIN);
    });
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(AREA_OVERRIDE.slot());
}

TEST(Ground, TheHexFallbackDrawsEachCellInItsColour) {
    ui::shell::HeadlessShell shell({1280, 800});
    const auto game = morvek_test::map::demo_game();
    const auto& m = game.world.tiles();
    ASSERT_EQ(m.grid, rules::map::Grid::Hex) << "the demo world is a hex map";
    const Camera cam = Camera::looking_in(game, {0, 0, 1280, 720}, 1, game.pos);
    uint64_t calls = 0;
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        shell.recording().flush();
        (void)shell.recording().take_draw_calls();
        draw_terrain(m, {}, cam);
        shell.recording().flush();
        calls = shell.recording().take_draw_calls();
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    const auto& quads = shell.recording().quads();
    ASSERT_FALSE(quads.empty());
    const CellRange r = terrain_cells(m, cam);
    int checked = 0;
    for (int32_t y = r.r0; y < r.r1; ++y)
        for (int32_t x = r.c0; x < r.c1; ++x) {
            const auto cc = m.center(x, y);
            const auto p = cam.flat_at({cc.first, cc.second});
            if (p.x < 0 || p.y < 0 || p.x > 1280 || p.y > 720) continue;
            const ui::shell::RecordedQuad* top = nullptr;
            for (const auto& q : quads)
                if (p.x >= q.rect.x && p.x < q.rect.x + q.rect.w && p.y >= q.rect.y && p.y < q.rect.y + q.rect.h)
                    top = &q;
            ASSERT_TRUE(top) << x << "," << y;
            EXPECT_EQ(top->color, surface_color(m.codes[m.index(x, y)] & 15)) << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 200);
    // The cells of a code share their draw calls (the software renderer pays
    // for every call).
    EXPECT_LE(calls, 16u + quads.size() / 833) << "draw calls for " << quads.size() << " cells";
    // At the map's left edge the odd rows, half a cell in, reach back to it:
    // their first cell's colour, not the background, stands left of them.
    const Camera left = Camera::looking_in(game, {0, 0, 1280, 720}, 1, {0, game.pos[1]});
    ASSERT_FLOAT_EQ(left.flat_at({-0.5f, 0}).x, 0) << "the view starts at the map's left edge";
    shell.recording().clear_records();
    auto edge = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        draw_terrain(m, {}, left);
        shell.recording().flush();
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, edge(shell));
    const CellRange lr = terrain_cells(m, left);
    int odd = 0;
    for (int32_t y = lr.r0; y < lr.r1; ++y) {
        if (!(y & 1)) continue;
        const Vec2 p = left.flat_at({-0.25f, m.center(0, y).second});
        if (p.y < 0 || p.y > 720) continue;
        const ui::shell::RecordedQuad* top = nullptr;
        for (const auto& q : shell.recording().quads())
            if (p.x >= q.rect.x && p.x < q.rect.x + q.rect.w && p.y >= q.rect.y && p.y < q.rect.y + q.rect.h) top = &q;
        ASSERT_TRUE(top) << "row " << y;
        EXPECT_EQ(top->color, surface_color(m.codes[m.index(0, y)] & 15)) << "row " << y;
        ++odd;
    }
    EXPECT_GT(odd, 5);
    ui::shell::set_active(nullptr);
}

TEST(Events, PlayLinesAndNotices) {
    i18n::set_lang(i18n::Lang::English);
    auto game = morvek_test::map::demo_game();
    ASSERT_FALSE(game.world.armies.empty());
    game.world.armies[0].id = 7;
    game.world.armies[0].name = "Wolves";
    game.pos = {12.5f, 30 * 0.8660254f};
    const auto t = game.tile();
    const std::string at = "(" + std::to_string(t.first) + ", " + std::to_string(t.second) + ")";
    EXPECT_EQ(play_line(rules::playthrough::Encounter{0}, game), "ENCOUNTER army 7 «Wolves» at " + at);
    // The kinds with no place or army of their own, in the log's words too.
    const std::string hero = game.squad.at(0).name(*game.content);
    rules::playthrough::PackageDialog dialog;
    dialog.dialog = {"greeting", {"yes", "no"}};
    rules::ai::AiNews news;
    news.text = "Wolves took Millbrook";
    rules::playthrough::SpellCast lost{12, rules::magic::Army{999999}, rules::magic::TargetLost{}};
    const std::pair<rules::playthrough::Event, std::string> words[] = {
        {rules::playthrough::LevelUp{{0, 5}}, "LEVEL UP member 0 «" + hero + "» to level 5"},
        {rules::playthrough::LevelUp{{99, 2}}, "LEVEL UP member 99 «» to level 2"},
        {rules::playthrough::EventSpell{999999}, "EVENT casts spell 999999"},
        {dialog, "STORY dialog «greeting» opens with the choices «yes», «no»"},
        {rules::playthrough::BattleNews{news}, "NEWS Wolves took Millbrook"},
        {lost, "CAST spell 12 lost: the target left the map"},
        {rules::playthrough::ScriptEvent{rules::events::LoopGuard{}}, "EVENT loop guard reached"},
    };
    for (const auto& [event, line] : words) EXPECT_EQ(play_line(event, game), line);
    const uint64_t gone = game.world.armies.size();
    EXPECT_EQ(play_line(rules::playthrough::Encounter{gone}, game), "ENCOUNTER army 0 «» at " + at) << "a stale army";
    EXPECT_EQ(describe(rules::playthrough::Encounter{gone}, game), "An army attacks!");
    EXPECT_EQ(describe(rules::playthrough::Encounter{0}, game), "Wolves attacks!");
    EXPECT_EQ(play_line(rules::playthrough::Arrived{uint64_t(game.world.locations.size()) + 3}, game),
              "ARRIVED at building 0 «»")
        << "a stale building";
    // A name holding a placeholder shows it as written.
    game.world.armies[0].name = "{loser}";
    EXPECT_EQ(describe(rules::playthrough::Encounter{0}, game), "{loser} attacks!");
    // Control characters stay on one line.
    game.world.armies[0].name = "Wo\nlves\x01";
    EXPECT_EQ(play_line(rules::playthrough::Met{0}, game), "MET army 7 «Wo\\nlves\\u{1}»");
    EXPECT_EQ(escape_controls("a\tb"), "a\\tb");
    // An item the content lacks still gets a name.
    rules::playthrough::TributeEvent tribute;
    tribute.paid = rules::playthrough::ItemTribute{999999};
    tribute.mana = 2;
    EXPECT_EQ(describe(tribute, game), "The village pays with a an unknown item and 2 mana.");
}

TEST(Events, SpellPicturesArePlainNames) {
    EXPECT_EQ(spell_picture("S-Fire"), "Spells/S-Fire.ugs");
    EXPECT_EQ(spell_picture(" S-Fire.ugs "), "Spells/S-Fire.ugs");
    for (const char* bad : {"../x", "a/b", "a\\b", "c:x", "  "}) EXPECT_FALSE(spell_picture(bad)) << bad;
    SPELL_FX.slot().clear();
    qm::data::SpellDef spell;
    spell.effects[0] = qm::data::SpellEffect{"../../etc/passwd", {}};
    spell_effect(spell, 0, 0);
    ASSERT_EQ(SPELL_FX.slot().size(), 1u);
    EXPECT_EQ(SPELL_FX.slot()[0].kind, SpellFx::Picture);
    EXPECT_EQ(SPELL_FX.slot()[0].picture, "Spells/S-Swirl.ugs");
    spell.type = qm::data::MagicKind::DeathMagic;
    spell_effect(spell, 1, 42);
    EXPECT_EQ(SPELL_FX.slot()[1].picture, "Spells/S-Fog.ugs");
    EXPECT_EQ(SPELL_FX.slot()[1].at, 42u);
    SPELL_FX.slot().clear();
}

TEST(Events, HandlingABatchSetsTheNoticeOfTheLastDescribedEvent) {
    i18n::set_lang(i18n::Lang::English);
    auto game = morvek_test::map::demo_game();
    game.world.armies[0].name = "Wolves";
    std::optional<std::string> notice;
    std::deque<ui::dialog::Dialog> dialogs;
    const auto r =
        handle_events(game, {rules::playthrough::Encounter{99999}, rules::playthrough::Encounter{0}}, notice, dialogs);
    EXPECT_FALSE(r);
    EXPECT_EQ(notice, "Wolves attacks!");
    // An empty batch changes nothing.
    EXPECT_FALSE(handle_events(game, {}, notice, dialogs));
    EXPECT_EQ(notice, "Wolves attacks!");
    rules::playthrough::DayReport day;
    handle_events(game, {day}, notice, dialogs);
    EXPECT_EQ(dialogs.size(), 1u) << "the day report is queued";
}

TEST(Camera, ClampsToTheMapAndFindsItsCells) {
    const auto game = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    const Rect area{0, 0, 1280, 720};
    // At zoom 2 the map is wider than the area (without a shell a cell is 15 pixels at zoom 1).
    const Camera far = Camera::looking_in(game, area, 2, {-1000, -1000});
    EXPECT_GE(far.origin.x, -0.5f * far.scale - 1e-3f) << "the map's left edge stays at the area's left edge";
    EXPECT_FLOAT_EQ(far.viewport.h, area.h + bar_height_now());
    const Camera c = Camera::looking_in(game, area, 2, {30, 20});
    const auto f = c.focus();
    EXPECT_NEAR(f[0], 30, 1e-3);
    EXPECT_NEAR(f[1], 20, 1e-3);
    const auto mid = c.tile_at_screen(c.screen_at({30, 20 * 0.6875f}));
    ASSERT_TRUE(mid);
    EXPECT_EQ(*mid, (CellXY{30, 20}));
    EXPECT_FALSE(c.tile_at_screen({-5, 10})) << "outside the area";
    EXPECT_FALSE(c.tile_at_screen({10, 790})) << "on the game bar";
    // The extended edge lets the view travel 7 cells past the edge.
    ui::view_modes::EXTEND_EDGE = true;
    const Camera ext = Camera::looking_in(game, area, 2, {-1000, 20});
    ui::view_modes::EXTEND_EDGE = false;
    EXPECT_NEAR(ext.focus()[0], far.focus()[0] - 7, 1e-2);
    const auto path = bench_pan_path(game, 2);
    EXPECT_LT(path[0], path[1]);
    EXPECT_FALSE(army_pointer(game, game.world.armies.size()));
    ASSERT_TRUE(army_pointer(game, 0));
}

}  // namespace
