#include "formats/qm/stored/frame.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "formats/qm/install/tree.hpp"

namespace {

using namespace testtree;

std::string bytes_of(size_t n) {
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245 + 12345;
        s[i] = static_cast<char>((i % 7 == 0) ? (x >> 16) : 'a' + (i % 13));
    }
    return s;
}

uint32_t rotl(uint32_t v, int r) { return (v << r) | (v >> (32 - r)); }

// XXH32 with seed 0 of a short input, for the frame header checksum.
uint8_t header_check(std::string_view d) {
    const uint32_t P1 = 2654435761U, P2 = 2246822519U, P3 = 3266489917U, P4 = 668265263U, P5 = 374761393U;
    uint32_t h = P5 + static_cast<uint32_t>(d.size());
    size_t i = 0;
    for (; i + 4 <= d.size(); i += 4) {
        uint32_t w = 0;
        for (int k = 3; k >= 0; --k) w = (w << 8) | static_cast<unsigned char>(d[i + static_cast<size_t>(k)]);
        h = rotl(h + w * P3, 17) * P4;
    }
    for (; i < d.size(); ++i) h = rotl(h + static_cast<unsigned char>(d[i]) * P5, 11) * P1;
    h ^= h >> 15;
    h *= P2;
    h ^= h >> 13;
    h *= P3;
    h ^= h >> 16;
    return static_cast<uint8_t>(h >> 8);
}

std::string with_content_size(std::string f, uint64_t n) {
    for (int i = 0; i < 8; ++i) f[6 + static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    f[14] = static_cast<char>(header_check(std::string_view(f).substr(4, 10)));
    return f;
}

int sh(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

TEST(Frame, OursHaveTheFixedHeaderAndPassTheTool) {
    TempDir t;
    struct Case {
        size_t len;
        unsigned char bd;
    } cases[] = {{0, 0x40}, {65536, 0x40}, {65537, 0x50}, {262144, 0x50}, {262145, 0x70}, {5000000, 0x70}};
    for (const auto& c : cases) {
        const std::string plain = bytes_of(c.len);
        const std::string f = qm::stored::encode(plain);
        ASSERT_GE(f.size(), 19u);
        EXPECT_EQ(f.substr(0, 4), "\x04\x22\x4d\x18");
        EXPECT_EQ(static_cast<unsigned char>(f[4]), 0x6C);
        EXPECT_EQ(static_cast<unsigned char>(f[5]), c.bd) << c.len;
        EXPECT_EQ(qm::stored::header_content_size(f), c.len);
        EXPECT_EQ(static_cast<uint8_t>(f[14]), header_check(std::string_view(f).substr(4, 10)));
        EXPECT_EQ(qm::stored::decode(f).value(), plain);
        write(t / "ours.lz4", f);
        EXPECT_EQ(sh("lz4 -t " + (t / "ours.lz4").string()), 0) << c.len;
    }
}

TEST(Frame, ToolFramesDecode) {
    TempDir t;
    const std::string plain = bytes_of(300000);
    write(t / "p.ugs", plain);
    const std::string in = (t / "p.ugs").string();
    for (const char* opts : {"--content-size -B4", "--content-size -B7", "--content-size --no-frame-crc -B5",
                             "--content-size -BD -B4", "--content-size -BX -B4"}) {
        const std::string out = (t / "p.ugs.lz4").string();
        ASSERT_EQ(sh(std::string("lz4 -f -q ") + opts + " " + in + " " + out), 0) << opts;
        auto d = qm::stored::decode(read(out));
        ASSERT_TRUE(d.ok()) << opts << ": " << d.error().detail();
        EXPECT_EQ(d.value(), plain) << opts;
    }
    ASSERT_EQ(sh("lz4 -f -q " + in + " " + (t / "nosize.lz4").string()), 0);
    auto d = qm::stored::decode(read(t / "nosize.lz4"));
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error().detail(), "no content size in the frame header");
}

TEST(Frame, DamagedFramesGiveTheirTexts) {
    const std::string plain = bytes_of(1000);
    const std::string good = qm::stored::encode(plain);
    struct Case {
        std::string frame;
        std::string text;
    } cases[] = {
        {"\x04\x22\x4d", "no content size in the frame header"},
        {good.substr(0, 4) + std::string(1, '\x64') + good.substr(5), "no content size in the frame header"},
        {"XXXX" + good.substr(4), "no content size in the frame header"},
        {good + "abcd", "the frame is truncated or has bytes after its end"},
        {good.substr(0, good.size() - 9), "the frame is truncated or has bytes after its end"},
        {with_content_size(good, uint64_t{1} << 40), ""},  // above the cap
    };
    for (const auto& c : cases) {
        auto d = qm::stored::decode(c.frame);
        ASSERT_FALSE(d.ok());
        EXPECT_TRUE(d.error().invalid());
        if (!c.text.empty()) {
            EXPECT_EQ(d.error().detail(), c.text);
        }
    }
    EXPECT_TRUE(qm::stored::decode(with_content_size(good, uint64_t{1} << 40)).error().detail().find("more than") !=
                std::string::npos);
    // A wrong size with a valid header checksum is still refused.
    EXPECT_FALSE(qm::stored::decode(with_content_size(good, 999)).ok());
    EXPECT_FALSE(qm::stored::decode(with_content_size(good, 1001)).ok());
    EXPECT_TRUE(qm::stored::decode(with_content_size(good, 1000)).ok());
}

TEST(Frame, NoContentChecksumPassesTheStructureCheck) {
    TempDir t;
    write(t / "p", bytes_of(2000));
    ASSERT_EQ(sh("lz4 -f -q --content-size --no-frame-crc " + (t / "p").string() + " " + (t / "p.lz4").string()), 0);
    std::string f = read(t / "p.lz4");
    EXPECT_EQ(static_cast<unsigned char>(f[4]), 0x68);
    EXPECT_TRUE(qm::stored::decode(f).ok());
}

}  // namespace

TEST(Frame, ACapBelowTheDeclaredSizeRefusesTheFrame) {
    const std::string bytes(1000, 'x');
    const std::string frame = qm::stored::encode(bytes);
    EXPECT_TRUE(qm::stored::decode(frame, 1000).ok());
    auto refused = qm::stored::decode(frame, 999);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().detail().find("more than the 999"), std::string::npos) << refused.error().detail();
}
