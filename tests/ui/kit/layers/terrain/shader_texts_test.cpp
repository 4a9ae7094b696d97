#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/temp_dir.hpp"
#include "ui/shell/recording_gpu.hpp"
#include "ui/kit/layers/terrain/materials.hpp"
#include "ui/kit/layers/terrain/options.hpp"
#include "ui/kit/layers/terrain/shader_texts.hpp"

namespace ui::terrain {
namespace {

std::array<uint8_t, 10> key_bytes(uint16_t key) {
    std::array<uint8_t, 10> b{};
    for (size_t i = 0; i < 10; ++i) b[i] = uint8_t(key >> i & 1);
    return b;
}

TEST(GroundShader, VariantTextIsTheSourceWithItsDefines) {
    for (uint16_t key : {0, 798, 799, 1023, 37}) {
        const auto b = key_bytes(key);
        EXPECT_EQ(variant_key(b), key);
        std::string want(NEIGHBOURS_SOURCE);
        std::string defines = "#version 100\n";
        const char* flags[9] = {"LIVE_WATER", "WATER_CODE", "OVERLAY_PASS", "EDGE_MIST", "CHEAP_GROUND",
                                "NAT_EDGES",  "NAT_TONE",   "NAT_PATHS",    "NAT_DETAIL"};
        for (size_t i = 0; i < 9; ++i)
            defines += std::string("#define ") + flags[i] + " " + char('0' + b[i + 1]) + "\n";
        want.replace(0, 13, defines);
        for (size_t at; (at = want.find("@CP@")) != std::string::npos;) want.replace(at, 4, b[0] ? "mediump" : "highp");
        want.replace(want.find("// @MAP_AT@"), 11, MAP_AT_TEXT);
        want.replace(want.find("@SHARP_UV@"), 10, SHARP_UV_TEXT);
        want.replace(want.find("// @HOLIDAY@"), 12, HOLIDAY_TEXT);
        EXPECT_EQ(variant_text(b), want) << key;
    }
    EXPECT_EQ(old_text().find('@'), std::string::npos);
    EXPECT_EQ(ground_uniforms().size(), 35u);
}

// Every variant and the other three fragments pass the reference compiler,
// all in one run of it.
TEST(GroundShader, EveryVariantValidates) {
    morvek_test::TempDir dir("terrain-glsl");
    std::string files;
    auto put = [&](const std::string& name, std::string_view text) {
        const auto p = dir.path() / name;
        std::ofstream(p) << text;
        files += " " + p.string();
    };
    for (uint16_t key = 0; key < 1024; ++key)
        put("variant" + std::to_string(key) + ".frag", variant_text(key_bytes(key)));
    put("old.frag", old_text());
    put("copy.frag", COPY_TEXT);
    put("fade.frag", CROSS_FADE_TEXT);
    put("ground.vert", VERTEX_TEXT);
    const auto log = dir.path() / "log.txt";
    const int rc = std::system(("glslangValidator" + files + " >" + log.string() + " 2>&1").c_str());
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rc, 0) << text.substr(0, 4000);
}

TEST(VariantCache, KeepsSixAndNeverEvictsWithinAFrame) {
    shell::RecordingGpu gpu;
    VariantCache cache;
    for (uint16_t k = 0; k < 8; ++k) EXPECT_TRUE(cache.get(gpu, key_bytes(k), 1));
    EXPECT_EQ(cache.entries().size(), 8u);
    // A hit keeps the entry fresh; a miss on a later frame shrinks the list to six.
    EXPECT_TRUE(cache.get(gpu, key_bytes(0), 2));
    EXPECT_TRUE(cache.get(gpu, key_bytes(20), 2));
    ASSERT_EQ(cache.entries().size(), 6u);
    std::vector<uint16_t> keys;
    for (const auto& e : cache.entries()) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<uint16_t>{0, 4, 5, 6, 7, 20}));
    // A failed compile is remembered and logged once.
    gpu.fail_material("terrain variant 30", "0:1: broken");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(cache.get(gpu, key_bytes(30), 3));
    EXPECT_FALSE(cache.get(gpu, key_bytes(30), 3));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("terrain shader (variant 30): 0:1: broken"), std::string::npos) << log;
    EXPECT_EQ(log.find("terrain shader", log.find("terrain shader") + 1), std::string::npos);
}

}  // namespace
}  // namespace ui::terrain
