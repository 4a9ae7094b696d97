#include <gtest/gtest.h>

#include <cmath>

#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/shell/recording_gpu.hpp"
#include "ui/kit/layers/weather/menu_snow.hpp"
#include "ui/kit/layers/weather/weather.hpp"

namespace ui::weather {
namespace {

TEST(Weather, MasksByTerrainCode) {
    // snow, swamp, heat, ash, lowland
    const struct {
        uint8_t code;
        std::array<uint8_t, 5> want;
    } cases[] = {{0, {0, 0, 0, 0, 0}},    {2, {0, 0, 0, 0, 0}},      {3, {0, 0, 128, 255, 0}}, {4, {0, 0, 0, 0, 0}},
                 {5, {0, 0, 0, 0, 255}},  {7, {0, 0, 0, 0, 255}},    {8, {0, 255, 0, 0, 0}},   {9, {0, 255, 0, 0, 0}},
                 {10, {0, 0, 255, 0, 0}}, {11, {0, 0, 128, 255, 0}}, {12, {0, 0, 0, 0, 0}},    {13, {0, 0, 255, 0, 0}},
                 {14, {255, 0, 0, 0, 0}}, {15, {255, 0, 0, 0, 0}},   {16, {0, 0, 0, 0, 0}}};
    for (const auto& c : cases) {
        const uint8_t code = c.code;
        const Masks m = mask_texels(std::span(&code, 1), false);
        EXPECT_EQ((std::array<uint8_t, 5>{m.weather[0], m.weather[1], m.weather[2], m.weather[3], m.lowland[0]}),
                  c.want)
            << int(code);
        EXPECT_EQ(m.lowland[3], 255);
        // The holiday look snows on all land, 3 to 15.
        const Masks h = mask_texels(std::span(&code, 1), true);
        EXPECT_EQ(h.weather[0], code >= 3 && code <= 15 ? 255 : c.want[0]) << int(code);
    }
}

TEST(Weather, BoxesSeedAndSchedule) {
    // 4 x 3: swamp at (1, 0) and (2, 2); no snow.
    const std::vector<uint8_t> codes{4, 8, 4, 4, 4, 4, 4, 4, 4, 4, 9, 4};
    const auto boxes = mask_boxes(mask_texels(codes, false), 4);
    EXPECT_FALSE(boxes[0]);
    ASSERT_TRUE(boxes[1]);
    EXPECT_EQ(*boxes[1], (Box{1, 0, 3, 3}));
    EXPECT_EQ(map_seed(4, 3, codes), map_seed(4, 3, codes));
    EXPECT_NE(map_seed(4, 3, codes), map_seed(3, 4, codes));
    const Schedule s{std::nullopt, map_seed(4, 3, codes)};
    for (uint64_t day = 0; day < 50; ++day)
        for (uint8_t k = 0; k < 5; ++k) {
            const float v = s.day_level(day, k);
            EXPECT_TRUE(v == 0 || v == 0.5f || v == 1) << v;
            EXPECT_EQ(v, (Schedule{std::nullopt, s.seed}.day_level(day, k)));
        }
    // A fixed day: every game day has its weather.
    const Schedule fixed{12, s.seed};
    for (uint8_t k = 0; k < 5; ++k) EXPECT_EQ(fixed.day_level(3, k), s.day_level(12, k));
    EXPECT_EQ(parse_day(" 12 "), 12);
    EXPECT_EQ(parse_day("-3"), -3);
    EXPECT_EQ(parse_day("+7"), 7);
    EXPECT_EQ(parse_day("abc"), std::nullopt);
    EXPECT_EQ(parse_day("99999999999999999999"), std::nullopt);
    EXPECT_EQ(parse_day("1.5"), std::nullopt);
}

TEST(Weather, MidnightEasesBetweenDays) {
    // Find a kind whose level changes from day 4 to day 5.
    Schedule s{std::nullopt, 0};
    uint8_t kind = 0;
    for (s.seed = 1;; ++s.seed) {
        for (kind = 0; kind < 5 && s.day_level(4, kind) == s.day_level(5, kind); ++kind) {
        }
        if (kind < 5) break;
    }
    const float a = s.day_level(4, kind), b = s.day_level(5, kind);
    const struct {
        double minutes;
        float share;
    } cases[] = {{0, 0.5f}, {-15, 0.15625f}, {15, 0.84375f}, {-31, 0}, {31, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(s.level(kind, 5 + c.minutes / 1440), a + c.share * (b - a), 1e-5) << c.minutes;
}

TEST(Weather, FrameLevelsEaseAndRestartWhenSwitched) {
    SHOWN.slot().reset();
    holiday::ON.slot() = false;
    ON.slot() = false;
    Schedule s{std::nullopt, 0};
    // A seed whose day 2 has some weather.
    for (s.seed = 1; s.day_level(2, SNOW) == 0; ++s.seed) {
    }
    EXPECT_FALSE(frame_levels(s, 2.5, 10));
    ON.slot() = true;
    const auto first = frame_levels(s, 2.5, 10);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->v[SNOW], s.day_level(2, SNOW));
    // A new day's target is reached gradually.
    const float target = s.day_level(3, SNOW);
    const auto next = frame_levels(s, 3.5, 10.5);
    const float k = float(1 - std::exp(-0.5 / 0.8));
    const float want = first->v[SNOW] + (target - first->v[SNOW]) * k;
    if (std::fabs(want - target) > 0.001f) {
        EXPECT_NEAR(next ? next->v[SNOW] : 0, want, 1e-5);
    }
    ON.slot() = false;
    EXPECT_FALSE(frame_levels(s, 3.5, 11));
    EXPECT_FALSE(SHOWN.slot());
    ON.slot() = false;
}

TEST(Weather, DrawsOnlyWhereWeatherCanShowWithTheZoomCapped) {
    Draw d;
    d.hom = {1 / 32.0f, 0, 0, 0, 1 / 32.0f, 0, 0, 0, 1};
    d.map_size = {64, 48};
    d.screen = {0, 0, 1280, 800};
    d.visible = {0, 0, 64, 48};
    d.row_height = 1;
    d.levels.v[SWAMP] = 1;
    // No swamp land: nothing.
    EXPECT_FALSE(scissor_of(d));
    d.boxes[1] = Box{10, 5, 12, 6};
    const auto sc = scissor_of(d);
    ASSERT_TRUE(sc && *sc);
    EXPECT_FLOAT_EQ((*sc)->x, (8 - 0.5f) * 32 - 1);
    EXPECT_FLOAT_EQ((*sc)->y, (3 - 0.5f) * 32 - 1);
    // Fully dark fog: an empty visible region.
    d.visible = {};
    EXPECT_FALSE(scissor_of(d));
    d.visible = {0, 0, 64, 48};
    // A homography that cannot be inverted: the whole rectangle.
    Draw flat = d;
    flat.hom = {};
    const auto whole = scissor_of(flat);
    ASSERT_TRUE(whole);
    EXPECT_FALSE(*whole);

    shell::RecordingGpu gpu;
    d.zoom = 7;
    draw(gpu, d);
    ASSERT_EQ(gpu.quads().size(), 1u);
    const auto* m = gpu.material_record(gpu.quads()[0].material);
    ASSERT_TRUE(m);
    EXPECT_EQ(std::get<float>(m->uniforms.at("Zoom")), 2.0f);
    EXPECT_EQ(gpu.material(), 0u);
    EXPECT_FALSE(gpu.scissor());
}

TEST(Weather, TheMenuSnowCoversTheScreenWithoutTextures) {
    shell::HeadlessShell shell;
    shell::set_active(&shell);
    auto& gpu = static_cast<shell::RecordingGpu&>(shell.gpu());
    draw_menu_snow(false, 0, 0, 1);
    EXPECT_TRUE(gpu.quads().empty());
    draw_menu_snow(true, 390, 844, -1);
    ASSERT_EQ(gpu.quads().size(), 1u);
    EXPECT_EQ(gpu.quads()[0].rect, (shell::Rect{0, 0, 390, 844}));
    const auto* m = gpu.material_record(gpu.quads()[0].material);
    ASSERT_TRUE(m);
    EXPECT_EQ(std::get<float>(m->uniforms.at("Menu")), 1.0f);
    EXPECT_EQ(std::get<float>(m->uniforms.at("Snow")), 0.2f);
    EXPECT_EQ(std::get<float>(m->uniforms.at("Layers")), 1.0f);
    EXPECT_FLOAT_EQ(std::get<float>(m->uniforms.at("Phase")), 31);
    shell::set_active(nullptr);
}

}  // namespace
}  // namespace ui::weather
