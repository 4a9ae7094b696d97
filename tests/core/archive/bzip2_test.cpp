#include "core/archive/bzip2.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using FaultKind = archive::bzip2::Fault::Kind;

std::string stream_of(const std::string& text) {
    auto packed = archive::bzip2::deflate(text, 9);
    EXPECT_TRUE(packed);
    return packed ? *packed : std::string();
}

TEST(Bzip2, OutputIsCappedWhileItStreams) {
    const std::string big(4u << 20, 'x');
    const std::string bomb = stream_of(big);
    ASSERT_LT(bomb.size(), 1000u);

    // Exactly the cap is whole; a byte less is refused without growing past it.
    std::string whole;
    ASSERT_TRUE(archive::bzip2::inflate_into(bomb, whole, big.size()));
    EXPECT_EQ(whole, big);
    std::string capped;
    auto r = archive::bzip2::inflate_into(bomb, capped, big.size() - 1);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, FaultKind::TooLarge);
    EXPECT_LE(capped.size(), big.size() - 1);

    // Output already held counts toward the cap.
    std::string held(10, 'h');
    EXPECT_FALSE(archive::bzip2::inflate_into(bomb, held, big.size() + 9));
}

TEST(Bzip2, BadStreamsSayWhy) {
    const std::string good = stream_of("a short text, a short text, a short text");
    struct Case {
        std::string in;
        FaultKind kind;
        std::string text;
    };
    const Case cases[] = {
        {"", FaultKind::Truncated, "the compressed data ends early"},
        {good.substr(0, good.size() / 2), FaultKind::Truncated, "the compressed data ends early"},
        {"not compressed at all", FaultKind::Library, "not bzip2 data"},
        {good.substr(0, 10) + std::string(good.size() - 10, '\x55'), FaultKind::Library,
         "the compressed data is corrupt"},
    };
    for (const Case& c : cases) {
        std::string out;
        auto r = archive::bzip2::inflate_into(c.in, out, 1u << 20);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().kind, c.kind) << c.text;
        EXPECT_EQ(archive::bzip2::code_text(r.error().code), c.text);
    }
    // What follows the end marker is not read.
    std::string out;
    ASSERT_TRUE(archive::bzip2::inflate_into(good + "trailing", out, 1u << 20));
    EXPECT_EQ(out, "a short text, a short text, a short text");
    EXPECT_FALSE(archive::bzip2::deflate("x", 10));
}

}  // namespace
