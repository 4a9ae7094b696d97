#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/diag/thread.hpp"
#include "support/skip.hpp"
#include "ui/kit/layers/cloud_shadow/cloud_shadow.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/shell/recording_gpu.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"

namespace ui::cloud_shadow {
namespace {

TEST(CloudShadow, TuningTakesFiniteNumbersClampedToTheirRange) {
    const struct {
        std::optional<std::string_view> text;
        float want;
    } cases[] = {{"2", 0.95f},          {"inf", 0.28f},  {"nan", 0.28f}, {"abc", 0.28f},
                 {std::nullopt, 0.28f}, {" 0.5 ", 0.5f}, {"0", 0.05f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(tuning_value(c.text, 0.28f, 0.05f, 0.95f), c.want);
}

TEST(CloudShadow, DriftEasesSpeedsUpWhileTimeRunsAndFreezesOnJumps) {
    const Tuning t;
    Drift d;
    advance(d, t, 10, 5);
    EXPECT_EQ(d.offset, (std::array<double, 2>{0, 0}));
    // Settled at 30 cells a minute: half a cell a second along (0.8, 0.6).
    for (int i = 1; i <= 60; ++i) advance(d, t, 10 + i / 60.0, 5);
    EXPECT_NEAR(std::hypot(d.offset[0], d.offset[1]), 0.5, 1e-6);
    // Game time running: three times as fast once eased.
    for (int i = 61; i <= 120; ++i) advance(d, t, 10 + i / 60.0, 5 + i * 0.01);
    const auto before = d.offset;
    advance(d, t, 12.0 + 1 / 60.0, 5 + 1.22);
    EXPECT_NEAR(std::hypot(d.offset[0] - before[0], d.offset[1] - before[1]), 1.5 / 60, 1e-4);
    // A two-second frame moves at most a tenth of a second.
    const auto at = d.offset;
    advance(d, t, 14.0 + 1 / 60.0, 5 + 1.22);
    EXPECT_LE(std::hypot(d.offset[0] - at[0], d.offset[1] - at[1]), 0.1 * 90 / 60 + 1e-9);
    // A clock set back, or a jump of more than 12 game hours: no move.
    const auto still = d.offset;
    advance(d, t, 14.5, 1);
    advance(d, t, 15.0, 30);
    advance(d, t, 14.0, 30);
    EXPECT_EQ(d.offset, still);
}

TEST(CloudShadow, TheThresholdLeavesTheCoverAboveIt) {
    const auto noise = mist::bake_noise();
    const float th = threshold_of(noise, 0.28f);
    std::vector<float> d;
    for (size_t i = 0; i + 1 < noise.size(); i += 16) d.push_back(0.65f * noise[i] / 255 + 0.35f * noise[i + 1] / 255);
    std::sort(d.begin(), d.end());
    EXPECT_EQ(th, d[size_t((1 - 0.28) * double(d.size()))]);
    EXPECT_EQ(threshold_of({}, 0.28f), 0.5f);
    EXPECT_FLOAT_EQ(strength_of(12), 1);
    EXPECT_FLOAT_EQ(strength_of(0), 0);
}

TEST(CloudShadow, ThePassKeepsToTheMapsBoxOnScreen) {
    ON = true;
    Draw d;
    d.map_size = {64, 48};
    d.screen = {0, 0, 1280, 800};
    d.row_height = 1;
    d.strength = 1;
    const struct {
        std::array<float, 9> hom;  // screen to ground
        size_t quads;
        std::optional<shell::IRect> scissor;
    } cases[] = {
        // 10 px a cell from (100, 50): the map's 640 x 480 box, a pixel wider.
        {{0.1f, 0, -10, 0, 0.1f, -5, 0, 0, 1}, 1, shell::IRect{94, 44, 642, 482}},
        // 20 px a cell: past the screen's edges, clipped to them.
        {{0.05f, 0, 0, 0, 0.05f, 0, 0, 0, 1}, 1, shell::IRect{0, 0, 1271, 800}},
        // The map wholly off the screen: nothing.
        {{0.1f, 0, 200, 0, 0.1f, 0, 0, 0, 1}, 0, std::nullopt},
        // Unmappable corners: the whole screen, unclipped.
        {{}, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        shell::RecordingGpu gpu;
        d.hom = c.hom;
        cloud_shadow::draw(gpu, d);
        ASSERT_EQ(gpu.quads().size(), c.quads);
        if (c.quads) {
            EXPECT_EQ(gpu.quads()[0].scissor, c.scissor);
        }
        EXPECT_FALSE(gpu.scissor());
    }
    ON = false;
    DRIFT.slot() = Drift();
}

// The block shade as written: the noise's first level read bilinearly
// (wrapping) at the block's centre, through the smooth step around the threshold.
double shade_as_written(const std::vector<uint8_t>& noise, const Tuning& t, float thresh, int64_t bx, int64_t by) {
    const auto read = [&](double u, double v, size_t channel) {
        const double x = u * 1024 - 0.5, y = v * 1024 - 0.5;
        double sum = 0;
        for (double cy : {std::floor(y), std::floor(y) + 1})
            for (double cx : {std::floor(x), std::floor(x) + 1}) {
                const auto wrap = [](double k) { return size_t(int64_t(k) & 1023); };
                sum += (1 - std::abs(x - cx)) * (1 - std::abs(y - cy)) *
                       noise[(wrap(cy) * 1024 + wrap(cx)) * 4 + channel];
            }
        return sum / 255;
    };
    const double qx = (double(bx) + 0.5) * t.block / t.scale, qy = (double(by) + 0.5) * t.block / t.scale;
    const double density = 0.65 * read(qx / 64, qy / 64, 0) +
                           0.35 * read((2 * qx + 0.37) / 64, (2 * qy + 0.61) / 64, 1);
    const double hw = 0.2 * t.soft;
    const double k = std::clamp((density - (thresh - hw)) / (2 * hw), 0.0, 1.0);
    return k * k * (3 - 2 * k);
}

// A baked 16-bit shade as the shader unpacks it.
double unpack_shade(uint8_t high, uint8_t low) { return (high * 256.0 + low) / 65535; }

TEST(CloudShadow, BakedBlockShadesAreTheShadesOfTheBlocksAroundAPixel) {
    const auto noise = mist::bake_noise();
    const auto tuned = [](float block, float scale, float soft, float cover) {
        Tuning t;
        t.block = block, t.scale = scale, t.soft = soft, t.cover = cover;
        return t;
    };
    const struct {
        Tuning t;
        uint32_t period;
    } tunings[] = {{Tuning(), 320},
                   {tuned(2.5f, 5, 0.15f, 0.28f), 128},
                   {tuned(4, 5, 0.5f, 0.6f), 80},
                   {tuned(1, 2, 0.02f, 0.05f), 128},
                   {tuned(4, 64, 0.3f, 0.95f), 1024}};
    for (const auto& c : tunings) {
        SCOPED_TRACE(c.period);
        const float thresh = threshold_of(noise, c.t.cover);
        ASSERT_EQ(shade_period(c.t), c.period);
        EXPECT_EQ(cover_of(c.t), Cover::BakedBlocks);
        const auto baked = bake_shades(noise, c.t, thresh);
        ASSERT_EQ(baked.size(), size_t(c.period) * c.period * 4);
        const auto n = int64_t(c.period);
        // Blocks on both sides of the period's seam, and beyond it either way.
        const std::array<std::array<int64_t, 2>, 9> blocks{
            {{0, 0}, {1, 0}, {0, 1}, {n - 1, n - 1}, {n - 1, 0}, {n, 3}, {-1, 5}, {17, n + 2}, {n / 2, n / 3}}};
        for (const auto& [x, y] : blocks) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const double want = shade_as_written(noise, c.t, thresh, x, y);
            EXPECT_NEAR(block_shade(noise, c.t, thresh, x, y), want, 1e-9);
            // One period on, the noise is the same.
            EXPECT_NEAR(shade_as_written(noise, c.t, thresh, x + n, y - n), want, 1e-6);
            const uint8_t* px = &baked[size_t(((y % n + n) % n) * n + (x % n + n) % n) * 4];
            EXPECT_NEAR(unpack_shade(px[0], px[1]), want, 0.5 / 65535 + 1e-6);
            EXPECT_NEAR(unpack_shade(px[2], px[3]), shade_as_written(noise, c.t, thresh, x + 1, y), 0.5 / 65535 + 1e-6);
        }
        // The table is not all one shade: clouds and clear sky both.
        const auto [lo, hi] = std::minmax_element(baked.begin(), baked.end());
        EXPECT_LT(*lo, 10);
        EXPECT_GT(*hi, 245);
    }
    // Blocks that repeat off the block grid, or after too many to bake, read
    // the noise; Block 0 is the smooth cover.
    for (const Tuning& t : {tuned(3, 5, 0.15f, 0.28f), tuned(1, 64, 0.15f, 0.28f), tuned(0.05f, 5, 0.15f, 0.28f)}) {
        EXPECT_EQ(shade_period(t), 0u);
        EXPECT_EQ(cover_of(t), Cover::NoiseBlocks);
        EXPECT_TRUE(bake_shades(noise, t, 0.5f).empty());
    }
    EXPECT_EQ(cover_of(tuned(0, 5, 0.15f, 0.28f)), Cover::Smooth);
}

// Drawn off screen, the baked pass gives every pixel of a strip of blocks
// across the shades' seam (where the right and lower neighbours come from
// the wrapped texels) the formula's bilinear blend of the four block shades.
TEST(CloudShadow, TheBakedPassDrawsTheBlendOfTheFormulasBlockShades) {
    constexpr uint32_t W = 256, H = 96;
    std::string why;
    auto window = morvek_test::open_reference_window(W, H, why);
    if (!window) {
        MORVEK_SKIP_OR_FAIL("no window: " << why);
    }
    shell::Gpu& g = window->gpu();
    const auto noise = mist::bake_noise();
    const auto material = g.create_material(material_desc(Cover::BakedBlocks));
    ASSERT_TRUE(material.ok()) << material.error();
    const struct { float block, scale; } cases[] = {{1, 5}, {2.5f, 5}, {4, 5}, {1, 2}, {4, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.block) + " cells a block, " + std::to_string(c.scale) + " a texel");
        Tuning t;
        t.block = c.block, t.scale = c.scale, t.dark = 0.5f;
        const uint32_t n = shade_period(t);
        ASSERT_GT(n, 0u);
        const float thresh = threshold_of(noise, t.cover);
        const auto shades = g.create_texture(n, n, bake_shades(noise, t, thresh), shell::Filter::Nearest);
        ASSERT_NE(shades, 0u);
        // 5 pixels a block; the strip starts 20 blocks before the seam across
        // and 8 above it, past the drift.
        const Look look{t, thresh, {-7.3 * c.scale, -2.9 * c.scale}};
        const shell::Vec2 drift = drift_of(t, look.offset);
        const float cell = 5 / c.block;
        const float ox = (float(n) - 20) * c.block - drift.x * c.scale,
                    oy = (float(n) - 8) * c.block - drift.y * c.scale;
        Draw d;
        d.hom = {1 / cell, 0, ox, 0, 1 / cell, oy, 0, 0, 1};
        d.map_size = {(float(n) + 60) * c.block, (float(n) + 60) * c.block};
        d.screen = {0, 0, float(W), float(H)};
        d.row_height = 1;
        d.strength = 1;
        window->begin_frame();
        g.clear({1, 1, 1, 1});
        draw_with(g, d, look, material.value(), shades);
        const shell::Image img = g.read_screen();
        window->end_frame();
        g.delete_texture(shades);
        ASSERT_EQ(img.w, W);
        size_t off = 0, shaded = 0;
        std::string first;
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                const double qx = (x + 0.5) / cell + ox + double(drift.x) * c.scale;
                const double qy = (y + 0.5) / cell + oy + double(drift.y) * c.scale;
                const double fx = qx / c.block - 0.5, fy = qy / c.block - 0.5;
                const auto ix = int64_t(std::floor(fx)), iy = int64_t(std::floor(fy));
                const auto shade = [&](int64_t i, int64_t j) {
                    return shade_as_written(noise, t, thresh, ix + i, iy + j);
                };
                const double ax = fx - std::floor(fx), ay = fy - std::floor(fy);
                const double top = shade(0, 0) + (shade(1, 0) - shade(0, 0)) * ax;
                const double bottom = shade(0, 1) + (shade(1, 1) - shade(0, 1)) * ax;
                const double cover = top + (bottom - top) * ay;
                const double want = 255 * (1 - cover * t.dark);
                const uint8_t* px = img.pixel(x, y);
                shaded += want < 254;
                for (int k = 0; k < 3; ++k)
                    if (std::abs(px[k] - want) > 1.01 && off++ == 0)
                        first = std::to_string(x) + ", " + std::to_string(y) + ": " + std::to_string(px[k]) + " for " +
                                std::to_string(want);
            }
        EXPECT_EQ(off, 0u) << "first at " << first;
        // Both clouds and clear sky on the strip.
        EXPECT_GT(shaded, size_t(W) * H / 20);
        EXPECT_LT(shaded, size_t(W) * H * 19 / 20);
    }
    shell::set_active(nullptr);
}

TEST(CloudShadow, ThePassReadsTheBakedShadesOrDrawsNothing) {
    ON = true;
    Draw d;
    d.hom = {0.05f, 0, 0, 0, 0.05f, 0, 0, 0, 1};
    d.map_size = {64, 48};
    d.screen = {0, 0, 1280, 800};
    d.row_height = 1;
    d.strength = 1;
    {
        shell::RecordingGpu gpu;
        const size_t before = gpu.textures_alive();
        draw(gpu, d);
        ASSERT_EQ(gpu.quads().size(), 1u);
        const auto* m = gpu.material_record(gpu.quads()[0].material);
        ASSERT_TRUE(m);
        const auto shades = m->textures.find("Shades");
        ASSERT_NE(shades, m->textures.end());
        const auto* tex = gpu.texture(shades->second);
        ASSERT_TRUE(tex);
        const auto noise = mist::bake_noise();
        EXPECT_EQ(tex->size, (shell::Size{320, 320}));
        EXPECT_EQ(tex->filter, shell::Filter::Nearest);
        EXPECT_TRUE(tex->rgba == bake_shades(noise, tuning(), threshold_of(noise, tuning().cover)));
        EXPECT_EQ(std::get<float>(m->uniforms.at("Period")), 320.0f);
        // The shades and the stand-in fog: the noise texture is not needed.
        EXPECT_EQ(gpu.textures_alive(), before + 2);
    }
    {
        // Without the shades nothing is drawn (all would be under cloud).
        shell::RecordingGpu gpu;
        gpu.fail_texture_after(0);
        draw(gpu, d);
        EXPECT_TRUE(gpu.quads().empty());
    }
    // A shader that does not compile: said once, nothing drawn. On a thread
    // of its own, whose material has not been tried yet.
    EXPECT_TRUE(diag::spawn("broken-clouds", [&] {
                    shell::RecordingGpu gpu;
                    gpu.fail_material("cloud shadows", "0:3: broken");
                    ::testing::internal::CaptureStderr();
                    draw(gpu, d);
                    draw(gpu, d);
                    const std::string log = ::testing::internal::GetCapturedStderr();
                    EXPECT_TRUE(gpu.quads().empty());
                    const size_t at = log.find("cloud shadows: the shader does not compile: 0:3: broken");
                    EXPECT_NE(at, std::string::npos) << log;
                    EXPECT_EQ(log.find("broken", at + 50), std::string::npos) << log;
                }).join());
    ON = false;
    DRIFT.slot() = Drift();
}

}  // namespace
}  // namespace ui::cloud_shadow
