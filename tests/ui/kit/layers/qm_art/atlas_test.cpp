// The map-object atlas from synthetic sprite lists: the key tables, the
// width failure, and copies stacked or refused by the GPU limit.
#include "ui/kit/layers/qm_art/atlas.hpp"

#include <gtest/gtest.h>

#include "ui/shell/recording_gpu.hpp"

namespace ui::qm_art {
namespace {

qm::gfx::Image solid(uint32_t w, uint32_t h, uint8_t v, uint8_t a = 255) {
    qm::gfx::Image img = qm::gfx::blank(w, h);
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = v, img.rgba[i + 3] = a;
    return img;
}

qm::gfx::ObjectSprite sprite(uint32_t kind, uint32_t variant, uint32_t frame, qm::gfx::Image picture) {
    qm::gfx::ObjectSprite s;
    s.kind = kind, s.variant = variant, s.aux = frame, s.picture = std::move(picture);
    return s;
}

std::string built(const std::vector<qm::gfx::ObjectSprite>& sprites, uint32_t limit, std::optional<Atlas>& out) {
    shell::RecordingGpu gpu;
    gpu.set_max_texture_size(limit);
    ::testing::internal::CaptureStderr();
    out = build_atlas(sprites, gpu);
    return ::testing::internal::GetCapturedStderr();
}

TEST(AtlasPieces, DownscaleAveragesWhatEachPixelCovers) {
    qm::gfx::Image p = qm::gfx::blank(5, 3);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x)
            p.rgba[4 * (y * 5 + x)] = uint8_t(10 * x + 100 * y), p.rgba[4 * (y * 5 + x) + 3] = 255;
    const qm::gfx::Image d = downscale(p, 2);
    ASSERT_EQ(d.width, 3u);
    ASSERT_EQ(d.height, 2u);
    EXPECT_EQ(d.rgba[0], 55);             // (0 + 10 + 100 + 110) / 4
    EXPECT_EQ(d.rgba[4 * 2], 90);         // top right: (40 + 140) / 2
    EXPECT_EQ(d.rgba[4 * (3 + 2)], 240);  // bottom right: 240 alone
    EXPECT_EQ(d.rgba[4 * (3 + 2) + 3], 255);
    EXPECT_EQ(downscale(qm::gfx::Image{}, 2).width, 0u);
    EXPECT_EQ(downscale(p, 0).width, 0u);
}

TEST(AtlasPieces, Keys) {
    EXPECT_EQ(key_index(1, 255, 255), 131071u);
    EXPECT_EQ(key_index(0, 2, 3), 515u);
    EXPECT_FALSE(key_index(2, 0, 0));
    EXPECT_FALSE(key_index(0, 256, 0));
    EXPECT_FALSE(key_index(0, 0, 256));
}

TEST(Atlas, KeyTablesFindEverySpriteThatHasAKey) {
    const std::vector<qm::gfx::ObjectSprite> sprites = {
        sprite(0, 1, 0, solid(10, 8, 50)), sprite(1, 4, 2, solid(6, 6, 90)),
        sprite(2, 0, 0, solid(4, 4, 20)),    // kind 2: packed, no key
        sprite(0, 3, 300, solid(4, 4, 20)),  // frame over 255
    };
    std::optional<Atlas> atlas;
    const std::string log = built(sprites, 4096, atlas);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->width, ATLAS_WIDTH);
    EXPECT_EQ(atlas->full.size(), KEYS);
    const Slot* tree = atlas->slot(0, 1, 0);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->rect.w, 10);
    EXPECT_EQ(tree->box, (Box{0, 0, 10, 8}));
    ASSERT_TRUE(atlas->slot(1, 4, 2));
    EXPECT_FALSE(atlas->slot(2, 0, 0));
    EXPECT_FALSE(atlas->slot(0, 3, 44));  // 300 is not folded into another frame
    EXPECT_EQ(std::count_if(atlas->full.begin(), atlas->full.end(), [](auto& s) { return s.has_value(); }), 2);
    EXPECT_EQ(atlas->buildings, std::vector<size_t>{1});
    // Copies are stacked below, drawn at their divisor's scale.
    ASSERT_TRUE(atlas->copies);
    const auto& copy = *(*atlas->copies)[*key_index(0, 1, 0)];
    EXPECT_EQ(copy.half.rect.w, 5);
    EXPECT_EQ(copy.half.scale, 2);
    EXPECT_EQ(copy.quarter.rect.w, 3);
    EXPECT_EQ(copy.quarter.scale, 4);
    EXPECT_GT(copy.quarter.rect.y, copy.half.rect.y);
    EXPECT_EQ(copy.half.rect.y, 11);  // below the full rows (8 high + borders), past its own border
    const std::string size = std::to_string(atlas->width) + "x" + std::to_string(atlas->height);
    EXPECT_NE(log.find("map atlas copies 1/2 and 1/4 stacked: " + size + " (GL limit 4096)"), std::string::npos) << log;
    EXPECT_NE(log.find("map atlas: " + size + " (" + std::to_string(4ull * atlas->width * atlas->height) + " bytes)"),
              std::string::npos)
        << log;
}

TEST(Atlas, TooWideSpritesGiveNoAtlas) {
    std::optional<Atlas> atlas;
    const std::string log = built({sprite(0, 0, 0, solid(2047, 1, 1))}, 4096, atlas);
    EXPECT_FALSE(atlas);
    EXPECT_NE(log.find("Quelmarch art: map objects do not fit an atlas"), std::string::npos) << log;
}

TEST(Atlas, TheGpuLimitKeepsFullSpritesOnly) {
    // Full 2048 x 30 (2 rows of 13 + borders), copies 2 x 9 and 2 x 6 rows: 45.
    const std::vector<qm::gfx::ObjectSprite> sprites = {sprite(0, 0, 0, solid(2000, 13, 1)),
                                                        sprite(0, 0, 1, solid(2000, 13, 1))};
    std::optional<Atlas> atlas;
    std::string log = built(sprites, 2048, atlas);
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(atlas->copies);
    const uint32_t stacked = atlas->height;
    log = built(sprites, stacked - 1, atlas);
    ASSERT_TRUE(atlas);
    EXPECT_FALSE(atlas->copies);
    EXPECT_LT(atlas->height, stacked);
    EXPECT_TRUE(atlas->slot(0, 0, 1));
    EXPECT_NE(log.find("sprite copies: the stacked atlas 2048x" + std::to_string(stacked) + " passes the GL limit " +
                       std::to_string(stacked - 1) + "; full sprites only"),
              std::string::npos)
        << log;
    // A limit below the width refuses the copies as well.
    log = built(sprites, 1000, atlas);
    EXPECT_NE(log.find("passes the GL limit 1000; full sprites only"), std::string::npos) << log;
}

TEST(Atlas, SpritesWithoutPixelsArePackedHarmlessly) {
    std::optional<Atlas> atlas;
    built({sprite(0, 0, 0, qm::gfx::Image{}), sprite(0, 0, 1, solid(1, 1, 5))}, 4096, atlas);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->slot(0, 0, 0)->box, Box{});
}

}  // namespace
}  // namespace ui::qm_art
