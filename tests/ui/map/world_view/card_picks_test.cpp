// Picking a building drawn from depth cards: the flat view leaves no pick
// quad, the tilted view one for the leaned group, the bent ground one for
// each card standing on its own foot, in the cards' order and with the
// building's atlas region; the pointer over a card's quad picks the building.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "formats/depth/cache/cache.hpp"
#include "formats/depth/depth.hpp"
#include "formats/qm/sprites/cards.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/map/world_view/tilted_fog.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/kit/base/sprite_alpha/sprite_alpha.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/ground.hpp"
#include "ui/map/world_view/objects.hpp"
#include "ui/map/world_view/pick.hpp"
#include "ui/map/world_view/standing.hpp"

namespace {

using namespace ui::world_view;
using qm::sprites::cards::Card;

// The castle's picture, whole and opaque: the only building picture, so no
// other waits for the depth service.
qm::gfx::Image castle_picture() { return morvek_test::map::framed(48, 40, {200, 120, 60, 255}); }

// Three upright strips side by side, each meeting the ground at its own foot.
std::vector<Card> castle_cards() {
    std::vector<Card> out;
    for (int i = 0; i < 3; ++i) {
        const float x0 = 16.0f * float(i), x1 = x0 + 16;
        Card c;
        c.verts = {{x0, 0}, {x1, 0}, {x1, 40}, {x0, 40}};
        c.tris = {0, 1, 2, 0, 2, 3};
        c.foot = {x0 + 8, 40 - 6.0f * float(i)};
        out.push_back(c);
    }
    return out;
}

struct CastleCardArt final : morvek_test::map::ObjectArt {
    uint8_t first = 0, second = 0;

    qm::QmResult<qm::gfx::ObjectSprites> map_objects() override {
        auto sheet = rest.map_objects();
        if (!sheet) return sheet;
        std::erase_if(sheet->sprites, [](const qm::gfx::ObjectSprite& s) { return s.kind == 1; });
        qm::gfx::ObjectSprite s;
        s.kind = 1;
        s.variant = first;
        s.aux = second;
        s.picture = castle_picture();
        sheet->sprites.push_back(std::move(s));
        return sheet;
    }
};

class CardPicks : public morvek_test::TiltedFog {
protected:
    morvek_test::TempDir home{"card-picks"};
    morvek_test::EnvVar home_var{"HOME", home.path().string()};
    morvek_test::EnvVar no_snapshot{"MORVEK_SNAPSHOT", std::nullopt};
    std::unique_ptr<ui::qm_art::QmArt> art;
    size_t castle = 0;
    std::optional<Camera> drawn_with;

