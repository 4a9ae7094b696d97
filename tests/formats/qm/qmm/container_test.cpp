#include "formats/qm/qmm/container.hpp"
#include "support/skip.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using qm::qmm::container::decode;
using qm::qmm::container::encode;
using Bytes = std::vector<uint8_t>;

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes sample_payload(size_t n) {
    Bytes p(n);
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>((i * 7 + i / 100) % 251);
    return p;
}

// One bzip2 stream of the bytes (our encoder's body).
Bytes stream_of(const Bytes& payload) {
    Bytes file = encode(qm::qmm::container::DEFAULT_TAG, payload);
    return Bytes(file.begin() + 12, file.end());
}

void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A chunked container: byte 1 not "I", chunk size in KiB at 4, kind at 6.
Bytes chunked(uint16_t kib, uint8_t kind, uint32_t declared, const std::vector<Bytes>& streams) {
    Bytes f = {'A', 'C', 'p', 'f', static_cast<uint8_t>(kib), static_cast<uint8_t>(kib >> 8), kind, 0};
    put32(f, declared);
    for (const auto& s : streams) {
        put32(f, static_cast<uint32_t>(s.size()));
        f.insert(f.end(), s.begin(), s.end());
    }
    return f;
}

std::string error_text(const Bytes& file) {
    auto r = decode(file);
    return r ? "ok" : r.error().text();
}

TEST(Container, EncodeDecodeKeepsPayloadAndKind) {
    const Bytes payload = sample_payload(5000);
    const Bytes file = encode(0x0113, payload);
    ASSERT_GE(file.size(), 12u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 6), bytes_of("AIpf\r\n"));
    EXPECT_EQ(file[6], 19);
    EXPECT_EQ(file[7], 0);  // never scrambled
    EXPECT_EQ(file[8] | file[9] << 8 | file[10] << 16 | file[11] << 24, 5000);
    auto d = decode(file);
    ASSERT_TRUE(d) << d.error().text();
    EXPECT_EQ(d->payload, payload);
    EXPECT_EQ(d->tag, 0x0013);
    auto empty = decode(encode(0x13, {}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->payload.empty());
}

TEST(Container, HeaderErrors) {
    struct Case {
        Bytes file;
        const char* text;
    } cases[] = {
        {bytes_of(std::string("AIpf\r\n\x13\0\0\0", 10)), "container header truncated at offset 0xa"},
        {bytes_of("ABC"), "container header truncated at offset 0x3"},
        {bytes_of(std::string("XIpf\r\n\x13\0\0\0", 10)), "not a AIpf container (bad magic bytes)"},
        {bytes_of(std::string("AIpq\r\n\x13\0\0\0\0\0", 12)), "not a AIpf container (bad magic bytes)"},
        {bytes_of(std::string("AIpf\r\n\x13\x02\0\0\0\0", 12)), "bzip2: scramble mode 2 cannot be read"},
        // Real mode-1 files fail until the source game's function is known.
        {bytes_of(std::string("AIpf\r\n\x13\x01\0\0\0\0", 12)), "bzip2: scramble mode 1 cannot be read"},
        {chunked(1, 64, 10, {}), "bzip2: scrambled chunks cannot be read"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_text(c.file), c.text);
}

TEST(Container, BodyErrorsAndIgnoredBytes) {
    const Bytes payload = sample_payload(3000);
    Bytes file = encode(0x13, payload);

    Bytes header_only(file.begin(), file.begin() + 12);
    auto r = decode(header_only);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), qm::QmError::Kind::Bzip2);

    Bytes cut(file.begin(), file.end() - 5);
    r = decode(cut);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "bzip2: the stream ends before its end marker");

    Bytes corrupt = file;
    corrupt[12 + 20] ^= 0x55;
    EXPECT_FALSE(decode(corrupt));

    // Garbage after the stream and a wrong length field play no part.
    Bytes tail = file;
    tail.insert(tail.end(), {'j', 'u', 'n', 'k', 0, 1, 2});
    tail[8] = 0xff;
    tail[9] = 0x01;
    r = decode(tail);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->payload, payload);
}

