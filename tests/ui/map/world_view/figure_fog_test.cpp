// Figures under the fog in the tilted view: an army stands as visible as the
// fog at its foot (the shown fog with the shows' darkness over it), is left
// out where the fog hides it, and keeps full strength in the flat view (the
// token of an army or hero without figure art fades the same way); past
// the map's edge the shade is hidden, or the border cell's with the edge extended.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/map/world_view/tilted_fog.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/figures.hpp"
#include "ui/map/world_view/fog_draw.hpp"
#include "ui/map/world_view/shows.hpp"

namespace {

using namespace ui::world_view;

class FiguresUnderFog : public morvek_test::TiltedFog {
protected:
    ui::qm_art::QmArt art{std::make_unique<morvek_test::map::FigureArt>()};
    std::deque<Showing> shows;
    std::optional<Showing> current;
    double clock = 0;

    void SetUp() override {
        TiltedFog::SetUp();
        game.fog.reveal(cell().first, cell().second, 12);
    }
    const rules::world::Army& army() const { return game.world.armies.at(0); }
    rules::map::Cell cell() const { return army().tile(game.world.tiles()); }
    MapPoint at() const { return game.army_display_pos(army()); }
    // Holds back a block of cells reaching `right` columns right of the army
    // and `left` left of it, `up` rows above and below.
    void hold_back(int32_t left, int32_t right, int32_t up) { hold_back_round(cell(), left, right, up); }
    void hold_back_round(rules::map::Cell at, int32_t left, int32_t right, int32_t up) {
        rules::playthrough::Shown held;
        for (int32_t y = at.second - up; y <= at.second + up; ++y)
            for (int32_t x = at.first - left; x <= at.first + right; ++x) held.cells.push_back({x, y});
        game.revealed.push_back(held);
    }
    // One frame looked at from `look`, on fresh records; `made` runs while
    // the frame's GPU is there.
    void frame(
        MapPoint look, ui::qm_art::QmArt* with, const std::function<void()>& made = [] {}) {
        shell.recording().clear_records();
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            ui::frame_input::begin_frame();
            made();
            WorldDraw req;
            req.game = &game;
            req.art = with;
            req.camera = Camera::looking_in(game, map_area(), 1, look);
            req.live = false;
            req.shows = &shows;
            req.current_show = &current;
            req.view_clock = clock;
            begin_effects(game, req.camera);
            draw_world(req);
            shell.recording().flush();
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
    }
    // The alphas of the army's figure quads in one frame looked at from the army.
    std::vector<float> army_alphas() {
        const auto name = army_figure(army().figure, army().ship);
        EXPECT_TRUE(name);
        std::optional<ui::chrome::Texture> sheet;
        frame(at(), &art, [&] {
            if (name) sheet = art.figure_sheet_texture(*name);
        });
        EXPECT_TRUE(sheet);
        std::vector<float> out;
        for (const auto& q : shell.recording().quads())
            if (sheet && q.texture == sheet->id) out.push_back(q.color.a);
        return out;
    }
    // The shown darkness of the army's cell as the fog drawn last shows it.
    float shown_darkness() const { return ui::minimap::fog_amount_at(cell().first, cell().second, game.fog); }

