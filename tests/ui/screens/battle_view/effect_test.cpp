// The battle's effect pictures: which numbers and names draw, and the frame
// shown at a progress.
#include "ui/screens/battle_view/effect.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "game/rules/content/content.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"

namespace {

qm::gfx::Image frame(uint8_t shade) {
    qm::gfx::Image i;
    i.width = i.height = 4;
    i.rgba.assign(64, shade);
    return i;
}

TEST(BattleEffect, NumbersPastSixBlankNamesAndMissingArtDrawNothing) {
    morvek_test::ArtScreen screen;
    screen.open();
    rules::content::Content c;
    c.options.battle_effects[0].name = "Hit";
    c.options.battle_effects[1].name = "   ";
    c.options.battle_effects[2].name = "Gone";
    std::vector<qm::gfx::Image> frames;
    for (int i = 0; i < 30; ++i) frames.push_back(frame(uint8_t(i)));
    screen.pics->put_frames("Graphics/Battle/Hit.ugs", frames);
    const ui::shell::Rect r{10, 10, 92, 92};
    EXPECT_TRUE(ui::battle_view::draw_effect(c, 0, r, 0.5f));
    // Drawn 220 / 92 times its size, nearest-pixel.
    screen.shell.gpu().flush();
    const auto& quads = screen.shell.recording().quads();
    ASSERT_EQ(quads.size(), 1u);
    const auto* drawn = screen.shell.recording().texture(quads[0].texture);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->size.w, 4u);
    EXPECT_EQ(quads[0].rect.w, 220.0f);
    EXPECT_EQ(drawn->filter, ui::shell::Filter::Nearest);
    EXPECT_FALSE(ui::battle_view::draw_effect(c, 1, r, 0.5f)) << "a blank name";
    EXPECT_FALSE(ui::battle_view::draw_effect(c, 2, r, 0.5f)) << "missing art";
    EXPECT_FALSE(ui::battle_view::draw_effect(c, 7, r, 0.5f));
    EXPECT_FALSE(ui::battle_view::draw_effect(c, 100, r, 0.5f));
    screen.close();
}

TEST(BattleEffect, TheFrameAtAProgress) {
    struct Case {
        size_t frames;
        float progress;
        size_t index;
    };
    for (const Case c : {Case{30, 0, 0}, Case{30, 0.5f, 12}, Case{30, 1, 24}, Case{10, 1, 9}, Case{10, 7, 9},
                         Case{10, -1, 0}, Case{10, std::nanf(""), 0}, Case{0, 1, 0}})
        EXPECT_EQ(ui::battle_view::effect_frame_index(c.frames, c.progress), c.index) << c.frames << " " << c.progress;
    qm::data::BattleEffect e;
    e.name = "Hit";
    e.red = -5;
    e.green = 3;
    e.alpha = 2;
    EXPECT_EQ(ui::battle_view::effect_key(e), "battle-effect:Hit:[-5, 3, 0]:2");
}

}  // namespace