    void SetUp() override {
        TiltedFog::SetUp();
        ui::qm_art::BUILDING_CARDS.slot() = true;
        ui::view_modes::VIEW_PITCH = 55;
        ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = 0;
        const auto& ls = game.world.locations;
        castle = size_t(std::find_if(ls.begin(), ls.end(),
                                     [](const auto& l) { return l.kind == rules::world::LocationKind::Castle; }) -
                        ls.begin());
        ASSERT_LT(castle, ls.size());
        // The cards wait in the card cache, as a run before this one left them.
        const auto folder = depth::cache_folder();
        ASSERT_TRUE(folder);
        const qm::gfx::Image picture = castle_picture();
        ASSERT_TRUE(depth::cache::write(*folder, qm::sprites::cards::sprite_key(picture), picture.width, picture.height,
                                        castle_cards()));
        auto source = std::make_unique<CastleCardArt>();
        source->first = ls[castle].picture[0];
        source->second = ls[castle].picture[1];
        art = std::make_unique<ui::qm_art::QmArt>(std::move(source));
        // South of the castle, looking north at it; both in the open.
        const auto& l = ls[castle];
        const auto c = game.world.tiles().center(l.anchor[0] - 1, l.anchor[1] + 5);
        game.pos = {c.first, c.second};
        game.fog.reveal(l.anchor[0], l.anchor[1], 10);
    }
    void TearDown() override {
        ui::qm_art::BUILDING_CARDS.slot().reset();
        depth::set_unknown(0);
        ui::view_modes::FIRST_PERSON = false;
        ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = std::nanf("");
        ui::view_modes::VIEW_PITCH = std::nanf("");
        TiltedFog::TearDown();
    }
    Camera camera() const { return Camera::looking_in(game, map_area(), 1, hero_display_pos(game)); }
    // The castle's pick quads of one frame; `before` runs first.
    std::vector<PickQuad> castle_quads(const std::function<void()>& before = [] {}) {
        shell.recording().clear_records();
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            ui::frame_input::begin_frame();
            before();
            WorldDraw req;
            req.game = &game;
            req.art = art.get();
            req.camera = camera();
            req.live = false;
            drawn_with = req.camera;
            begin_effects(game, req.camera);
            draw_world(req);
            shell.recording().flush();
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        std::vector<PickQuad> out;
        PICKS.with_borrow([&](const std::vector<PickQuad>& q) {
            for (const PickQuad& p : q)
                if (p.kind == PICK_LOCATION && p.index == castle) out.push_back(p);
        });
        return out;
    }
};

TEST_F(CardPicks, FlatNoneTiltedOneForTheGroupBentOnePerStandingCard) {
    struct Case {
        const char* what;
        bool tilted, bent;
        size_t quads;
    };
    const Case cases[] = {
        {"flat view", false, false, 0},
        {"tilted view: the leaned group stands as one", true, false, 1},
        {"bent ground: each card stands on its own", true, true, 3},
    };
    for (const Case& k : cases) {
        ui::view_modes::TILT_VIEW = k.tilted;
        ui::view_modes::FIRST_PERSON = k.bent;
        const auto q = castle_quads();
        ASSERT_EQ(q.size(), k.quads) << k.what;
        ASSERT_TRUE(drawn_with);
        EXPECT_EQ(drawn_with->bent(), k.bent) << k.what;
    }
    // Each card's quad is the trimmed picture stood up about that card's
    // foot, in the cards' order, masked by the building's atlas region.
    const auto q = castle_quads();
    ASSERT_EQ(q.size(), 3u);
    const Camera c = ground_camera(*drawn_with);
    const auto& l = game.world.locations[castle];
    const auto& atlas = art->atlas();
    ASSERT_TRUE(atlas);
    const ui::qm_art::Slot* slot = atlas->slot(1, l.picture[0], l.picture[1]);
    ASSERT_TRUE(slot);
    const ui::shell::Rect at = building_picture(l, art.get(), c);
    const float s = c.scale / 32;
    const PictureForm f = form_of(*slot);
    const ui::shell::Rect trimmed{at.x + f.trim_offset.x * s, at.y + f.trim_offset.y * s, f.trim_size.x * s,
                                  f.trim_size.y * s};
    const auto cards = castle_cards();
    for (size_t i = 0; i < 3; ++i) {
        const Vec2 foot{at.x + cards[i].foot[0] * s, at.y + cards[i].foot[1] * s};
        const auto want = picture_quad(c, drawn_with->area, standing_model(c, foot), trimmed);
        ASSERT_TRUE(want) << i;
        for (size_t j = 0; j < 4; ++j) {
            EXPECT_NEAR(q[i].corners[j].x, (*want)[j].x, 1e-3f) << "card " << i << " corner " << j;
            EXPECT_NEAR(q[i].corners[j].y, (*want)[j].y, 1e-3f) << "card " << i << " corner " << j;
        }
        ASSERT_TRUE(q[i].mask) << i;
        EXPECT_EQ(q[i].mask->tex_origin.x, slot->rect.x);
        EXPECT_EQ(q[i].mask->tex_origin.y, slot->rect.y);
        EXPECT_EQ(q[i].mask->tex_size.x, slot->rect.w);
        EXPECT_EQ(q[i].mask->tex_size.y, slot->rect.h);
        EXPECT_EQ(q[i].mask->key, ui::sprite_alpha::key_of(atlas->texture.id));
    }
    EXPECT_NE(q[0].corners[0].x, q[1].corners[0].x) << "the cards stand apart";
}

TEST_F(CardPicks, ThePointerOverACardOnBentGroundPicksTheBuilding) {
    ui::view_modes::TILT_VIEW = true;
    ui::view_modes::FIRST_PERSON = true;
    const auto q = castle_quads();
    ASSERT_EQ(q.size(), 3u);
    // Low in the middle card's quad, over the picture.
    const auto& k = q[1].corners;
    const Vec2 at{(k[0].x + k[1].x + k[2].x + k[3].x) / 4, (k[0].y + k[1].y + 3 * (k[2].y + k[3].y)) / 8};
    shell.set_script(ui::shell::FrameScript().mouse_move(shell.frames_begun(), at.x, at.y));
    std::optional<CellXY> pointed;
    std::vector<PickQuad> all;
    (void)castle_quads([&] {
        all = PICKS.with_borrow([](const std::vector<PickQuad>& p) { return p; });
        pointed = pointed_tile(game, camera(), false);
    });
    EXPECT_EQ(front_pick(all, at, sprite_masks), (std::pair<uint64_t, uint64_t>{PICK_LOCATION, castle}));
    const auto& l = game.world.locations[castle];
    const auto want = building_cell(game, l.anchor[0], l.anchor[1], l.size[0], l.size[1]);
    ASSERT_TRUE(want);
    EXPECT_EQ(pointed, want);
}

}  // namespace
