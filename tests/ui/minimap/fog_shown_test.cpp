// The shown fog: amounts in step with the explored cells, the overlay's
// alpha with an extra layer, the boxes of the box texture, and reads
// outside the record.
#include <gtest/gtest.h>

#include "ui/minimap/fog_shown.hpp"
#include "ui/minimap/shown.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using namespace ui::minimap;

rules::map::TileMap map_of(int32_t w, int32_t h) {
    return rules::map::TileMap::from_codes(rules::map::Grid::Square, w, h, std::vector<uint8_t>(size_t(w * h), 1), {});
}

TEST(FogShown, OverlayAlphaOfFogAndExtra) {
    struct Case {
        uint8_t fog;
        float extra;
        uint8_t alpha;
    };
    const Case cases[] = {{0, 0.5f, 128}, {0, 0, 0}, {255, 0, 255}, {255, 0.7f, 255}, {128, 0.5f, 192}, {0, 1, 255}};
    for (const Case& c : cases) EXPECT_EQ(overlay_alpha(c.fog, c.extra), c.alpha) << int(c.fog) << " " << c.extra;
}

TEST(FogShown, TrackBoxesAndReads) {
    ui::shell::HeadlessShell shell({64, 64});
    SHOWN_FOG.slot() = {};
    const auto m = map_of(8, 6);
    auto fog = rules::fog::Fog::of_size(8, 6, true);
    fog.reveal(2, 2, 1);
    std::optional<BoxLayer> first, again, after;
    std::optional<std::pair<ui::chrome::Texture, FogBox>> over;
    const std::vector<float> extra{0.5f};
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        first = fog_layer_box(m, fog);
        again = fog_layer_box(m, fog);
        over = fog_layer_over(m, fog, extra);
        fog.reveal(7, 5, 0);
        after = fog_layer_box(m, fog);
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    ASSERT_TRUE(first && again && after && over);
    EXPECT_EQ(first->texture.w, 8u);
    EXPECT_EQ(first->texture.h, 6u);
    EXPECT_EQ(first->some, (FogBox{true, 0, 0, 8, 6}));
    EXPECT_TRUE(first->not_full.found);
    EXPECT_LE(first->not_full.x0, 2);
    EXPECT_LE(first->not_full.x1, 4);
    EXPECT_EQ(again->texture, first->texture) << "same size, same texture";
    EXPECT_EQ(after->not_full.x1, 8);
    EXPECT_EQ(after->not_full.y1, 6);
    EXPECT_FLOAT_EQ(fog_amount_at(2, 2, m), 0);
    EXPECT_FLOAT_EQ(fog_amount_at(6, 0, m), 1);
    EXPECT_FLOAT_EQ(fog_amount_at(-1, 0, m), 0);
    EXPECT_FLOAT_EQ(fog_amount_at(8, 0, m), 0);
    EXPECT_FLOAT_EQ(fog_amount_at(2, 2, map_of(9, 6)), 0) << "another map size reads clear";
    EXPECT_EQ(SHOWN.slot().width, 8);
    EXPECT_EQ(SHOWN.slot().levels.size(), 48u);
    // No map, no pictures, the record untouched.
    EXPECT_FALSE(fog_layer_box(map_of(0, 0), fog));
    EXPECT_EQ(SHOWN_FOG.slot().w, 8);
    SHOWN_FOG.slot() = {};
    ui::shell::set_active(nullptr);
}

}  // namespace