    // Without art every figure is a token: a disc ringed in its side's
    // colour. The alpha bytes of the rings of that colour in one frame
    // looked at from `look`.
    std::vector<uint8_t> ring_alphas(MapPoint look, std::array<uint8_t, 3> side) {
        frame(look, nullptr);
        std::vector<uint8_t> out;
        for (const auto& m : shell.recording().meshes()) {
            if (m.vertices.empty()) continue;
            const auto& rgba = m.vertices.front().color;
            if (rgba[0] == side[0] && rgba[1] == side[1] && rgba[2] == side[2]) out.push_back(rgba[3]);
        }
        return out;
    }
};

TEST_F(FiguresUnderFog, AnArmyTakesTheFogShadeOfItsFootAndIsLeftOutWhereHidden) {
    const auto clear = army_alphas();
    ASSERT_EQ(clear.size(), 1u) << "one figure quad of the army";
    EXPECT_FLOAT_EQ(clear[0], 1);

    // Held-back cells from the next column right: the army's cell is partly dark.
    hold_back(-1, 6, 6);
    const auto fogged = army_alphas();
    const float dark = shown_darkness();
    ASSERT_GT(dark, 0.2f);
    ASSERT_LT(dark, 0.8f);
    ASSERT_EQ(fogged.size(), 1u);
    EXPECT_NEAR(fogged[0], shade_of_darkness(dark), 1e-5f);
    EXPECT_LT(fogged[0], 1);

    // Wholly held back: hidden, not drawn at all.
    hold_back(6, 6, 6);
    EXPECT_TRUE(army_alphas().empty());

    // The flat view has no fog shade: full strength under the same fog.
    ui::view_modes::TILT_VIEW = false;
    const auto flat = army_alphas();
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_FLOAT_EQ(flat[0], 1);
}

TEST_F(FiguresUnderFog, WithoutFigureArtTheTokensOfTheArmyAndTheHeroTakeTheFogShade) {
    // The army is hostile (a red ring), the hero's ring blue; the hero stands
    // eight columns left of the army, within the revealed round.
    game.world.armies.at(0).attitude = -1;
    const rules::map::Cell hero_cell{cell().first - 8, cell().second};
    game.pos = {game.world.tiles().center(hero_cell.first, hero_cell.second).first,
                game.world.tiles().center(hero_cell.first, hero_cell.second).second};
    const std::array<uint8_t, 3> red{220, 60, 50}, blue{70, 130, 230};
    struct Case {
        const char* what;
        bool hero;
        bool fogged;
    };
    const Case cases[] = {{"army in the clear", false, false},
                          {"hero in the clear", true, false},
                          {"army under half fog", false, true},
                          {"hero under half fog", true, true}};
    for (const Case& k : cases) {
        game.revealed.clear();
        const rules::map::Cell at = k.hero ? hero_cell : cell();
        // Held back from the next column right: the figure's own cell is partly dark.
        if (k.fogged) hold_back_round(at, -1, 6, 6);
        const MapPoint look = k.hero ? game.pos : this->at();
        (void)ring_alphas(look, red);  // brings the shown fog up to date
        const float dark = ui::minimap::fog_amount_at(at.first, at.second, game.fog);
        if (k.fogged) {
            ASSERT_GT(dark, 0.2f) << k.what;
            ASSERT_LT(dark, 0.8f) << k.what;
        } else {
            ASSERT_EQ(dark, 0) << k.what;
        }
        const auto alphas = ring_alphas(look, k.hero ? blue : red);
        ASSERT_EQ(alphas.size(), 1u) << k.what;
        EXPECT_NEAR(float(alphas[0]), float(ui::shell::color_byte(shade_of_darkness(dark))), 1) << k.what;
        if (k.fogged) {
            EXPECT_LT(int(alphas[0]), 230) << k.what;
        }
    }
}

TEST_F(FiguresUnderFog, ARunningRevealDarkensTheArmyAsItDarkensTheFog) {
    rules::playthrough::Shown req;
    req.column = cell().first + 4, req.row = cell().second, req.radius = 2;
    for (int32_t y = cell().second - 6; y <= cell().second + 6; ++y)
        for (int32_t x = cell().first - 2; x <= cell().first + 10; ++x) req.cells.push_back({x, y});
    const auto show = Showing::make(game, req);
    ASSERT_TRUE(show);
    shows.push_back(*show);
    const size_t i = size_t(cell().second) * size_t(game.fog.w) + size_t(cell().first);
    const auto extra = [&] {
        const auto d = show_darkness(shows, current, game.fog.w, game.fog.h, clock);
        return d.empty() ? 0.0f : d[i];
    };
    const Camera cam = Camera::looking_in(game, map_area(), 1, at());
    (void)army_alphas();  // brings the shown fog up to date
    ASSERT_NEAR(shown_darkness(), 0, 1e-6f) << "the army's cell is clear but for the show";

    struct Case {
        std::optional<double> start;
        double now;
        float least, most;  // the show's darkness at the army
    };
    // Waiting (the old darkness whole), the wave's front at the army, and over.
    const Case cases[] = {{std::nullopt, 0, 1, 1}, {0.0, 0.8 + 1.2 * 0.18, 0.2f, 0.8f}, {0.0, 5, 0, 0}};
    for (const Case& k : cases) {
        shows.front().start = k.start;
        clock = k.now;
        const Shade at_now{&game, &shows, &current, clock};
        const float e = extra();
        ASSERT_GE(e, k.least) << k.now;
        ASSERT_LE(e, k.most) << k.now;
        EXPECT_NEAR(at_now.at(cam, cam.flat_at(at())), shade_of_darkness(e), 1e-5f) << k.now;
        const auto alphas = army_alphas();
        if (shade_of_darkness(e) <= 0) {
            EXPECT_TRUE(alphas.empty()) << k.now;
            continue;
        }
        ASSERT_EQ(alphas.size(), 1u) << k.now;
        EXPECT_NEAR(alphas[0], shade_of_darkness(e), 1e-5f) << k.now;
    }
}

TEST_F(FiguresUnderFog, PastTheMapEdgeTheShadeIsHiddenOrTheBorderCellsWithTheEdgeExtended) {
    game.fog.reveal(0, cell().second, 8);
    const MapPoint border{0, at()[1]}, past{-1, at()[1]};
    (void)army_alphas();  // brings the shown fog up to date
    const Camera cam = Camera::looking_in(game, map_area(), 1, border);
    const Shade shade{&game, &shows, &current, clock};
    const float inside = shade.at(cam, cam.flat_at(border));
    ASSERT_GT(inside, 0.5f);
    EXPECT_EQ(shade.at(cam, cam.flat_at(past)), 0);
    ui::view_modes::EXTEND_EDGE = true;
    EXPECT_EQ(shade.at(cam, cam.flat_at(past)), inside);
    ui::view_modes::EXTEND_EDGE = false;
}

}  // namespace
