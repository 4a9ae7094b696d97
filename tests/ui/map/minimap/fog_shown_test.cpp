// The shown fog: the darkness rule's windows, the incremental tracker against
// a full pass and the rule on random fogs, held-back cells, the pictures'
// boxes and the overlay with an extra layer.
#include <gtest/gtest.h>

#include <random>

#include "ui/map/minimap/fog_shown.hpp"
#include "ui/kit/base/shown_fog/shown.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using namespace ui::minimap;

rules::fog::Fog all_explored(int32_t w, int32_t h) {
    auto fog = rules::fog::Fog::of_size(w, h, true);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) fog.mark(x, y);
    return fog;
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

// One dark cell in an explored 10 x 10 field: its window holds 9 cells in a
// corner, 15 on an edge away from corners, 12 beside a corner along an edge,
// 25 inside; the darkness follows c / area.
TEST(FogShown, DarknessWindowsAtCornersEdgesAndInside) {
    struct Case {
        int32_t x, y;
        int32_t area;
    };
    const Case cases[] = {{0, 0, 9}, {5, 0, 15}, {1, 0, 12}, {0, 9, 9}, {9, 5, 15}, {5, 5, 25}};
    for (const Case& c : cases) {
        auto fog = all_explored(10, 10);
        const std::vector<Cell> dark{{c.x, c.y}};
        const auto d = darkness_of(10, 10, fog, dark);
        const double r = std::clamp((1.0 / c.area - 0.2) * 2, 0.0, 1.0);
        const auto want = uint8_t(std::round(r * r * (3 - 2 * r) * 255));
        EXPECT_EQ(d[size_t(c.y) * 10 + size_t(c.x)], want) << c.x << "," << c.y << " window " << c.area;
    }
    // A lone dark cell inside explored land is clear, and so are its neighbours.
    auto fog = all_explored(10, 10);
    const std::vector<Cell> lone{{5, 5}};
    const auto d = darkness_of(10, 10, fog, lone);
    EXPECT_EQ(d[55], 0);
    EXPECT_EQ(d[54], 0);
    // Deep unknown is black; explored cells at its edge at most 170.
    auto half = rules::fog::Fog::of_size(12, 6, true);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x) half.mark(x, y);
    const auto e = darkness_of(12, 6, half, {});
    EXPECT_EQ(e[3 * 12 + 11], 255);
    EXPECT_GT(e[3 * 12 + 5], 0) << "explored beside the unknown";
    EXPECT_LE(e[3 * 12 + 5], 170);
    EXPECT_EQ(e[3 * 12 + 0], 0);
}

// Random fogs revealed disc by disc, with held-back cells coming and going:
// the kept tracker (mostly incremental), a fresh one (a full pass) and the
// rule agree after every step, and a small reveal recomputes only its box.
TEST(FogShown, IncrementalTrackAgreesWithFullPassAndRule) {
    std::mt19937 rng(7);
    for (int round = 0; round < 6; ++round) {
        const int32_t w = 20 + int32_t(rng() % 40), h = 20 + int32_t(rng() % 40);
        auto fog = rules::fog::Fog::of_size(w, h, true);
        std::vector<Cell> held;
        FogShown kept;
        bool saw_small = false;
        for (int step = 0; step < 40; ++step) {
            const int32_t x = int32_t(rng() % uint32_t(w)), y = int32_t(rng() % uint32_t(h));
            if (rng() % 5 == 0) held.push_back({x, y});
            else if (!held.empty() && rng() % 4 == 0) held.pop_back();
            else fog.reveal(x, y, int32_t(rng() % 3));
            kept.track(fog, held);
            if (kept.last_work > 0 && kept.last_work < int64_t(w) * h) saw_small = true;
            FogShown fresh;
            fresh.track(fog, held);
            const auto rule = darkness_of(w, h, fog, held);
            ASSERT_EQ(kept.alpha, fresh.alpha) << "round " << round << " step " << step;
            ASSERT_EQ(kept.alpha, rule);
            for (size_t i = 0; i < rule.size(); ++i) ASSERT_EQ(kept.rgba[i * 4 + 3], rule[i]);
        }
        EXPECT_TRUE(saw_small) << "some steps updated only a box";
    }
    // An unchanged fog and the same held cells do nothing; the fog off clears all but held cells.
    auto fog = rules::fog::Fog::of_size(16, 16, true);
    fog.reveal(8, 8, 2);
    const std::vector<Cell> held{{8, 8}};
    FogShown t;
    EXPECT_TRUE(t.track(fog, held));
    EXPECT_FALSE(t.track(fog, held));
    EXPECT_TRUE(t.track(fog, {})) << "only the held cells changed";
    fog.enabled = false;
    EXPECT_TRUE(t.track(fog, held));
    EXPECT_EQ(t.alpha[15 * 16 + 15], 0);
    EXPECT_EQ(t.alpha, darkness_of(16, 16, fog, held));
}

TEST(FogShown, PicturesBoxesAndReads) {
    ui::shell::HeadlessShell shell({64, 64});
    SHOWN_FOG.slot() = {};
    auto fog = rules::fog::Fog::of_size(16, 12, true);
    fog.reveal(5, 5, 3);
    std::optional<FogPicture> first, again;
    std::optional<BoxLayer> after;
    std::optional<std::pair<ui::chrome::Texture, FogBox>> over;
    const std::vector<float> extra{1.0f};
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        first = fog_picture(fog);
        again = fog_picture(fog);
        over = fog_layer_over(fog, extra);
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 16; ++x) fog.mark(x, y);
        after = fog_layer_box(fog);
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    ASSERT_TRUE(first && again && after && over);
    EXPECT_EQ(first->texture.w, 16u);
    EXPECT_EQ(first->texture.h, 12u);
    EXPECT_EQ(first->dark_box, (FogBox{true, 0, 0, 16, 12}));
    ASSERT_TRUE(first->seen_box);
    EXPECT_LE(first->seen_box->x0, 5);
    EXPECT_EQ(again->texture, first->texture) << "same size, same texture";
    EXPECT_EQ(over->second.x0, 0) << "an extra darkness of 1 darkens the first cell fully";
    EXPECT_EQ(SHOWN_FOG.slot().over_rgba[3], 255);
    EXPECT_FALSE(after->some.found) << "every cell explored: no dark box";
    EXPECT_FLOAT_EQ(fog_amount_at(2, 2, fog), 0);
    EXPECT_FLOAT_EQ(fog_amount_at(-1, 0, fog), 0);
    EXPECT_FLOAT_EQ(fog_amount_at(16, 0, fog), 0);
    EXPECT_FLOAT_EQ(fog_amount_at(2, 2, rules::fog::Fog::of_size(9, 6, true)), 0) << "another fog size reads clear";
    EXPECT_EQ(ui::shown_fog::SHOWN.slot().width, 16);
    EXPECT_EQ(ui::shown_fog::SHOWN.slot().levels.size(), 192u);
    // The fog off or empty: no pictures.
    EXPECT_FALSE(fog_layer_box(rules::fog::Fog::of_size(0, 0, true)));
    auto off = fog;
    off.enabled = false;
    EXPECT_FALSE(fog_layer_box(off));
    SHOWN_FOG.slot() = {};
    ui::shell::set_active(nullptr);
}

}  // namespace
