#include "formats/qm/text/text.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/text/utf8.hpp"

namespace qm::text::detail {
size_t (*decode_cp1251_by(const char* name))(std::string_view, char*);
}  // namespace qm::text::detail

namespace {

using qm::text::decode;
using qm::text::encode_any;

// The character of one Windows-1251 byte, as the decoder gives it.
char32_t cp1251_char(unsigned char b) {
    const std::string text = qm::text::decode_cp1251(std::string(1, char(b)));
    size_t i = 0;
    return ::text::next_utf8(text, i);
}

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
    EXPECT_EQ(cp1251_char(0x98), U'\u0098');
    EXPECT_TRUE(qm::text::in_cp1251(U'\u0098'));
}

TEST(Cp1251, EveryByteMapsBackToItself) {
    for (int b = 0; b < 256; ++b) {
        const char32_t c = cp1251_char(static_cast<unsigned char>(b));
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
    const char32_t pool[] = {U'a', U'Z',      U' ', U'=', U'ж',  U'Ё',          U'ё',      U'№',
                             U'€', U'\u0098', U'В', U'ä', U'中', U'\U0001F600', U'\uFEFF', U'\u00B8'};
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string t;
        const int len = static_cast<int>(rng() % 8);
        for (int i = 0; i < len; ++i) ::text::append_utf8(t, pool[rng() % std::size(pool)]);
        const std::string bytes = encode_any(t);
        const std::string back = decode(bytes);
        if (back == t) continue;
        // The one documented exception: cp1251 bytes that happen to be UTF-8
        // holding a character outside cp1251.
        EXPECT_TRUE(::text::is_utf8(bytes)) << t;
        EXPECT_EQ(back, bytes) << t;
    }
}

// Decodes into a room of exactly 3 * size + 1 bytes followed by guard bytes
// and checks the guard; the text written.
template <class Decode>
std::string decode_guarded(const std::string& bytes, Decode decode) {
    constexpr unsigned char GUARD = 0xA5;
    const size_t room = 3 * bytes.size() + 1;
    std::vector<char> buf(room + 32, static_cast<char>(GUARD));
    const size_t n = decode(std::string_view(bytes), buf.data());
    EXPECT_LE(n, 3 * bytes.size());
    for (size_t k = room; k < buf.size(); ++k)
        if (static_cast<unsigned char>(buf[k]) != GUARD) {
            ADD_FAILURE() << "written past the room at " << k - room << " of " << bytes.size() << " bytes";
            break;
        }
    return std::string(buf.data(), n);
}

using Decoder = size_t (*)(std::string_view, char*);

// The table, each vector path this CPU runs, and the public entry.
std::vector<std::pair<std::string, Decoder>> decoders() {
    std::vector<std::pair<std::string, Decoder>> out = {{"into", qm::text::decode_cp1251_into}};
    for (const char* name : {"table", "ssse3", "avx2"})
        if (Decoder d = qm::text::detail::decode_cp1251_by(name)) out.emplace_back(name, d);
    return out;
}

// Every path against the character table, one byte at a time.
void expect_every_path(const std::vector<std::pair<std::string, Decoder>>& paths, const std::string& bytes) {
    std::string expected;
    for (unsigned char b : bytes) ::text::append_utf8(expected, cp1251_char(b));
    for (const auto& [name, decode] : paths)
        ASSERT_EQ(decode_guarded(bytes, decode), expected) << name << " on " << bytes.size() << " bytes";
}

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    while (out.size() < n) out += s;
    out.resize(n);
    return out;
}

TEST(Cp1251, FastPathMatchesTheTable) {
    // Runs of letters and ASCII, bytes that go by table at and around the
    // chunk edges, and last chunks that overlap such a byte.
    const std::string letters = "\xCE\xEF\xFB\xF2\xED\xFB\xE9 \xE2\xEE\xE8\xED, 12 \xFF\xC0\xDF\xE0\xF0";
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    const std::vector<std::string> cases = {
        "",
        "Name=Stone golem",
        repeat("\xC0\xFF", 16),
        repeat("\xC0\xFF", 17),
        repeat(letters, 15),
        repeat(letters, 31),
        repeat(letters, 33),
        repeat(letters, 160),
        repeat("\xB8\xA8\xAB\xBB\x97\xB9\x80\xBF", 40),
        repeat("a", 15) + "\x97" + repeat("\xE0", 16),
        "\x97" + repeat("\xE0", 31),
        repeat("\xE0", 15) + "\xAB" + repeat("\xE0", 15) + "\xBB",
        repeat("\xE0", 31) + "\xB9",
        repeat("\xE0", 20) + "\x97" + repeat("\xE0", 25),
        repeat("\x88", 40),
        "\xAB" + repeat(letters, 40) + "\xBB \x97 \xB9" + "5",
        every,
        every.substr(128) + every.substr(0, 128),
    };
    const auto paths = decoders();
    for (const auto& c : cases) expect_every_path(paths, c);

    // Random mixes: every byte, text-like Cyrillic, letters with the odd
    // other high byte, and other high bytes alone.
    const std::string text_pool = repeat(letters, 200) + "  ,,..0123456789\xB8\xA8\xAB\xBB\x97\xB9";
    const std::string few_others = repeat("\xC0\xDF\xE0\xEF\xF0\xFF a", 64) + "\x80\xBF";
    const std::string others = "\x80\x97\x98\xA8\xAB\xB8\xB9\xBB\xBF\xC0\x7F\x00";
    const std::string* pools[] = {&every, &text_pool, &few_others, &others};
    std::mt19937 rng(11);
    for (int round = 0; round < 4000; ++round) {
        const std::string& pool = *pools[round % std::size(pools)];
        // Half the lengths near a multiple of 16.
        size_t len = rng() % 201;
        if (round % 2) len = 16 * (1 + rng() % 12) + rng() % 3 - 1;
        std::string s;
        for (size_t k = 0; k < len; ++k) s += pool[rng() % pool.size()];
        expect_every_path(paths, s);
        if (HasFatalFailure()) return;
    }
}

TEST(Cp1251, ShortTextReadsTheSameWithBytesAfterIt) {
    // Text under a chunk, followed by bytes of every kind that are not its own.
    const std::string pool = "\xC0\xDF\xE0\xFF\x80\x97\x98\xA8\xAB\xB9\xBB a=0\x7F";
    std::mt19937 rng(16);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        for (int k = 0; k < 16; ++k) bytes += pool[rng() % pool.size()];
        const std::string_view text = std::string_view(bytes).substr(0, rng() % 16);
        std::string out(3 * text.size() + 32, '\0');
        out.resize(qm::text::decode_cp1251_into_readable(text, out.data()));
        ASSERT_EQ(out, qm::text::decode_cp1251(text)) << round;
    }
}

}  // namespace
