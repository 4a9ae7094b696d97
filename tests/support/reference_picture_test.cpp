// The reference comparison on every stored reference picture: the picture
// against itself passes, and the same with one 3x3 square drawn into it
// fails, as a change of one small mark on a screen must.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include "support/reference_picture.hpp"
#undef STB_IMAGE_IMPLEMENTATION

namespace {

namespace fs = std::filesystem;

// Every picture under tests/data/ui is one a test drew (the install
// fixtures' pictures are made by the tests that use them).
std::vector<fs::path> references() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(MORVEK_TEST_DATA) / "ui"))
        if (e.is_regular_file() && e.path().extension() == ".png") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// A place inside the picture that depends on its name only.
uint32_t spread(const std::string& name, uint32_t seed) {
    uint32_t h = 2166136261u ^ seed;
    for (const unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

TEST(ReferencePicture, EveryReferencePassesAgainstItselfAndFailsWithASquareDrawnIn) {
    const std::vector<fs::path> pictures = references();
    ASSERT_GT(pictures.size(), 100u) << "the references under " << MORVEK_TEST_DATA << "/ui";
    for (const fs::path& path : pictures) {
        SCOPED_TRACE(path.string());
        const auto want = morvek_test::read_picture(path.string());
        ASSERT_TRUE(want);
        ASSERT_GE(want->w, 3u);
        ASSERT_GE(want->h, 3u);
        EXPECT_TRUE(morvek_test::like_reference(path.string(), want->pixels(), want->pixels()));
        // Each colour channel of the square as far as it goes from what is
        // under it; its alpha as it was.
        morvek_test::Picture planted = *want;
        const std::string name = path.filename().string();
        const uint32_t x0 = spread(name, 1) % (want->w - 2), y0 = spread(name, 2) % (want->h - 2);
        for (uint32_t y = y0; y < y0 + 3; ++y)
            for (uint32_t x = x0; x < x0 + 3; ++x)
                for (size_t c = 0; c < 3; ++c) {
                    uint8_t& v = planted.rgba[(size_t(y) * want->w + x) * 4 + c];
                    v = v < 128 ? 255 : 0;
                }
        const ::testing::AssertionResult planted_like =
            morvek_test::like_reference(path.string(), planted.pixels(), want->pixels());
        EXPECT_FALSE(planted_like) << "a square at " << x0 << "," << y0;
        // It names the values the square changed and a pixel inside it.
        const std::string said = planted_like.message();
        EXPECT_NE(said.find(": 27 values differ"), std::string::npos) << said;
        bool inside = false;
        for (uint32_t y = y0; y < y0 + 3; ++y)
            for (uint32_t x = x0; x < x0 + 3; ++x)
                inside = inside || said.ends_with(" at pixel " + std::to_string(x) + "," + std::to_string(y));
        EXPECT_TRUE(inside) << said;
    }
}

}  // namespace