TEST(Container, ChunkedForm) {
    const Bytes a = sample_payload(2048), b = sample_payload(100);
    Bytes joined = a;
    joined.insert(joined.end(), b.begin(), b.end());

    // 2148 ÷ 2048 + 1 = 2 chunks, then junk that is not read.
    Bytes f = chunked(2, 19, 2148, {stream_of(a), stream_of(b)});
    f.insert(f.end(), {1, 2, 3});
    auto r = decode(f);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(r->payload, joined);
    EXPECT_EQ(r->tag, 19);

    // An exact multiple reads one chunk more: the third is missing here.
    EXPECT_EQ(
        error_text(chunked(1, 19, 2048, {stream_of(a), stream_of(b)})), "container chunk truncated at offset " + [&] {
            char buf[16];
            std::snprintf(buf, sizeof buf, "0x%zx", f.size() - 3);
            return std::string(buf);
        }());
    // Chunk size 0 reads exactly one chunk; kind 63 is not scrambled; a
    // declared length of 4 GiB reserves nothing absurd.
    r = decode(chunked(0, 63, 0xffffffff, {stream_of(a), stream_of(b)}));
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(r->payload, a);
    EXPECT_EQ(r->tag, 63);

    // A chunk whose data runs past the file: offset of its first data byte.
    Bytes short_chunk = chunked(0, 19, 0, {stream_of(a)});
    short_chunk.resize(short_chunk.size() - 1);
    EXPECT_EQ(error_text(short_chunk), "container chunk truncated at offset 0x10");
    EXPECT_EQ(error_text(chunked(0, 19, 0, {})), "container chunk truncated at offset 0xc");
}

uint8_t synthetic_scramble(uint64_t position) { return static_cast<uint8_t>(position * 131 + 7); }

TEST(Container, ScrambleModeOneThroughTheInjectedFunction) {
    const Bytes payload = sample_payload(4000);
    Bytes file = encode(0x13, payload);
    qm::qmm::container::scramble(std::span<uint8_t>(file).subspan(12), synthetic_scramble);
    file[7] = 1;
    auto r = decode(file, synthetic_scramble);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(r->payload, payload);
    EXPECT_EQ(r->tag, 0x0113);
    // Saved again it is a plain stream that reads without the function.
    auto again = decode(encode(r->tag, r->payload));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->payload, payload);
    EXPECT_EQ(again->tag, 0x0013);
}

TEST(Container, OutputIsCapped) {
    // A few hundred bytes that would grow to 8 MiB.
    const Bytes s = stream_of(Bytes(8u << 20, 0));
    ASSERT_LT(s.size(), 1000u);
    Bytes out;
    auto r = qm::qmm::container::bunzip_into(s, out, 2u << 20);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "bzip2: the map decompresses to more than 2 MiB");
    EXPECT_LE(out.size(), 2u << 20);
    Bytes whole;
    EXPECT_TRUE(qm::qmm::container::bunzip_into(s, whole, 8u << 20));
    EXPECT_EQ(whole.size(), 8u << 20);
}

// Cross-checks with the bzip2 command-line tool.
class ContainerCli : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("bzip2 --help >/dev/null 2>&1") != 0) MORVEK_SKIP_OR_FAIL("no bzip2 tool");
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    static void write(const std::string& p, const Bytes& b) {
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    static Bytes read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    morvek_test::TempDir dir_{"container"};
};

TEST_F(ContainerCli, BodyMatchesTheTool) {
    const Bytes payload = sample_payload(300000);
    const Bytes file = encode(0x13, payload);
    write(path("map.qmm"), file);
    write(path("payload"), payload);
    ASSERT_EQ(std::system(("tail -c +13 " + path("map.qmm") + " | bzip2 -dc > " + path("out")).c_str()), 0);
    EXPECT_EQ(read(path("out")), payload);
    ASSERT_EQ(std::system(("bzip2 -9 -c " + path("payload") + " > " + path("payload.bz2")).c_str()), 0);
    EXPECT_EQ(read(path("payload.bz2")), Bytes(file.begin() + 12, file.end()));
}

TEST_F(ContainerCli, ChunksMadeByTheToolRead) {
    const Bytes a = sample_payload(1024), b = sample_payload(500);
    write(path("a"), a);
    write(path("b"), b);
    ASSERT_EQ(std::system(("bzip2 -c " + path("a") + " > " + path("a.bz2") + " && bzip2 -1 -c " + path("b") + " > " +
                           path("b.bz2"))
                              .c_str()),
              0);
    auto r = decode(chunked(1, 19, 1524, {read(path("a.bz2")), read(path("b.bz2"))}));
    ASSERT_TRUE(r) << r.error().text();
    Bytes joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    EXPECT_EQ(r->payload, joined);
}

}  // namespace
