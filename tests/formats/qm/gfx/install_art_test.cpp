#include "formats/qm/gfx/install_art.hpp"

#include <gtest/gtest.h>

#include "formats/qm/gfx/decode.hpp"
#include "formats/qm/gfx/encoders.hpp"
#include "formats/qm/gfx/temp_dir.hpp"
#include "formats/qm/gfx/water.hpp"
#include "formats/qm/install/install.hpp"
#include "support/env.hpp"
#include "formats/qm/gfx/err_text.hpp"

namespace {

using namespace qm::gfx;
using testdir::ScratchDir;

// Pictures decoded here stay out of the user's picture cache.
class InstallArt : public ::testing::Test {
protected:
    morvek_test::EnvVar no_cache_{"MORVEK_NO_PICTURE_CACHE", "1"};
};

std::vector<uint8_t> raw_lit(uint8_t y) {
    std::vector<uint8_t> o = {'L', 'I', 'T', 0};
    enc::le32(o, 1);
    enc::le32(o, 1);
    enc::le32(o, 4);
    o.insert(o.end(), {y, 128, 128});
    return o;
}

TEST_F(InstallArt, FindsFilesWithLetterCaseIgnored) {
    ScratchDir dir;
    dir.put("GRAPHICS/textures/ROAD.LIT", raw_lit(77));
    auto found = file(dir.path, "Graphics/Textures/Road.lit");
    ASSERT_TRUE(found) << err_text(found);
    auto road = terrain_texture(dir.path, 4);
    ASSERT_TRUE(road) << err_text(road);
    EXPECT_EQ(road->pixel(0, 0), 0xff4d4d4du);
    EXPECT_EQ(err_text(terrain_texture(dir.path, 16)), "bad terrain code at offset 0x10");
    auto missing = terrain_texture(dir.path, 0);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text(),
              "cannot read " + (dir.path / "GRAPHICS/textures/Shallow.lit").string() + ": entity not found");
    // Through the shared store, a fresh copy every time.
    auto a = graphic(dir.path, "graphics/textures/road.lit"), b = decode_file(*found);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
}

// A 1 x 1 24-bit bitmap of one grey level.
std::vector<uint8_t> bmp1(uint8_t v) {
    std::vector<uint8_t> o = {'B', 'M'};
    for (uint32_t w : {0u, 0u, 54u, 40u, 1u, 1u}) enc::le32(o, w);
    enc::le16(o, 1);
    enc::le16(o, 24);
    for (int i = 0; i < 6; ++i) enc::le32(o, 0);
    o.insert(o.end(), {v, v, v, 0});
    return o;
}

TEST_F(InstallArt, WaterFramesAndObjects) {
    ScratchDir dir;
    for (uint64_t n = 0; n < 31; ++n) dir.put(water_frame_file(n), bmp1(uint8_t(n)));
    EXPECT_EQ(err_text(water_frames(dir.path)).rfind("cannot read ", 0), 0u);  // frame 31 is missing
    dir.put(water_frame_file(31), raw_lit(31));                                // the decoder's error passes through
    EXPECT_EQ(err_text(water_frames(dir.path)), "not a BMP image (bad magic bytes)");
    dir.put(water_frame_file(31), bmp1(31));
    auto frames = water_frames(dir.path);
    ASSERT_TRUE(frames) << err_text(frames);
    ASSERT_EQ(frames->size(), 32u);
    EXPECT_EQ((*frames)[31].pixel(0, 0), 0xff1f1f1fu);

    Image pic = enc::nibble_picture(2, 2);
    dir.put("Graphics/Objects/objects.UGS", enc::objects({{4, 2, 0, {}, pic}}));
    auto sheet = map_objects(dir.path);
    ASSERT_TRUE(sheet) << err_text(sheet);
    ASSERT_NE(sheet->decoration(4, 2), nullptr);
    EXPECT_EQ(sheet->decoration(4, 2)->picture, pic);
}

TEST_F(InstallArt, ItemIconFrames) {
    std::vector<uint32_t> ids = {0, 5, 9};
    EXPECT_EQ(artefact_icon_frame(ids, 5), 4u);
    EXPECT_EQ(artefact_icon_frame(ids, 0), std::nullopt);
    EXPECT_EQ(artefact_icon_frame(ids, 6), std::nullopt);
}

TEST_F(InstallArt, TheInstallRecordAsksWithItsFolderAndItemTable) {
    ScratchDir dir;
    dir.put("graphics/TEXTURES/road.lit", raw_lit(77));
    qm::install::QmInstall install;
    install.folder = dir.path;
    install.artefacts.resize(2);
    install.artefacts[0].global_index = 3;
    install.artefacts[1].global_index = 8;
    auto road = install.terrain_texture(4);
    ASSERT_TRUE(road) << err_text(road);
    EXPECT_EQ(road->pixel(0, 0), 0xff4d4d4du);
    EXPECT_TRUE(install.file("Graphics/Textures/Road.lit"));
    EXPECT_EQ(install.artefact_icon_frame(8), 7u);
    EXPECT_EQ(install.artefact_icon_frame(4), std::nullopt);
    EXPECT_EQ(err_text(install.map_objects()).rfind("cannot read ", 0), 0u);
}

}  // namespace
