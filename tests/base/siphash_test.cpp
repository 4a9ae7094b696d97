// SipHash against the published vectors.
#include "base/siphash.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace base
