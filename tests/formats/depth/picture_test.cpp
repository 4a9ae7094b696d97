// One building picture through the whole chain (network, cutting) drawn
// with its cards over it, four times enlarged, against the stored picture
// (scripts/depth-references.sh rewrites it).
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "formats/depth/depth.hpp"
#include "formats/depth/model/model.hpp"
#include "support/reference_picture.hpp"

namespace depth {
namespace {

constexpr uint32_t SCALE = 4;

// A far tower behind a near wall with a door, on a transparent ground.
qm::gfx::Image building() {
    qm::gfx::Image im;
    im.width = 64;
    im.height = 48;
    im.rgba.resize(size_t(4) * 64 * 48, 0);  // picture bytes start unset
    auto fill = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint8_t r, uint8_t g, uint8_t b) {
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x) {
                uint8_t* p = &im.rgba[(size_t(y) * 64 + x) * 4];
                p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
            }
    };
    fill(38, 2, 58, 34, 40, 90, 140);    // tower: far (little red)
    fill(36, 0, 60, 4, 50, 60, 70);      // its roof
    fill(4, 18, 46, 47, 210, 170, 120);  // wall: near
    fill(18, 32, 28, 47, 200, 120, 60);  // door
    return im;
}

bool inside(const std::array<float, 2>& a, const std::array<float, 2>& b, const std::array<float, 2>& c, float x,
            float y) {
    auto side = [&](const std::array<float, 2>& p, const std::array<float, 2>& q) {
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
    };
    const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

std::vector<uint8_t> draw(const qm::gfx::Image& im, const std::vector<queue::Card>& cards) {
    const uint32_t W = im.width * SCALE, H = im.height * SCALE;
    std::vector<uint8_t> out(size_t(4) * W * H);
    static const uint8_t TINT[8][3] = {{230, 60, 60},  {60, 200, 80},  {70, 110, 240}, {240, 200, 40},
                                       {200, 80, 220}, {40, 210, 210}, {250, 140, 40}, {150, 150, 150}};
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            const uint8_t* p = &im.rgba[(size_t(y / SCALE) * im.width + x / SCALE) * 4];
            uint8_t* o = &out[(size_t(y) * W + x) * 4];
            // Checkers show through transparent pixels.
            const uint8_t bg = ((x / 8 + y / 8) % 2) ? 235 : 205;
            for (int c = 0; c < 3; ++c) o[c] = uint8_t((p[c] * p[3] + bg * (255 - p[3])) / 255);
            o[3] = 255;
            const float px = (float(x) + 0.5f) / SCALE - 0.5f, py = (float(y) + 0.5f) / SCALE - 0.5f;
            for (size_t k = cards.size(); k-- > 0;) {
                const queue::Card& card = cards[k];
                bool hit = false;
                for (size_t t = 0; t + 2 < card.tris.size() && !hit; t += 3)
                    hit = inside(card.verts[card.tris[t]], card.verts[card.tris[t + 1]], card.verts[card.tris[t + 2]],
                                 px, py);
                if (!hit) continue;
                for (int c = 0; c < 3; ++c) o[c] = uint8_t((o[c] + TINT[k % 8][c]) / 2);
                break;
            }
            for (size_t k = 0; k < cards.size(); ++k) {
                const auto& f = cards[k].foot;
                if (std::fabs(px - f[0]) < 1.0f && std::fabs(py - f[1]) < 1.0f) o[0] = o[1] = o[2] = 0;
            }
        }
    return out;
}

TEST(DepthCutPicture, ABuildingAndItsCards) {
    const std::optional<model::DepthModel> m =
        model::DepthModel::load(std::filesystem::path(MORVEK_TEST_DATA) / "depth" / "good.onnx");
    ASSERT_TRUE(m);
    const qm::gfx::Image im = building();
    const std::vector<queue::Card> cards = cards_for(*m, im, std::nullopt);
    ASSERT_GE(cards.size(), 2u);
    const std::vector<uint8_t> shot = draw(im, cards);
    const std::string path = std::string(MORVEK_TEST_DATA) + "/depth/cut.png";
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = im.width * SCALE;
    img.height = im.height * SCALE;
    img.format = PNG_FORMAT_RGBA;
    if (std::getenv("MORVEK_WRITE_REFERENCE")) {
        ASSERT_NE(png_image_write_to_file(&img, path.c_str(), 0, shot.data(), 0, nullptr), 0);
        return;
    }
    const std::optional<morvek_test::Picture> want = morvek_test::read_picture(path);
    ASSERT_TRUE(want) << path;
    EXPECT_TRUE(morvek_test::like_reference(path, {img.width, img.height, shot.data()}, want->pixels()));
}

}  // namespace
}  // namespace depth
