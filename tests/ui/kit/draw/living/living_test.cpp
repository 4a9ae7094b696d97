// The living map's cloth: which boxes of a picture look like cloth, the
// parts cut from them (phase, fixed end, cleared pixels), the strip meshes
// that wave them, and the particle dot.
#include "ui/kit/draw/living/living.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace ui::living;

qm::gfx::Image filled(uint32_t w, uint32_t h, std::array<uint8_t, 4> px) {
    qm::gfx::Image p;
    p.width = w, p.height = h;
    p.rgba.resize(size_t(w) * h * 4);
    for (size_t i = 0; i < size_t(w) * h; ++i)
        for (size_t c = 0; c < 4; ++c) p.rgba[4 * i + c] = px[c];
    return p;
}

TEST(LivingCloth, TheSwitchAndWhatLooksLikeCloth) {
    EXPECT_TRUE(parse_on(" 1 "));
    for (const char* no : {"", "0", "yes", "11", "on"}) EXPECT_FALSE(parse_on(no)) << no;
    const struct {
        std::array<uint8_t, 4> pixel;
        bool cloth;
    } cases[] = {
        {{0, 0, 0, 0}, false},          // fully transparent
        {{255, 255, 255, 255}, true},   // opaque white
        {{230, 20, 20, 255}, false},    // saturated red
        {{40, 60, 200, 255}, true},     // blue
        {{128, 128, 128, 127}, false},  // grey below the solid alpha
        {{128, 120, 100, 128}, true},   // nearly grey, just solid
    };
    for (const auto& c : cases)
        EXPECT_EQ(cloth_look(filled(8, 8, c.pixel), {1, 1, 5, 5}), c.cloth)
            << int(c.pixel[0]) << "," << int(c.pixel[1]) << "," << int(c.pixel[2]) << "," << int(c.pixel[3]);
    const auto white = filled(8, 8, {255, 255, 255, 255});
    // A box outside the picture holds no pixel; one hanging over the edge is cut to it.
    EXPECT_FALSE(cloth_look(white, {9, 9, 12, 12}));
    EXPECT_FALSE(cloth_look(white, {-4, -4, -1, -1}));
    EXPECT_TRUE(cloth_look(white, {6.5f, 6.5f, 20, 20}));
    EXPECT_FALSE(cloth_look(white, {std::nanf(""), 0, std::nanf(""), 4}));
    // Three quarters solid is enough; less is not.
    auto half = white;
    for (uint32_t x = 0; x < 4; ++x) half.rgba[4 * x + 3] = 0;  // 4 of the 16 pixels in the box's first row
    EXPECT_TRUE(cloth_look(half, {0, 0, 4, 4}));
    half.rgba[4 * 16 + 3] = 0;  // and one of the second
    EXPECT_FALSE(cloth_look(half, {0, 0, 4, 4}));
}

TEST(LivingCloth, PartsGetTheirPhaseFixedEndAndClearedPixels) {
    const auto white = filled(16, 8, {255, 255, 255, 255});
    const std::vector<std::pair<uint64_t, std::array<float, 4>>> flags{
        {0, {1, 1, 5, 3}}, {3, {10, 1, 15, 3}}, {4, {2, 5, 6, 7}}};
    auto red = white;
    for (uint32_t y = 5; y < 7; ++y)
        for (uint32_t x = 2; x < 6; ++x)
            red.rgba[4 * (y * 16 + x)] = 255, red.rgba[4 * (y * 16 + x) + 1] = 0, red.rgba[4 * (y * 16 + x) + 2] = 0;
    const auto parts = cloth_parts(red, flags);
    ASSERT_EQ(parts.size(), 2u);  // the red box is not cloth
    // Left of the middle the right end is nearer the middle: it is fixed.
    EXPECT_TRUE(parts[0].flip);
    EXPECT_FALSE(parts[1].flip);
    EXPECT_EQ(parts[0].phase, cloth_phase(0));
    EXPECT_EQ(parts[1].phase, cloth_phase(3));
    for (uint64_t k : {0ull, 1ull, 3ull, 1000ull}) {
        EXPECT_GE(cloth_phase(k), 0);
        EXPECT_LT(cloth_phase(k), 2 * std::numbers::pi_v<float>);
    }
    EXPECT_NE(cloth_phase(0), cloth_phase(1));
    // Pixels whose centre lies in a part go clear; their colour stays.
    const auto c = cleared(white, parts);
    auto alpha = [&](uint32_t x, uint32_t y) { return c.rgba[4 * (y * 16 + x) + 3]; };
    EXPECT_EQ(alpha(1, 1), 0);
    EXPECT_EQ(alpha(4, 2), 0);
    EXPECT_EQ(alpha(5, 2), 255);
    EXPECT_EQ(alpha(0, 1), 255);
    EXPECT_EQ(alpha(14, 2), 0);
    EXPECT_EQ(c.rgba[4 * (1 * 16 + 1)], 255);
}

