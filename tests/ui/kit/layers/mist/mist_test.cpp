#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/digest/sha256.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/layers/cloud_shadow/cloud_shadow.hpp"
#include "ui/kit/layers/weather/weather.hpp"
#include "ui/shell/recording_gpu.hpp"

namespace ui::mist {
namespace {

struct Reference {
    std::string sha;
    struct Px {
        uint32_t x, y, r, g;
    };
    std::vector<Px> noise, lattice;
};

Reference reference() {
    std::ifstream in(std::string(MORVEK_TEST_DATA) + "/ui/mist/noise_reference.txt");
    Reference r;
    std::string kind;
    while (in >> kind) {
        if (kind == "sha256") {
            in >> r.sha;
            continue;
        }
        Reference::Px p{};
        in >> p.x >> p.y >> p.r >> p.g;
        (kind == "noise" ? r.noise : r.lattice).push_back(p);
    }
    return r;
}

// The Python reference (scripts/mist-reference.py): the whole bake by its
// hash, sampled pixels and lattice texels by value.
TEST(Mist, TheBakesMatchTheReference) {
    const Reference ref = reference();
    ASSERT_EQ(ref.noise.size(), 64u);
    const auto noise = bake_noise();
    ASSERT_EQ(noise.size(), size_t(4) << 20);
    EXPECT_EQ(digest::sha256(std::string_view(reinterpret_cast<const char*>(noise.data()), noise.size())), ref.sha);
    for (const auto& p : ref.noise) {
        const size_t o = (size_t(p.y) * NOISE_SIDE + p.x) * 4;
        EXPECT_EQ(noise[o], p.r) << p.x << "," << p.y;
        EXPECT_EQ(noise[o + 1], p.g) << p.x << "," << p.y;
        EXPECT_EQ(noise[o + 2], 255);
        EXPECT_EQ(noise[o + 3], 255);
    }
    const auto lattice = bake_lattice();
    ASSERT_EQ(lattice.size(), 16384u);
    ASSERT_EQ(ref.lattice.size(), 32u);
    for (const auto& p : ref.lattice) {
        // Row i, column j.
        const size_t o = (size_t(p.x) * LATTICE_SIDE + p.y) * 4;
        EXPECT_EQ(lattice[o], p.r);
        EXPECT_EQ(lattice[o + 1], p.g);
    }
    // Read back as 16 bits, the hash is within 1/65536 of its value.
    for (uint32_t i : {0u, 5u, 63u}) {
        const uint8_t* t = &lattice[(size_t(i) * LATTICE_SIDE + 9) * 4];
        const double s = std::sin(double(i) * 311.7 + 9 * 127.1) * 43758.547;
        const double h = std::clamp(s - std::floor(s), 0.0, 0.999999);
        EXPECT_NEAR((t[0] + t[1] / 256.0) / 256.0, h, 1.0 / 65536 + 1e-9);
    }
    // The shader's texture: each texel with its right-hand neighbour, the
    // last column wrapping to the first; a short input gives zeros.
    const auto pairs = pair_lattice(lattice);
    ASSERT_EQ(pairs.size(), lattice.size());
    for (const auto& [i, j] : {std::pair{0u, 0u}, {7u, 31u}, {63u, 62u}, {5u, 63u}, {63u, 63u}}) {
        const uint8_t* t = &pairs[(size_t(i) * LATTICE_SIDE + j) * 4];
        const uint8_t* a = &lattice[(size_t(i) * LATTICE_SIDE + j) * 4];
        const uint8_t* b = &lattice[(size_t(i) * LATTICE_SIDE + (j + 1) % LATTICE_SIDE) * 4];
        EXPECT_EQ((std::array{t[0], t[1], t[2], t[3]}), (std::array{a[0], a[1], b[0], b[1]})) << i << "," << j;
    }
    const auto none = pair_lattice(std::span(lattice).first(100));
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](uint8_t v) { return v == 0; }));
}

TEST(Mist, ValueNoiseTilesEverySixtyFourCells) {
    for (float x : {0.3f, 17.5f, 63.9f})
        for (float y : {0.0f, 31.25f}) {
            const double v = value_noise(1, x, y);
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 1);
            EXPECT_NEAR(value_noise(1, x + 64, y), v, 1e-4);
            EXPECT_NEAR(value_noise(1, x, y - 64), v, 1e-4);
        }
    EXPECT_NE(value_noise(1, 3.5f, 2.5f), value_noise(2, 3.5f, 2.5f));
}

