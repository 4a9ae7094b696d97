// The palette thumbnails against a fake art source and building atlas: the
// order and budget of preparing, the scaling rule worked by hand, the crop
// rules, one atlas read and no second try of a failure.
#include <gtest/gtest.h>

#include <map>

#include "ui/kit/draw/thumbs/thumbs.hpp"

namespace {

using qm::gfx::Image;
using ui::thumbs::Group;
using ui::thumbs::Thumbs;

Image solid(uint32_t w, uint32_t h, std::array<uint8_t, 4> c) {
    Image p;
    p.width = w, p.height = h;
    p.rgba.resize(size_t(w) * h * 4);
    for (size_t i = 0; i < size_t(w) * h; ++i) std::copy(c.begin(), c.end(), p.rgba.begin() + i * 4);
    return p;
}

struct Fake final : ui::thumbs::Source {
    std::map<std::string, int> asked;
    bool atlas = true;
    uint32_t sheet_h = 384;
    std::optional<Image> figure_sheet(const std::string& name) override {
        ++asked["sheet " + name];
        if (name == "Ghost") return std::nullopt;
        Image p = solid(64, sheet_h, {0, 0, 0, 0});
        if (sheet_h >= 384)
            for (uint32_t y = 320; y < 384; ++y)
                for (uint32_t x = 0; x < 64; ++x)
                    p.rgba[(size_t(y) * 64 + x) * 4 + 3] = 255, p.rgba[(size_t(y) * 64 + x) * 4] = 200;
        return p;
    }
    std::optional<Image> object(uint8_t c, uint8_t s) override {
        ++asked["object " + std::to_string(c) + "/" + std::to_string(s)];
        if (c == 8) return std::nullopt;
        return solid(128, 64, {10, 20, 30, 255});
    }
    bool building_atlas() override { return atlas; }
    std::optional<ui::thumbs::AtlasRect> building_rect(uint8_t code) override {
        ++asked["rect"];
        if (code == 15) return std::nullopt;  // the obelisk has none
        if (code == 0) return ui::thumbs::AtlasRect{-3.5f, 0.9f, 10.7f, 8.2f};
        return ui::thumbs::AtlasRect{float(code) * 10, 0, 10, 10};
    }
    std::optional<Image> building_pixels() override {
        ++asked["pixels"];
        return solid(160, 16, {90, 90, 90, 255});
    }
};

TEST(StudioThumbs, EightAFrameInTheirOrderAndEachTriedOnce) {
    Fake art;
    Thumbs t;
    t.prepare(nullptr, 8);
    EXPECT_TRUE(t.images.empty()) << "nothing without art";
    t.prepare(&art, 8);
    ASSERT_EQ(t.images.size(), 8u);
    for (const char* name : {"hills", "mountains", "stones", "trees", "dead_trees", "thicket"})
        EXPECT_TRUE(t.images.count({Group::Objects, name})) << name;
    EXPECT_TRUE(t.images.count({Group::Buildings, "palace"}));
    EXPECT_TRUE(t.images.count({Group::Buildings, "town"}));
    EXPECT_FALSE(t.images.at({Group::Objects, "stones"})) << "no picture, kept as none";
    EXPECT_EQ(art.asked["object 10/108"], 1);
    for (int frame = 0; frame < 3; ++frame) t.prepare(&art, 8);
    EXPECT_EQ(t.images.size(), 29u) << "four frames try every key";
    EXPECT_EQ(art.asked["pixels"], 1) << "the atlas is read once";
    EXPECT_FALSE(t.atlas) << "and dropped when all are made";
    t.prepare(&art, 8);
    EXPECT_EQ(art.asked["object 8/10"], 1) << "a failure is never tried again";
    EXPECT_EQ(art.asked["sheet Ghost"], 1);
    EXPECT_FALSE(t.images.at({Group::Buildings, "obelisk"}));
    EXPECT_FALSE(t.images.at({Group::Armies, "ghosts"}));
    // The palace's rectangle: x -3.5 and y 0.9 become 0, 10.7 x 8.2 become 10 x 8.
    const auto& palace = *t.images.at({Group::Buildings, "palace"});
    EXPECT_EQ(palace.width, 10u);
    EXPECT_EQ(palace.height, 8u);
    const auto& feudal = *t.images.at({Group::Armies, "feudal"});
    EXPECT_EQ(feudal.width, 64u) << "a 64 x 64 cut stays its size";
    EXPECT_EQ(feudal.rgba[0], 200);
    EXPECT_EQ(t.images.at({Group::Objects, "hills"})->width, 96u);
}

TEST(StudioThumbs, ASmallSheetOrNoAtlasGivesNone) {
    Fake art;
    art.sheet_h = 383;
    art.atlas = false;
    Thumbs t;
    for (int i = 0; i < 4; ++i) t.prepare(&art, 8);
    EXPECT_FALSE(t.images.at({Group::Armies, "feudal"}));
    EXPECT_FALSE(t.images.at({Group::Buildings, "castle"}));
    EXPECT_EQ(art.asked["pixels"], 0);
}

TEST(StudioThumbs, ScalingFollowsTheRule) {
    const struct {
        uint32_t w, h, to_w, to_h;
    } sizes[] = {{128, 64, 96, 48}, {200, 1, 96, 1}, {64, 64, 64, 64}, {97, 97, 96, 96}, {1, 300, 1, 96}};
    for (const auto& s : sizes) {
        const auto p = ui::thumbs::fit(solid(s.w, s.h, {1, 2, 3, 255}));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->width, s.to_w) << s.w << "x" << s.h;
        EXPECT_EQ(p->height, s.to_h) << s.w << "x" << s.h;
    }
    EXPECT_FALSE(ui::thumbs::fit(solid(0, 5, {0, 0, 0, 0})));
    Image bad = solid(2, 2, {0, 0, 0, 0});
    bad.rgba.pop_back();
    EXPECT_FALSE(ui::thumbs::fit(bad));

    // 200 x 1 into 96 x 1: pixel 0 averages columns 0 and 1 (200 * 1 / 96 = 2).
    // Red 100 at alpha 255 and red 200 at alpha 51: (100*255 + 200*51 + 153) / 306 = 117;
    // alpha (306 + 1) / 2 = 153.
    Image row = solid(200, 1, {0, 0, 0, 0});
    row.rgba[0] = 100, row.rgba[3] = 255, row.rgba[4] = 200, row.rgba[7] = 51;
    const auto small = ui::thumbs::fit(row);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->rgba[0], 117);
    EXPECT_EQ(small->rgba[3], 153);
    EXPECT_EQ((std::array<uint8_t, 4>{small->rgba[4], small->rgba[5], small->rgba[6], small->rgba[7]}),
              (std::array<uint8_t, 4>{0, 0, 0, 0}))
        << "a clear box is clear black";
}

TEST(StudioThumbs, CropsInsideAndNotClear) {
    const Image p = solid(8, 8, {5, 5, 5, 255});
    EXPECT_TRUE(ui::thumbs::crop(p, 4, 4, 4, 4));
    EXPECT_FALSE(ui::thumbs::crop(p, 5, 4, 4, 4));
    EXPECT_FALSE(ui::thumbs::crop(p, 0, 0, 0, 4));
    EXPECT_FALSE(ui::thumbs::crop(p, 4000000000u, 0, 400000000u, 1)) << "no overflow";
    EXPECT_FALSE(ui::thumbs::crop(solid(8, 8, {5, 5, 5, 0}), 0, 0, 8, 8));
}

}  // namespace
