#include "game/rules/fog/fog.hpp"

#include <gtest/gtest.h>

#include "game/rules/fog/fog_json.hpp"

using rules::fog::Fog;

TEST(Fog, StampsAndReveal) {
    const auto& st = rules::fog::stamp::stamps();
    ASSERT_EQ(st.size(), 49u);
    std::vector<size_t> sizes;
    for (int r = 0; r <= 5; ++r) sizes.push_back(st[2 * r].size());
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 9, 21, 45, 69, 97}));

    Fog f = Fog::of_size(60, 60, true);
    EXPECT_TRUE(f.reveal(30, 30, -3));
    EXPECT_TRUE(f.explored(30, 30));
    EXPECT_FALSE(f.explored(31, 30));
    auto g = f.generation;
    EXPECT_FALSE(f.reveal(30, 30, 0));
    EXPECT_EQ(f.generation, g);
    EXPECT_TRUE(f.reveal(30, 30, 40));
    EXPECT_TRUE(f.explored(30, 54));
    EXPECT_FALSE(f.explored(30, 55));
    EXPECT_TRUE(f.explored_near(30, 56, 2));
    EXPECT_FALSE(f.explored_near(30, 56, 1));
    EXPECT_FALSE(f.explored_near(30, 30, -1));
    EXPECT_FALSE(f.explored(-1, 0));
    EXPECT_TRUE(f.reveal(0, 0, 2));  // clipped at the corner
    EXPECT_TRUE(f.mark(59, 59));
    EXPECT_FALSE(f.mark(59, 59));
    EXPECT_FALSE(f.mark(60, 0));

    Fog off = Fog::of_size(10, 10, false);
    EXPECT_TRUE(off.explored(3, 3));
    EXPECT_FALSE(off.explored(10, 3));
    EXPECT_FALSE(off.reveal(3, 3, 1));
    EXPECT_FALSE(off.mark(1, 1));
    ASSERT_EQ(off.bits.size(), 2u);
    Fog ten = Fog::of_size(10, 10, true);
    ten.mark(3, 6);
    ten.mark(4, 6);
    EXPECT_EQ(ten.bits[0], uint64_t{1} << 63);
    EXPECT_EQ(ten.bits[1], 1u);
}

TEST(Fog, EachNewlySetCellTakesAGeneration) {
    Fog f = Fog::of_size(20, 20, true);
    const uint64_t before = rules::fog::FogGeneration::fresh().value;
    EXPECT_TRUE(f.reveal(10, 10, 1));  // nine new cells
    const uint64_t after = rules::fog::FogGeneration::fresh().value;
    EXPECT_EQ(after - before, 10u);
    EXPECT_EQ(f.generation.value, after - 1);
    EXPECT_TRUE(f.reveal(11, 10, 1));  // three of the nine cells are new
    EXPECT_EQ(rules::fog::FogGeneration::fresh().value - after, 4u);
}

TEST(Fog, SaveForm) {
    Fog f = Fog::of_size(10, 10, true);
    f.bits[0] = ~uint64_t{0};
    std::string text = record::to_text(f);
    EXPECT_EQ(text, R"({"w":10,"h":10,"enabled":true,"bits":[18446744073709551615,0]})");
    auto back = record::read<Fog>(text);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, f);
    EXPECT_NE(back->generation, f.generation);
    // A short array is padded, a long one cut.
    auto short_bits = record::read<Fog>(R"({"w":10,"h":10,"enabled":true,"bits":[5]})");
    ASSERT_TRUE(short_bits.ok());
    EXPECT_EQ(short_bits->bits, (std::vector<uint64_t>{5, 0}));
    EXPECT_FALSE(short_bits->explored(9, 9));
    auto long_bits = record::read<Fog>(R"({"w":1,"h":1,"enabled":true,"bits":[1,2,3]})");
    ASSERT_TRUE(long_bits.ok());
    EXPECT_EQ(long_bits->bits.size(), 1u);
    for (const char* bad :
         {R"({"w":-1,"h":10,"enabled":true,"bits":[]})", R"({"w":2147483647,"h":2147483647,"enabled":true,"bits":[]})",
          R"({"w":1,"h":1,"enabled":true})",
          // 2^32 cells in a few bytes would make 512 MiB of words.
          R"({"w":65536,"h":65536,"enabled":true,"bits":[]})", R"({"w":8193,"h":8192,"enabled":true,"bits":[]})"})
        EXPECT_FALSE(record::read<Fog>(bad).ok()) << bad;
    auto wrong = record::read<Fog>("3");
    ASSERT_FALSE(wrong.ok());
    EXPECT_NE(wrong.error().text().find("struct Fog"), std::string::npos) << wrong.error().text();
}
