// The tilted views lay the fog on the ground before anything stands on it:
// every fog picture draw (the ground fog and the raised mist) comes before
// the first standing picture there, in every mist look, while the flat view
// lays its fog over the drawn map. Standing things take the fog of their own
// cell, so without art the plain shapes of a village and a tree fade with
// their cell's visibility in the tilted view, and keep full strength in the
// flat one, where the fog lies over them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/map/world_view/tilted_fog.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/fog_draw.hpp"
#include "ui/map/world_view/objects.hpp"

namespace {

using namespace ui::world_view;
using ui::mist::MistMode;

class StandingOverFog : public morvek_test::TiltedFog {
protected:
    // The village at (28, 26) of the fixture's lattice, made a town, and a
    // tree of our own eight columns left of it.
    static constexpr int32_t VILLAGE_X = 28, VILLAGE_Y = 26, TREE_X = 20, TREE_Y = 26;

    void SetUp() override {
        TiltedFog::SetUp();
        const auto& m = game.world.tiles();
        game.world.map = std::make_shared<const rules::map::TileMap>(rules::map::TileMap::from_codes(
            m.grid, m.width, m.height, m.codes, {rules::map::decoration(TREE_X, TREE_Y, 9, 0)}));
        game.fog.reveal(24, 26, 12);
        // A town: the only box of its colour (the other villages share theirs).
        for (auto& l : game.world.locations)
            if (l.anchor[0] == VILLAGE_X && l.anchor[1] == VILLAGE_Y) l.kind = rules::world::LocationKind::Town;
    }
    void TearDown() override {
        ui::mist::MODE.slot() = MistMode::Off;
        ui::view_modes::FIRST_PERSON = false;
        TiltedFog::TearDown();
    }
    MapPoint at(int32_t x, int32_t y) const {
        const auto c = game.world.tiles().center(x, y);
        return {c.first, c.second};
    }
    // Holds back the cells from the next column right of (x, y) on, six rows
    // above and below: the cell itself stays explored but partly dark.
    void half_fog(int32_t x, int32_t y) {
        rules::playthrough::Shown held;
        for (int32_t yy = y - 6; yy <= y + 6; ++yy)
            for (int32_t xx = x + 1; xx <= x + 7; ++xx) held.cells.push_back({xx, yy});
        game.revealed.push_back(held);
    }
    // The screen's untextured quads and meshes in the colour `rgb`: where
    // each is drawn (its middle, in flat drawing points) and its alpha byte.
    std::vector<std::pair<Vec2, uint8_t>> drawn_in(std::array<uint8_t, 3> rgb) {
        std::vector<std::pair<Vec2, uint8_t>> out;
        const auto& rec = shell.recording();
        for (const auto& q : rec.quads()) {
            const std::array<uint8_t, 3> c{ui::shell::color_byte(q.color.r), ui::shell::color_byte(q.color.g),
                                           ui::shell::color_byte(q.color.b)};
            if (q.target == 0 && q.texture == 0 && c == rgb)
                out.push_back({{q.rect.x + q.rect.w / 2, q.rect.y + q.rect.h / 2}, ui::shell::color_byte(q.color.a)});
        }
        for (const auto& m : rec.meshes()) {
            if (m.target != 0 || m.vertices.empty()) continue;
            const auto& c = m.vertices.front().color;
            if (std::array<uint8_t, 3>{c[0], c[1], c[2]} != rgb) continue;
            Vec2 mean{};
            for (const auto& v : m.vertices) mean.x += v.position[0], mean.y += v.position[1];
            out.push_back({{mean.x / float(m.vertices.size()), mean.y / float(m.vertices.size())}, c[3]});
        }
        return out;
    }
};

TEST_F(StandingOverFog, TheTiltedViewsLayEveryFogDrawBeforeTheFirstStandingPictureTheFlatOneAfterTheLast) {
    ui::qm_art::QmArt art{std::make_unique<morvek_test::map::SyntheticArt>()};
    struct Case {
        const char* what;
        bool tilt, bent;
        MistMode mist;
    };
    const Case cases[] = {
        {"flat, black fog", false, false, MistMode::Off},  {"flat, clouds", false, false, MistMode::Clouds},
        {"tilted, black fog", true, false, MistMode::Off}, {"tilted, flat mist", true, false, MistMode::Flat},
        {"tilted, clouds", true, false, MistMode::Clouds}, {"tilted, billows", true, false, MistMode::Billows},
        {"bent, black fog", true, true, MistMode::Off},    {"bent, billows", true, true, MistMode::Billows},
    };
    for (const Case& k : cases) {
        ui::view_modes::TILT_VIEW = k.tilt;
        ui::view_modes::FIRST_PERSON = k.bent;
        ui::mist::MODE.slot() = k.mist;
        std::optional<ui::minimap::BoxLayer> layer;
        world_frame(
            [&](ui::shell::RecordingGpu&) { layer = ui::minimap::fog_layer_box(game.fog, game.unshown_cells()); }, &art,
            at(VILLAGE_X, VILLAGE_Y));
        ASSERT_TRUE(layer) << k.what;
        ASSERT_TRUE(art.atlas()) << k.what;
        // The fog picture's draws (ground and raised sheets) and the building pictures, by their place.
        std::vector<size_t> fog, standing;
        const auto& quads = shell.recording().quads();
        for (size_t i = 0; i < quads.size(); ++i) {
            if (quads[i].texture == layer->texture.id) fog.push_back(i);
            if (quads[i].texture == art.atlas()->texture.id) standing.push_back(i);
        }
        ASSERT_FALSE(fog.empty()) << k.what;
        ASSERT_FALSE(standing.empty()) << k.what;
        if (k.tilt) {
            EXPECT_LT(fog.back(), standing.front()) << k.what << ": the fog lies under what stands";
        } else {
            EXPECT_GT(fog.front(), standing.back()) << k.what << ": the flat fog lies over the map";
        }
    }
}

TEST_F(StandingOverFog, WithoutArtTheVillageBoxAndTheTreeShapeTakeTheVisibilityOfTheirCell) {
    const auto fill = ui::world_view::building_colour(rules::world::LocationKind::Town);
    const std::array<uint8_t, 3> box{ui::shell::color_byte(fill.r), ui::shell::color_byte(fill.g),
                                     ui::shell::color_byte(fill.b)};
    const std::array<uint8_t, 3> roof{170, 64, 48}, tree{40, 100, 44};
    struct Case {
        const char* what;
        bool tilt, fogged, is_tree;
        std::array<uint8_t, 3> rgb;
    };
    const Case cases[] = {
        {"tilted village in the clear", true, false, false, box},
        {"tilted village under half fog", true, true, false, box},
        {"its roof under half fog", true, true, false, roof},
        {"tilted tree in the clear", true, false, true, tree},
        {"tilted tree under half fog", true, true, true, tree},
        {"flat village under half fog", false, true, false, box},
        {"flat tree under half fog", false, true, true, tree},
    };
    for (const Case& k : cases) {
        game.revealed.clear();
        const int32_t x = k.is_tree ? TREE_X : VILLAGE_X, y = k.is_tree ? TREE_Y : VILLAGE_Y;
        if (k.fogged) half_fog(x, y);
        ui::view_modes::TILT_VIEW = k.tilt;
        const auto look = [&] { world_frame([](ui::shell::RecordingGpu&) {}, nullptr, at(x, y)); };
        look();  // brings the shown fog up to date
        const float dark = ui::minimap::fog_amount_at(x, y, game.fog);
        if (k.fogged) {
            ASSERT_GT(dark, 0.2f) << k.what;
            ASSERT_LT(dark, 0.8f) << k.what;
        } else {
            ASSERT_EQ(dark, 0) << k.what;
        }
        look();
        // The box and the tree are the only shapes of their colours; the
        // roof is the one of its colour nearest to the box.
        const auto own = drawn_in(k.rgb == roof ? box : k.rgb);
        ASSERT_EQ(own.size(), 1u) << k.what;
        std::optional<uint8_t> alpha = own[0].second;
        if (k.rgb == roof) {
            alpha.reset();
            float nearest = 1e9f;
            for (const auto& [p, a] : drawn_in(roof))
                if (const float d = std::hypot(p.x - own[0].first.x, p.y - own[0].first.y); d < nearest)
                    nearest = d, alpha = a;
        }
        ASSERT_TRUE(alpha) << k.what;
        const float expected = k.tilt ? shade_of_darkness(dark) : 1.0f;
        EXPECT_NEAR(float(*alpha), float(ui::shell::color_byte(expected)), 1) << k.what;
    }
}

}  // namespace
