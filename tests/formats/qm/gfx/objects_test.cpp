#include <gtest/gtest.h>

#include "formats/qm/gfx/atlas.hpp"
#include "formats/qm/gfx/encoders.hpp"
#include "formats/qm/gfx/objects.hpp"
#include "formats/qm/gfx/water.hpp"
#include "formats/qm/gfx/err_text.hpp"

namespace {

using namespace qm::gfx;

enc::Bytes extra(size_t n) {
    enc::Bytes e(n);
    for (size_t i = 0; i < n; ++i) e[i] = uint8_t(0x40 + i);  // never equal to a small size pair
    return e;
}

TEST(Objects, RecordsGroupsAndDecoration) {
    std::vector<enc::ObjectRecord> recs = {
        {3, 1, 9, extra(8), enc::nibble_picture(2, 3, 1)},
        {3, 2, 0, extra(8), enc::nibble_picture(4, 1, 2)},
        {3, 1, 0, extra(4), enc::nibble_picture(1, 1, 3)},
        {5, 5, 0, extra(8), enc::nibble_picture(3, 3, 4)},
    };
    auto bytes = enc::objects(recs);
    bytes.insert(bytes.begin() + 24 + 8 + 12, {0, 0, 0, 0});  // a zero word between records is skipped
    auto sheet = decode_objects_ugs(bytes);
    ASSERT_TRUE(sheet) << err_text(sheet);
    ASSERT_EQ(sheet->sprites.size(), 4u);
    std::vector<uint32_t> groups;
    for (auto& s : sheet->sprites) groups.push_back(s.group);
    EXPECT_EQ(groups, (std::vector<uint32_t>{0, 0, 1, 2}));
    EXPECT_EQ(sheet->sprites[0].aux, 9u);
    EXPECT_EQ(sheet->sprites[0].extra, extra(8));
    EXPECT_EQ(sheet->sprites[3].picture, recs[3].picture);
    ASSERT_NE(sheet->decoration(3, 1), nullptr);
    EXPECT_EQ(sheet->decoration(3, 1), &sheet->sprites[0]);
    EXPECT_EQ(sheet->decoration(5, 5), nullptr);  // group 2
}

TEST(Objects, EdgeCases) {
    EXPECT_TRUE(decode_objects_ugs(enc::Bytes{0, 0, 0, 0}).value().sprites.empty());
    auto one = enc::objects({{1, 1, 0, {}, enc::nibble_picture(1, 1)}});
    auto stray = one;
    stray.insert(stray.end(), {1, 2});
    EXPECT_EQ(err_text(decode_objects_ugs(stray)), "bad Objects.ugs slot at offset 0x1a");
    auto head = enc::Bytes(one.begin(), one.begin() + 19);
    EXPECT_EQ(err_text(decode_objects_ugs(head)), "bad Objects.ugs record at offset 0x0");
    // The size pair only at R + 56 would need 36 extra bytes.
    auto far = enc::objects({{1, 1, 0, extra(36), enc::nibble_picture(1, 1)}});
    EXPECT_EQ(err_text(decode_objects_ugs(far)), "bad Objects.ugs record at offset 0x0");
    // A pair at R + 20 and again at R + 24 takes no extra bytes.
    enc::Bytes twice = {
        1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0,
        1, 0, 0, 0, 2, 0, 1, 0, 2, 0, 1, 0, 0, 0, 0, 0};  // 2 x 1 pixels equal to the pair, then a zero word
    auto sheet = decode_objects_ugs(twice);
    ASSERT_TRUE(sheet) << err_text(sheet);
    EXPECT_TRUE(sheet->sprites[0].extra.empty());
    // A width that the 16-bit pair cannot hold never matches.
    enc::Bytes wide = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(err_text(decode_objects_ugs(wide)), "bad Objects.ugs record at offset 0x0");
}

TEST(Atlas, ShelvesPlacesAndBorders) {
    Image a = enc::nibble_picture(10, 20, 1), b = enc::nibble_picture(30, 20, 2), c = enc::nibble_picture(5, 40, 3);
    auto atlas = pack_atlas({a, b, c}, 40);
    ASSERT_TRUE(atlas);
    using P = std::pair<uint32_t, uint32_t>;
    EXPECT_EQ(atlas->places, (std::vector<P>{{1, 43}, {8, 1}, {1, 1}}));
    EXPECT_EQ(atlas->image.height, 64u);
    EXPECT_EQ(atlas->image.width, 40u);
    // Pixels and the repeated edge.
    EXPECT_EQ(atlas->image.pixel(1 + 3, 43 + 4), a.pixel(3, 4));
    EXPECT_EQ(atlas->image.pixel(0, 42), a.pixel(0, 0));
    EXPECT_EQ(atlas->image.pixel(11, 63), a.pixel(9, 19));
    EXPECT_EQ(atlas->image.pixel(39, 0), 0u);

    EXPECT_TRUE(pack_atlas({blank(38, 1)}, 40));
    EXPECT_FALSE(pack_atlas({blank(39, 1)}, 40));
    auto empty = pack_atlas({}, 16);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->image.height, 2u);
    auto zero = pack_atlas({blank(0, 3)}, 8);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->places[0], (P{1, 1}));
}

TEST(Atlas, ColourKey565) {
    Image im = blank(2, 2);
    im.rgba = {0xff, 0x13, 0x07, 0x80, 1, 2, 3, 255, 0x07, 0x03, 0x07, 9, 0x00, 0x00, 0x00, 255};
    Image q = quantize_565(im);
    EXPECT_EQ(q.pixel(0, 0), 0x800010ffu);  // R ff->ff, G 13->10, B 07->00
    Image k = key_bottom_left_565(im);
    EXPECT_EQ(k.pixel(0, 1), 0u);  // the key itself
    EXPECT_EQ(k.pixel(1, 1), 0u);  // same colour after quantising
    EXPECT_NE(k.pixel(0, 0), 0u);
    Image one = blank(1, 1);
    one.rgba = {9, 9, 9, 255};
    EXPECT_EQ(key_bottom_left_565(one).pixel(0, 0), 0u);
}

TEST(Water, FramesAndFiles) {
    std::pair<int64_t, uint32_t> cases[] = {{0, 0},    {99, 0},  {100, 1},   {3199, 31},
                                            {3200, 0}, {-1, 31}, {-100, 31}, {-101, 30}};
    for (auto [ms, f] : cases) EXPECT_EQ(water_frame(ms), f) << ms;
    EXPECT_EQ(water_frame_file(7), "Graphics/Textures/Water/TEXTURE007.BMP");
    EXPECT_EQ(water_frame_file(12), "Graphics/Textures/Water/TEXTURE012.BMP");
    EXPECT_EQ(water_frame_file(1000), "Graphics/Textures/Water/TEXTURE1000.BMP");
}

}  // namespace
