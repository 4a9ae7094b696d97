#include "qm/text.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

using qm::text::decode;
using qm::text::encode_any;

// Runs the system converter over the bytes; false when it refuses them.
bool iconv_cp1251(const std::string& bytes, std::string& out) {
    char in_path[] = "/tmp/morvek-cp1251-XXXXXX";
    const int fd = mkstemp(in_path);
    if (fd < 0) return false;
    FILE* f = fdopen(fd, "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    const std::string cmd = std::string("iconv -f CP1251 -t UTF-8 ") + in_path + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    out.clear();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int rc = pclose(p);
    std::remove(in_path);
    return rc == 0;
}

TEST(Cp1251, TableAgreesWithTheSystemConverter) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        if (b != 0x98) all += static_cast<char>(b);
    std::string expected;
    ASSERT_TRUE(iconv_cp1251(all, expected)) << "iconv is needed for this test";
    EXPECT_EQ(qm::text::decode_cp1251(all), expected);

    // 0x98 is the one byte the two standards part on: the system converter
    // leaves it undefined, the web standard maps it to U+0098.
    std::string ignored;
    EXPECT_FALSE(iconv_cp1251("\x98", ignored));
    EXPECT_EQ(qm::text::cp1251_char(0x98), U'\u0098');
    EXPECT_TRUE(qm::text::in_cp1251(U'\u0098'));
}

TEST(Cp1251, EveryByteMapsBackToItself) {
    for (int b = 0; b < 256; ++b) {
        const char32_t c = qm::text::cp1251_char(static_cast<unsigned char>(b));
        ASSERT_EQ(qm::text::cp1251_byte(c), static_cast<unsigned char>(b)) << b;
    }
    EXPECT_FALSE(qm::text::in_cp1251(U'ä'));
    EXPECT_FALSE(qm::text::in_cp1251(U'\uFEFF'));
    EXPECT_TRUE(qm::text::in_cp1251(U'€'));
    EXPECT_TRUE(qm::text::in_cp1251(U'ё'));
}

TEST(Cp1251, DecodeChoosesTheEncoding) {
    const std::string privet_cp = "\xEF\xF0\xE8\xE2\xE5\xF2";  // привет in cp1251
    const std::string privet_utf8 = "привет";
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"Plain ASCII = 1", "Plain ASCII = 1"},
        {privet_cp, privet_utf8},
        // Valid UTF-8 whose characters all exist in cp1251 is read as cp1251.
        {privet_utf8, "РїСЂРёРІРµС‚"},
        // A character outside cp1251 keeps the text UTF-8.
        {"привет ä", "привет ä"},
        {"\xEF\xBB\xBFName", "\xEF\xBB\xBFName"},
        // В then ё in cp1251 form valid UTF-8 for U+00B8, which cp1251 lacks.
        {"\xC2\xB8", "\xC2\xB8"},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.in), c.out) << c.in;
}

TEST(Cp1251, EncodeIsAllOrNothing) {
    EXPECT_EQ(encode_any(""), "");
    EXPECT_EQ(encode_any("Cost=5"), "Cost=5");
    EXPECT_EQ(encode_any("привет €"), "\xEF\xF0\xE8\xE2\xE5\xF2\x20\x88");
    EXPECT_EQ(encode_any("привет ä"), "привет ä");
}

TEST(Cp1251, DecodeReadsBackWhatEncodeWrote) {
    // Characters from both sides of the cp1251 boundary.
    const char32_t pool[] = {U'a', U'Z', U' ', U'=', U'ж', U'Ё', U'ё', U'№', U'€', U'\u0098', U'В',
                             U'ä', U'中', U'\U0001F600', U'\uFEFF', U'\u00B8'};
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string t;
        const int len = static_cast<int>(rng() % 8);
        for (int i = 0; i < len; ++i) qm::text::append_utf8(t, pool[rng() % std::size(pool)]);
        const std::string bytes = encode_any(t);
        const std::string back = decode(bytes);
        if (back == t) continue;
        // The one documented exception: cp1251 bytes that happen to be UTF-8
        // holding a character outside cp1251.
        EXPECT_TRUE(qm::text::is_utf8(bytes)) << t;
        EXPECT_EQ(back, bytes) << t;
    }
}

}  // namespace
