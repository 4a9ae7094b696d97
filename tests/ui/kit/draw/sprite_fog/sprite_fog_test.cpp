#include "ui/kit/draw/sprite_fog/sprite_fog.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "ui/kit/base/shown_fog/shown.hpp"
#include "ui/shell/recording_gpu.hpp"

namespace ui::sprite_fog {
namespace {

TEST(SpriteFog, EncodesTheCombinedFogWithASmoothStep) {
    const std::tuple<float, float, uint16_t> cases[] = {
        {0, 0, 65535},         {1, 0, 0},        {0, 1, 0}, {0.5f, 0, 32768},  // (1-h)(1-l) = 0.5
        {0.85f, 0, 0},         {0, 0.86f, 0},                                  // visibility 0.15 or less
        {0.15f, 0, 65535},     {0, 0.1f, 65535},                               // 0.85 or more
        {std::nanf(""), 0, 0}, {-3, 0, 65535},   {0, 7, 0},                    // out of range
    };
    for (const auto& [h, l, want] : cases) EXPECT_EQ(encode(h, l), want) << h << " " << l;
    const uint16_t cells[] = {65535, 256};
    EXPECT_EQ(texels(cells), (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0xFF, 0x01, 0x00, 0x00, 0xFF}));
}

TEST(SpriteFog, UploadsOnlyWhatChanged) {
    shell::RecordingGpu gpu;
    STATE.slot() = {};
    shown_fog::SHOWN.slot() = {};
    UPLOADS.slot() = 0;
    int asked = 0;
    float hidden = 1;
    auto fog = [&](int32_t x, int32_t) {
        ++asked;
        return x == 1 ? hidden : 0.0f;
    };
    // Before any sync the placeholder: one fully visible texel.
    const shell::TextureId placeholder = texture(gpu);
    EXPECT_EQ(gpu.texture(placeholder)->rgba, (std::vector<uint8_t>{255, 255, 255, 255}));

    State& s = STATE.slot();
    s.sync(gpu, 3, 2, true, 1, false, fog);
    EXPECT_EQ(UPLOADS.slot(), 1u);
    EXPECT_EQ(asked, 6);
    const shell::TextureId t = *s.texture;
    EXPECT_EQ(gpu.texture(t)->size, (shell::Size{3, 2}));
    EXPECT_EQ(gpu.texture(t)->filter, shell::Filter::Nearest);
    s.sync(gpu, 3, 2, true, 1, false, fog);  // same key, same minimap version
    EXPECT_EQ(UPLOADS.slot(), 1u);
    EXPECT_EQ(asked, 6);
    // A new key with the same values: recomputed, not uploaded.
    s.sync(gpu, 3, 2, true, 2, false, fog);
    EXPECT_EQ(asked, 12);
    EXPECT_EQ(UPLOADS.slot(), 1u);
    // Changed values at the same size update the texture in place.
    hidden = 0;
    s.sync(gpu, 3, 2, true, 3, false, fog);
    EXPECT_EQ(UPLOADS.slot(), 2u);
    EXPECT_EQ(*s.texture, t);
    EXPECT_EQ(gpu.texture(t)->rgba[4], 0xFF);
    // The minimap's fog counts when it was made for this map.
    shown_fog::SHOWN.slot() = {{255, 0, 0, 0, 0, 0}, 3, 2, 9};
    s.sync(gpu, 3, 2, true, 3, false, fog);
    EXPECT_EQ(UPLOADS.slot(), 3u);
    EXPECT_FALSE(s.table()->at(0, 0, false));
    // Another size makes a new texture; off drops the list so the next frame uploads.
    s.sync(gpu, 4, 2, true, 3, false, fog);
    EXPECT_NE(*s.texture, t);
    EXPECT_EQ(UPLOADS.slot(), 4u);
    s.sync(gpu, 4, 2, false, 3, false, fog);
    EXPECT_FALSE(s.table());
    s.sync(gpu, 4, 2, true, 3, false, fog);
    EXPECT_EQ(UPLOADS.slot(), 5u);
    shown_fog::SHOWN.slot() = {};
}

TEST(SpriteFog, FogCellsAreTexelCentresOfVisibleCells) {
    const uint16_t cells[] = {0, 100, 65535, 7, 0, 1};  // 3 x 2
    const Table t{cells, 3, 2};
    EXPECT_EQ(t.at(1, 0, false), (shell::Vec2{0.5f, 0.25f}));
    EXPECT_FALSE(t.at(0, 0, false));   // hidden
    EXPECT_FALSE(t.at(-1, 1, false));  // outside
    EXPECT_EQ(t.at(-1, 1, true), (shell::Vec2{0.5f / 3, 0.75f}));
    EXPECT_EQ(t.at(9, 9, true), (shell::Vec2{2.5f / 3, 0.75f}));
}

TEST(SpriteFog, AFogCellReadsAsVisibleAsTheShaderDrawsIt) {
    const uint16_t cells[] = {0, 100, 65535, 32768, 0, 1};  // 3 x 2
    const Table t{cells, 3, 2};
    // Cut to 8 bits, never rounded up: 32768 of 65535 is 127.5 of 255.
    const std::pair<shell::Vec2, float> cases[] = {
        {{0, 0}, 1},             // no fog cell
        {{0.5f, 0.25f}, 0},      // 100: below one step
        {{2.5f / 3, 0.25f}, 1},  // fully visible
        {{0.5f / 3, 0.75f}, 127.0f / 255},
        {{1.5f, 0.25f}, 0},  // past the table
    };
    for (const auto& [cell, want] : cases) EXPECT_FLOAT_EQ(t.visibility(cell), want) << cell.x << " " << cell.y;
}

}  // namespace
}  // namespace ui::sprite_fog
