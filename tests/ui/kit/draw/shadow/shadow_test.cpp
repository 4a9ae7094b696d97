#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <opencv2/imgproc.hpp>

#include "ui/kit/draw/shadow/shadow.hpp"
#include "ui/shell/recording_gpu.hpp"

namespace ui::shadow {
namespace {

qm::gfx::Image filled(uint32_t w, uint32_t h, uint8_t alpha) {
    qm::gfx::Image p;
    p.width = w, p.height = h;
    p.rgba.assign(size_t(w) * h * 4, 200);
    for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = alpha;
    return p;
}

TEST(ShadowBatch, ChunksHoldAtMostTheirLimitsAndIndicesStartAtEachChunk) {
    Batch b;
    b.push({}, {0, 1, 2});
    b.push(std::vector<shell::Vertex>(3), {});
    EXPECT_TRUE(b.chunks().empty());
    const std::vector<shell::Vertex> quad(4);
    const std::vector<uint16_t> six{0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 4000; ++i) b.push(quad, six);
    ASSERT_EQ(b.chunks().size(), 5u);
    for (const Chunk& c : b.chunks()) {
        EXPECT_EQ(c.indices.size(), 4800u);
        EXPECT_EQ(c.vertices.size(), 3200u);
        EXPECT_EQ(c.indices.front(), 0);
        EXPECT_EQ(c.indices.back(), 3199);
    }
    // A mesh larger than a chunk goes whole into a fresh one.
    b.push(std::vector<shell::Vertex>(10000), std::vector<uint16_t>(6000, 1));
    ASSERT_EQ(b.chunks().size(), 6u);
    EXPECT_EQ(b.chunks().back().vertices.size(), 10000u);
    // Drawing consumes it: one mesh a chunk.
    shell::RecordingGpu gpu;
    b.draw(gpu, 0);
    EXPECT_TRUE(b.chunks().empty());
    EXPECT_EQ(gpu.meshes().size(), 6u);
    EXPECT_EQ(gpu.material(), 0u);
}

TEST(ShadowMeshes, CardsRampAndLeanFromTheFoot) {
    Projection p;
    p.origin = {100, 50};
    p.dir = {1, 0};
    p.scale = 2;
    p.length = 0.5f;
    qm::sprites::cards::Card card;
    card.verts = {{0, 40}, {10, 40}, {10, 0}, {0, 0}};
    card.tris = {0, 1, 2, 0, 2, 3};
    card.foot = {5, 40};
    const auto a = p.card_mesh_ramp(Ramp::A, card, {16, 8}, {1, 0.5f}, {256, 128});
    const auto b = p.card_mesh_ramp(Ramp::B, card, {16, 8}, {1, 0.5f}, {256, 128});
    ASSERT_TRUE(a && b);
    // On the foot line: no lean, full strength in A, none in B.
    EXPECT_FLOAT_EQ(a->vertices[0].position[0], 100);
    EXPECT_FLOAT_EQ(a->vertices[0].position[1], 130);
    EXPECT_EQ(a->vertices[0].color[3], 127);
    EXPECT_EQ(b->vertices[0].color[3], 0);
    // The top leans farthest: foot x length x scale.
    EXPECT_FLOAT_EQ(a->vertices[3].position[0], 100 + 40 * 0.5f * 2);
    EXPECT_FLOAT_EQ(a->vertices[3].position[1], 130);
    EXPECT_EQ(a->vertices[3].color[3], 0);
    EXPECT_EQ(b->vertices[3].color[3], 127);
    EXPECT_FLOAT_EQ(a->vertices[2].texcoord[0], 26 / 256.0f);
    EXPECT_FLOAT_EQ(a->vertices[2].texcoord[1], 8 / 128.0f);
    EXPECT_EQ(a->vertices[0].color[0], 122);
    EXPECT_EQ(a->vertices[0].color[2], 158);
    EXPECT_EQ(a->indices, card.tris);
    // A foot at 0 divides by 0.001: a vertex at y 0 is at the foot.
    card.foot = {0, 0};
    EXPECT_EQ(p.card_mesh_ramp(Ramp::A, card, {}, {1, 1}, {1, 1})->vertices[3].color[3], 0);
    EXPECT_EQ(p.card_mesh_ramp(Ramp::B, card, {}, {1, 1}, {1, 1})->vertices[3].color[3], 255);
    // An index past the vertices drops the card.
    card.tris.push_back(4);
    EXPECT_FALSE(p.card_mesh_ramp(Ramp::A, card, {}, {1, 1}, {1, 1}));
}

TEST(ShadowMeshes, PictureBoxesByForm) {
    Projection p;
    p.scale = 1;
    p.length = 1;
    p.dir = {0, -1};
    p.foot = 50;
    // Foot past the picture's height: the ramp uses the height, the lean the foot.
    const auto a = p.picture_mesh_ramp_box(Ramp::A, {0, 0, 10, 40}, {1, 1, 0.5f}, 40, {}, {64, 64});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->vertices[2].color[3], 127);  // y 40 of 40, three factors
    EXPECT_FLOAT_EQ(a->vertices[2].position[1], 50 - 10);
    EXPECT_EQ(a->indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    const auto b = p.picture_mesh_ramp_box(Ramp::B, {0, 0, 10, 40}, {1, 1, 0.5f}, 40, {}, {64, 64});
    EXPECT_EQ(b->vertices[2].color[3], 255);  // two factors: the third ignored
    const auto c = p.picture_mesh_ramp_box(Ramp::C, {0, 0, 10, 40}, {1, 1, 1}, 40, {}, {64, 64});
    EXPECT_EQ(c->vertices[0].color[3], 255);
    EXPECT_EQ(c->vertices[2].color[3], 0);
    // The box is cut at the foot; a box below it or a foot at the top has none.
    p.foot = 20;
    EXPECT_FLOAT_EQ(
        p.picture_mesh_ramp_box(Ramp::D, {0, 0, 10, 40}, {1, 1, 1}, 40, {}, {64, 64})->vertices[2].texcoord[1],
        20 / 64.0f);
    EXPECT_FALSE(p.picture_mesh_ramp_box(Ramp::A, {0, 25, 10, 10}, {1, 1, 1}, 40, {}, {64, 64}));
    p.foot = 0;
    EXPECT_FALSE(p.picture_mesh_ramp_box(Ramp::A, {0, 0, 10, 10}, {1, 1, 1}, 40, {}, {64, 64}));
}

TEST(ShadowSheets, SilhouetteThresholdAndSoftEdges) {
    EXPECT_EQ(silhouette(filled(8, 6, 203)), std::vector<uint8_t>(48, 0));
    const auto m = silhouette(filled(8, 6, 204));
    EXPECT_EQ(m[0], 113);  // 255 x 36/81
    EXPECT_EQ(m[size_t(2) * 8 + 3], 255);
    EXPECT_EQ(m[size_t(5) * 8 + 7], 113);
    EXPECT_LT(m[1], 255);
}

TEST(ShadowSheets, BlurMatchesASeparableFilterWithZeroBorders) {
    std::mt19937 rng(3);
    const uint32_t w = 37, h = 23;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (auto& b : rgba) b = uint8_t(rng() % 256);
    const std::vector<uint8_t> before = rgba;
    std::vector<uint8_t> zero = rgba;
    blur_alpha(zero, w, h, 0);
    EXPECT_EQ(zero, before);
    blur_alpha(rgba, w, h, 3);
    cv::Mat a(int(h), int(w), CV_32F);
    for (uint32_t i = 0; i < w * h; ++i) a.at<float>(int(i / w), int(i % w)) = before[4 * i + 3];
    const cv::Mat k = (cv::Mat_<float>(1, 3) << 0.25f, 0.5f, 0.25f);
    for (int pass = 0; pass < 3; ++pass) cv::sepFilter2D(a, a, CV_32F, k, k.t(), {-1, -1}, 0, cv::BORDER_CONSTANT);
    for (uint32_t i = 0; i < w * h; ++i) {
        EXPECT_LE(std::abs(int(rgba[4 * i + 3]) - int(std::lround(a.at<float>(int(i / w), int(i % w))))), 1) << i;
        EXPECT_EQ(rgba[4 * i], before[4 * i]);
    }
    // Too small a buffer is left alone.
    std::vector<uint8_t> small(10, 9);
    blur_alpha(small, 4, 4, 2);
    EXPECT_EQ(small, std::vector<uint8_t>(10, 9));
}

}  // namespace
}  // namespace ui::shadow
