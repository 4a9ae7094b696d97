// Picking in the tilted view: every standing hero, army and building drawn
// leaves its screen quad in the pick list, in drawing order; hidden ones and
// the flat view leave none, and the pointer over a standing army points at
// the army's cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/map/world_view/tilted_fog.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/figures.hpp"
#include "ui/map/world_view/ground.hpp"
#include "ui/map/world_view/pick.hpp"
#include "ui/map/world_view/standing.hpp"

namespace {

using namespace ui::world_view;

class StandingPicks : public morvek_test::TiltedFog {
protected:
    ui::qm_art::QmArt art{std::make_unique<morvek_test::map::FigureArt>()};
    std::deque<Showing> shows;
    std::optional<Showing> current;
    std::optional<ui::chrome::Texture> hero_sheet, army_sheet;
    std::optional<Camera> drawn_with;

    void SetUp() override {
        TiltedFog::SetUp();
        // Off the castle (which hides a hero inside it), with the army beside.
        place_hero(11, 10);
        place_army(14, 11);
        game.fog.reveal(11, 10, 14);
    }
    MapPoint centre_of(int32_t x, int32_t y) const {
        const auto c = game.world.tiles().center(x, y);
        return {c.first, c.second};
    }
    void place_hero(int32_t x, int32_t y) { game.pos = centre_of(x, y); }
    void place_army(int32_t x, int32_t y) { game.world.armies.at(0).pos = centre_of(x, y); }
    Camera camera() const { return Camera::looking_in(game, map_area(), 1, hero_display_pos(game)); }
    std::vector<PickQuad> picks() const {
        return PICKS.with_borrow([](const std::vector<PickQuad>& q) { return q; });
    }
    // One frame of the world; `before` runs first, with the last frame's picks.
    void frame(const std::function<void()>& before = [] {}) {
        shell.recording().clear_records();
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            ui::frame_input::begin_frame();
            before();
            hero_sheet = art.figure_sheet_texture(hero_figure_name(game.hero_figure, game.archetype, false));
            army_sheet = art.figure_sheet_texture(*army_figure(game.world.armies[0].figure, game.world.armies[0].ship));
            WorldDraw req;
            req.game = &game;
            req.art = &art;
            req.camera = camera();
            drawn_with = req.camera;
            req.live = false;
            req.shows = &shows;
            req.current_show = &current;
            begin_effects(game, req.camera);
            draw_world(req);
            shell.recording().flush();
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
    }
    static size_t count(const std::vector<PickQuad>& q, uint64_t kind, uint64_t index) {
        return size_t(
            std::count_if(q.begin(), q.end(), [&](const PickQuad& p) { return p.kind == kind && p.index == index; }));
    }
    static size_t position(const std::vector<PickQuad>& q, uint64_t kind) {
        return size_t(std::find_if(q.begin(), q.end(), [&](const PickQuad& p) { return p.kind == kind; }) - q.begin());
    }
    // Where a texture is first drawn in the frame's recorded quads.
    size_t drawn_at(const std::optional<ui::chrome::Texture>& t) {
        const auto& quads = shell.recording().quads();
        return size_t(std::find_if(quads.begin(), quads.end(), [&](const auto& q) { return t && q.texture == t->id; }) -
                      quads.begin());
    }
};

TEST_F(StandingPicks, ATiltedFrameLeavesOneQuadPerStandingHeroArmyAndBuildingInDrawingOrder) {
    frame();
    const auto q = picks();
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(count(q, PICK_HERO, 0), 1u);
    EXPECT_EQ(count(q, PICK_ARMY, 0), 1u);
    EXPECT_EQ(count(q, PICK_LOCATION, 0), 1u) << "the castle beside the hero";
    EXPECT_EQ(count(q, PICK_NONE, 0), 0u);
    for (const PickQuad& p : q) {
        EXPECT_EQ(count(q, p.kind, p.index), 1u) << p.kind << " " << p.index;
        if (p.kind == PICK_LOCATION) {
            ASSERT_LT(p.index, game.world.locations.size());
            EXPECT_FALSE(rules::world::is_bridge(game.world.locations[p.index].kind));
        }
    }
    // The figures' masks are their frames in their sheets.
    const PickQuad& hero = q[position(q, PICK_HERO)];
    ASSERT_TRUE(hero.mask);
    ASSERT_TRUE(hero_sheet);
    EXPECT_EQ(hero.mask->tex_size.x, float(hero_sheet->w / 8));
    // The quads follow the drawing: the hero's and the army's sheets drawn in
    // the same order as their quads.
    ASSERT_TRUE(army_sheet);
    ASSERT_NE(hero_sheet->id, army_sheet->id);
    const size_t hero_drawn = drawn_at(hero_sheet), army_drawn = drawn_at(army_sheet);
    ASSERT_LT(hero_drawn, shell.recording().quads().size());
    ASSERT_LT(army_drawn, shell.recording().quads().size());
    EXPECT_EQ(position(q, PICK_HERO) < position(q, PICK_ARMY), hero_drawn < army_drawn);
    // The army's picture stands above its foot.
    const PickQuad& army = q[position(q, PICK_ARMY)];
    const Vec2 foot = camera().screen_at(game.army_display_pos(game.world.armies[0]));
    float x0 = army.corners[0].x, x1 = x0, y0 = army.corners[0].y, y1 = y0;
    for (const Vec2& c : army.corners)
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    EXPECT_LT(x0, foot.x);
    EXPECT_GT(x1, foot.x);
    EXPECT_LT(y0, foot.y - 10);
}

TEST_F(StandingPicks, HiddenFiguresAndTheFlatViewLeaveNoQuads) {
    struct Case {
        const char* what;
        bool tilted;
        int32_t hero_x, hero_y, army_x, army_y;
        size_t heroes, armies;
    };
    // The castle's anchor is (6, 8), a village's (12, 14).
    const Case cases[] = {
        {"army in a village", true, 11, 10, 12, 14, 1, 0},
        {"hero in the castle", true, 6, 8, 14, 11, 0, 1},
        {"flat view", false, 11, 10, 14, 11, 0, 0},
    };
    for (const Case& k : cases) {
        ui::view_modes::TILT_VIEW = k.tilted;
        place_hero(k.hero_x, k.hero_y);
        place_army(k.army_x, k.army_y);
        frame();
        const auto q = picks();
        EXPECT_EQ(count(q, PICK_HERO, 0), k.heroes) << k.what;
        EXPECT_EQ(count(q, PICK_ARMY, 0), k.armies) << k.what;
        EXPECT_EQ(count(q, PICK_NONE, 0), 0u) << k.what;
        if (!k.tilted) {
            EXPECT_TRUE(q.empty()) << k.what;
        }
    }
}

TEST_F(StandingPicks, ThePointerOverAStandingArmyPointsAtItsCell) {
    frame();
    const auto q = picks();
    ASSERT_EQ(count(q, PICK_ARMY, 0), 1u);
    const auto& corners = q[position(q, PICK_ARMY)].corners;
    const Vec2 mid{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    shell.set_script(ui::shell::FrameScript().mouse_move(shell.frames_begun(), mid.x, mid.y));
    std::optional<CellXY> pointed, ground;
    frame([&] {
        pointed = pointed_tile(game, camera(), false);
        ground = camera().tile_under_mouse();
    });
    const auto cell = game.world.armies[0].tile(game.world.tiles());
    ASSERT_TRUE(pointed);
    EXPECT_EQ(*pointed, (CellXY{cell.first, cell.second}));
    // The figure stands up off its cell: the ground under the pointer is another.
    EXPECT_NE(ground, pointed);
}

TEST_F(StandingPicks, AnArmyStandsInItsOwnFiguresPictureOrTheTokensBox) {
    struct Case {
        const char* what;
        uint8_t figure, ship;
        bool fallback, as_ship;
    };
    const Case cases[] = {
        {"a peasant", 5, 0, false, false},
        {"a merchant ship", 0, 3, false, true},
        {"no figure", 13, 0, true, false},
    };
    for (const Case& k : cases) {
        auto& a = game.world.armies.at(0);
        a.figure = k.figure;
        a.ship = k.ship;
        frame();
        const auto q = picks();
        ASSERT_EQ(count(q, PICK_ARMY, 0), 1u) << k.what;
        // Standing pictures are made with the ground's camera, projected into the view's area.
        ASSERT_TRUE(drawn_with);
        const Camera c = ground_camera(*drawn_with);
        const MapPoint p = game.army_display_pos(a);
        const Vec2 foot = c.flat_at(p);
        ui::shell::Rect want{foot.x - 13, foot.y - 21, 26, 26};
        if (!k.fallback) {
            const auto r = figure_rect(&art, *army_figure(k.figure, k.ship), c, k.as_ship, p);
            ASSERT_TRUE(r) << k.what;
            want = *r;
        }
        const auto corners = picture_quad(c, drawn_with->area, standing_model(c, foot), want);
        ASSERT_TRUE(corners) << k.what;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(q[position(q, PICK_ARMY)].corners[i].x, (*corners)[i].x, 1e-3f) << k.what << " " << i;
            EXPECT_NEAR(q[position(q, PICK_ARMY)].corners[i].y, (*corners)[i].y, 1e-3f) << k.what << " " << i;
        }
    }
}

}  // namespace