TEST(LivingCloth, StripsWaveFromTheFixedEnd) {
    // 1.2 pixels wide still gets two strips.
    const ClothPart thin{0, 0, 1.2f, 4, 0, false};
    const auto m = part_mesh(thin, {1, 1, 1, 1}, 0, {0, 0}, {64, 64}, {0, 0}, 1);
    EXPECT_EQ(m.vertices.size(), 6u);
    EXPECT_EQ(m.indices.size(), 12u);
    EXPECT_EQ(m.indices, (std::vector<uint16_t>{0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4}));
    // At full size the free end sways; the fixed end never moves.
    const ClothPart part{10, 2, 18, 6, 1.0f, false};
    ClothPart flipped = part;
    flipped.flip = true;
    for (double t : {0.0, 0.3, 1.1, 2.0}) {
        const auto a = part_mesh(part, {1, 1, 1, 0.5f}, t, {100, 50}, {256, 128}, {20, 30}, 2);
        const auto b = part_mesh(flipped, {1, 1, 1, 0.5f}, t, {100, 50}, {256, 128}, {20, 30}, 2);
        ASSERT_EQ(a.vertices.size(), 18u);
        EXPECT_FLOAT_EQ(a.vertices.front().position[0], 20 + 2 * 10.0f) << t;
        EXPECT_FLOAT_EQ(b.vertices.back().position[0], 20 + 2 * 18.0f) << t;
        const float omega = float(std::fmod(t * 2 * std::numbers::pi / 2.4, 2 * std::numbers::pi));
        EXPECT_NEAR(a.vertices.back().position[0], 20 + 2 * (18 + 3 * std::sin(1.0f + omega - 3)), 1e-4) << t;
        EXPECT_NEAR(b.vertices.front().position[0], 20 + 2 * (10 + 3 * std::sin(1.0f + omega - 3)), 1e-4) << t;
        // The texture follows the still picture; the colour is in bytes.
        EXPECT_FLOAT_EQ(a.vertices[1].texcoord[0], 110.0f / 256);
        EXPECT_FLOAT_EQ(a.vertices[1].texcoord[1], 56.0f / 128);
        EXPECT_EQ(a.vertices[1].color[3], 127);
    }
    // Drawn at 0.3 of its size or smaller, nothing sways.
    const auto small = part_mesh(part, {1, 1, 1, 1}, 0.7, {0, 0}, {1, 1}, {0, 0}, 0.3f);
    EXPECT_FLOAT_EQ(small.vertices.back().position[0], 0.3f * 18);
}

TEST(LivingCloth, TheParticleDot) {
    const auto t = particle_texels();
    ASSERT_EQ(t.size(), 32u * 32 * 4);
    EXPECT_EQ(particle_alpha(0), 255);
    EXPECT_EQ(particle_alpha(5.5f), 255);
    EXPECT_LT(particle_alpha(8), 255);
    EXPECT_EQ(particle_alpha(16), 0);
    EXPECT_EQ(particle_alpha(20), 0);
    // White everywhere; the corner texel is clear, the middle opaque.
    EXPECT_EQ(t[0], 255);
    EXPECT_EQ(t[3], 0);
    EXPECT_EQ(t[4 * (16 * 32 + 16) + 3], 255);
}

}  // namespace
