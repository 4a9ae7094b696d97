// Buildings under the sprites' fog in the tilted view: each building's
// pictures carry the fog cell of its footprint, and a building on cells
// still held back for a reveal is not drawn.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "support/game/rules/map_fixture.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/map/world_view/headless_world.hpp"
#include "support/ui/map/world_view/tilted_fog.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/objects.hpp"

namespace {

using namespace ui::world_view;

class TiltedBuildings : public morvek_test::TiltedFog {
protected:
    // Without decoration pictures the atlas draws only the buildings.
    ui::qm_art::QmArt art{std::make_unique<morvek_test::map::SyntheticArt>()};
    // The village on the cells held back, in view beside the others.
    static constexpr int32_t HELD_X = 44, HELD_Y = 26;

    void SetUp() override {
        TiltedFog::SetUp();
        game.fog.reveal(32, 26, 24);
    }
    void hold_back() {
        rules::playthrough::Shown held;
        // Wide enough to be wholly dark under the shown fog's blur.
        for (int32_t y = HELD_Y - 6; y <= HELD_Y + 6; ++y)
            for (int32_t x = HELD_X - 6; x <= HELD_X + 6; ++x) held.cells.push_back({x, y});
        game.revealed.push_back(held);
    }
    static MapPoint centre() { return {32, 18}; }
    Camera camera() const { return Camera::looking_in(game, map_area(), 1, centre()); }
    // The fog cell (texel centre) of a cell.
    std::pair<float, float> texel(int32_t x, int32_t y) const {
        return {(float(x) + 0.5f) / float(game.fog.w), (float(y) + 0.5f) / float(game.fog.h)};
    }
    // The fog cells the building pictures of one tilted frame carried; a
    // picture without one counts as (0, 0).
    std::multiset<std::pair<float, float>> carried() {
        shell.recording().clear_records();
        morvek_test::headless_world(shell, game, &art, 1, centre());
        std::multiset<std::pair<float, float>> out;
        const auto atlas = art.atlas() ? art.atlas()->texture.id : 0;
        for (const auto& q : shell.recording().quads())
            if (atlas && q.texture == atlas) out.insert({q.normal.z, q.normal.w});
        return out;
    }
};

TEST_F(TiltedBuildings, CarryTheirFogCellsAndHideOnHeldBackCells) {
    std::set<std::pair<float, float>> cells;
    const Camera cam = camera();
    for (const auto& l : game.world.locations) {
        const Vec2 cell = building_fog(l, cam);
        cells.insert(texel(int32_t(cell.x), int32_t(cell.y)));
    }
    const auto held = texel(HELD_X, HELD_Y);
    ASSERT_TRUE(cells.count(held));

    const auto open = carried();
    ASSERT_FALSE(open.empty());
    EXPECT_TRUE(open.count(held)) << "the village is in view";
    for (const auto& cell : open) EXPECT_TRUE(cells.count(cell)) << cell.first << ", " << cell.second;

    hold_back();
    const auto after = carried();
    EXPECT_FALSE(after.empty());
    EXPECT_EQ(after.count(held), 0u) << "the village on held-back cells is hidden";
    for (const auto& cell : after) EXPECT_TRUE(cells.count(cell)) << cell.first << ", " << cell.second;
}

}  // namespace