TEST(Mist, ModeTextsColoursClockAndOpenEdges) {
    const struct {
        const char* text;
        MistMode want;
    } texts[] = {{"0", MistMode::Off},          {" Billows ", MistMode::Billows},
                 {"billow", MistMode::Billows}, {"simple", MistMode::Flat},
                 {"FLAT", MistMode::Flat},      {"1", MistMode::Clouds},
                 {"clouds", MistMode::Clouds},  {"", MistMode::Off},
                 {"fog", MistMode::Off}};
    for (const auto& t : texts) EXPECT_EQ(parse(t.text), t.want) << t.text;

    const Rgb half = tinted(FLAT_RGB, 0.383616f);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(half[k], FLAT_RGB[k] / 2, 1e-6);
    EXPECT_EQ(tinted(CLOUD_RGB, std::nullopt), CLOUD_RGB);
    const Rgb bright = tinted(CLOUD_RGB, 4.0f);  // clamped to 1, each channel to 1
    for (float c : bright) EXPECT_LE(c, 1);

    EXPECT_FLOAT_EQ(clock_of(6400.5, 0), 0.5f);
    EXPECT_FLOAT_EQ(clock_of(10.0007, 0), 10.0f);
    EXPECT_FLOAT_EQ(clock_of(20, 5), 15);
    EXPECT_GE(clock_of(1, 5), 0);

    const shell::Size t{64, 48};
    EXPECT_FALSE(open_of({0, 0, 64, 48}, t));
    EXPECT_FALSE(open_of({}, t));
    EXPECT_TRUE(open_of({0, 0, 65, 48}, t));
    EXPECT_TRUE(open_of({-1, 0, 10, 10}, t));
    EXPECT_TRUE(open_of({0, 47, 10, 2}, t));
}

TEST(Mist, DrawsByModeAndFallsBackToBlackFog) {
    shell::RecordingGpu gpu;
    const FogDraw f{7, {64, 48}, {0, 0, 640, 480}, {0, 0, 65, 48}, {0.5f, 0.5f, 0.5f}, 1};
    MODE.slot() = MistMode::Off;
    EXPECT_FALSE(draw(gpu, f));
    EXPECT_TRUE(gpu.quads().empty());
    MODE.slot() = MistMode::Flat;
    EXPECT_TRUE(draw(gpu, f));
    ASSERT_EQ(gpu.quads().size(), 1u);
    EXPECT_EQ(gpu.quads().back().material_name, "mist plain");
    const auto* m = gpu.material_record(gpu.quads().back().material);
    ASSERT_TRUE(m);
    EXPECT_EQ(std::get<float>(m->uniforms.at("Open")), 1.0f);
    EXPECT_EQ(gpu.quads().back().texture, 7u);
    // A material that does not build: logged once, the fog drawn plainly.
    gpu.fail_material("mist cloud", "0:3: broken");
    MODE.slot() = MistMode::Clouds;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(draw(gpu, f));
    EXPECT_TRUE(draw(gpu, f));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("mist: the cloud shader does not load: 0:3: broken"), std::string::npos) << log;
    EXPECT_EQ(log.find("broken", log.find("broken") + 1), std::string::npos) << log;
    EXPECT_EQ(gpu.quads().back().material, 0u);
    // The billows pass says whether it drew.
    EXPECT_TRUE(draw_billows_pass(gpu, f, 3, -1, 0, 0));
    EXPECT_EQ(gpu.quads().back().material_name, "mist billows");
    EXPECT_NE(noise_texture(gpu), 0u);
    EXPECT_EQ(noise_texture(gpu), noise_texture(gpu));
    MODE.slot() = MistMode::Off;
}

TEST(Mist, EveryShaderValidates) {
    morvek_test::TempDir dir("mist-glsl");
    std::string files;
    auto put = [&](const std::string& name, std::string_view text) {
        const auto p = dir.path() / name;
        std::ofstream(p) << text;
        files += " " + p.string();
    };
    put("mist.vert", vertex_text());
    put("plain.frag", plain_text());
    put("cloud.frag", cloud_text());
    put("billows.frag", billows_text());
    put("weather.vert", weather::vertex_text());
    put("weather.frag", weather::fragment_text());
    put("weather_every.frag", weather::fragment_text(true));
    put("clouds.frag", cloud_shadow::fragment_text(cloud_shadow::Cover::BakedBlocks));
    put("clouds_noise_blocks.frag", cloud_shadow::fragment_text(cloud_shadow::Cover::NoiseBlocks));
    put("clouds_smooth.frag", cloud_shadow::fragment_text(cloud_shadow::Cover::Smooth));
    put("menu_cells.frag", weather::menu_cells_text());
    put("menu_veil.frag", weather::menu_veil_text());
    put("menu_flakes.vert", weather::menu_flakes_vertex_text());
    put("menu_flakes.frag", weather::menu_flakes_text());
    const auto log = dir.path() / "log.txt";
    const int rc = std::system(("glslangValidator" + files + " >" + log.string() + " 2>&1").c_str());
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rc, 0) << text;
}

}  // namespace
}  // namespace ui::mist
