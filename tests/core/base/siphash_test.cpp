// SipHash against the published vectors.
#include "core/base/siphash.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace base {
namespace {

TEST(SipHash, MatchesThePublishedVectorOfTwoFour) {
    std::vector<uint8_t> msg(15);
    for (size_t i = 0; i < msg.size(); ++i) msg[i] = uint8_t(i);
    // Key 00 01 .. 0f, message 00 .. 0e.
    EXPECT_EQ(siphash(2, 4, 0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull, msg), 0xa129ca6149be45e5ull);
    EXPECT_EQ(siphash(2, 4, 0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull, {}), 0x726fdb47dd0e0e31ull);
}

TEST(SipHash, OneThreeDiffersFromTwoFourAndSeesEveryByte) {
    const std::vector<uint8_t> a{1, 2, 3, 4, 5, 6, 7, 8, 9}, b{1, 2, 3, 4, 5, 6, 7, 8, 8};
    EXPECT_NE(siphash13(0, 0, a), siphash(2, 4, 0, 0, a));
    EXPECT_NE(siphash13(0, 0, a), siphash13(0, 0, b));
}

TEST(SipHash, OneThreeMatchesAnIndependentImplementation) {
    // Cross-checked with another library's SipHash set to one compression
    // and three finalisation rounds.
    std::vector<uint8_t> msg(15);
    for (size_t i = 0; i < msg.size(); ++i) msg[i] = uint8_t(i);
    EXPECT_EQ(siphash13(0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull, msg), 0xd320d86d2a519956ull);
    // A slice: its 64-bit little-endian length, then its bytes.
    struct Case {
        std::string text;
        uint64_t hash;
    };
    for (const Case& c : {Case{"", 0xbd60acb658c79e45ull}, Case{"abc", 0x4aa3e4b34416e6c9ull},
                          Case{"{\"a\":1}", 0xec657b62c10d5837ull}}) {
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
        EXPECT_EQ(siphash13_slice(0, 0, bytes), c.hash) << c.text;
        std::vector<uint8_t> prefixed(8);
        for (int b = 0; b < 8; ++b) prefixed[size_t(b)] = uint8_t(uint64_t(c.text.size()) >> (8 * b));
        prefixed.insert(prefixed.end(), bytes.begin(), bytes.end());
        EXPECT_EQ(siphash13(0, 0, prefixed), c.hash) << c.text;
    }
}

}  // namespace
}  // namespace base
