#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "services/cloud/pack.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "support/temp_dir.hpp"

namespace {

using cloud::pack::pack;
using cloud::pack::unpack;

std::string noise(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = char(rng());
    return s;
}

// Runs a shell command and gives its standard output.
std::string run(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

TEST(CloudPack, RoundTripsAndReadsAsZstd) {
    for (const std::string& save : {std::string(), std::string("save"), std::string(200000, 'x'), noise(70000, 1)}) {
        auto packed = pack(save);
        ASSERT_TRUE(packed) << packed.error();
        auto back = unpack(*packed);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, save);
    }
    // The zstd tool reads ours, and ours reads the tool's.
    morvek_test::TempDir dir;
    const std::string save = std::string(100000, 'a') + noise(5000, 2);
    ASSERT_TRUE(platform::replace_file(dir / "ours.zst", *pack(save)));
    EXPECT_EQ(run("zstd -q -d -c " + (dir / "ours.zst").string()), save);
    ASSERT_TRUE(platform::replace_file(dir / "raw", save));
    const std::string theirs = run("zstd -q -9 -c " + (dir / "raw").string());
    auto read = unpack(theirs);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, save);
}

TEST(CloudPack, PackedLimitIsExact) {
    // Noise does not compress: its packed length is its own plus a fixed
    // frame overhead, so the length that packs to the limit can be found.
    const size_t probe = cloud::pack::PACKED_LIMIT - 4096;
    const std::string big = noise(cloud::pack::PACKED_LIMIT + 64, 3);
    const size_t overhead = pack(std::string_view(big).substr(0, probe))->size() - probe;
    const size_t fits = cloud::pack::PACKED_LIMIT - overhead;
    auto at = pack(std::string_view(big).substr(0, fits));
    ASSERT_TRUE(at) << at.error();
    EXPECT_EQ(at->size(), cloud::pack::PACKED_LIMIT);
    auto over = pack(std::string_view(big).substr(0, fits + 1));
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), "the save packs to 8388609 bytes, over the 8388608 limit");
}

TEST(CloudPack, UnpackedLimitHoldsWithAndWithoutAStatedSize) {
    morvek_test::TempDir dir;
    const std::string zeros = (dir / "zeros").string();
    // From a file the frame states its size; through a pipe it cannot.
    run("head -c 67108865 /dev/zero > " + zeros);
    const std::string stated = run("zstd -q -c " + zeros);
    const std::string streamed = run("cat " + zeros + " | zstd -q -c");
    const std::string exact = run("head -c 67108864 /dev/zero | zstd -q -c");
    ASSERT_FALSE(stated.empty());
    for (const std::string* frame : {&stated, &streamed}) {
        auto r = unpack(*frame);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), "the unpacked save is over the limit");
    }
    auto fits = unpack(exact);
    ASSERT_TRUE(fits) << fits.error();
    EXPECT_EQ(fits->size(), cloud::pack::UNPACKED_LIMIT);
}

TEST(CloudPack, DamagedFramesAreZstdErrors) {
    const std::string good = *pack(std::string(5000, 'q') + noise(3000, 4));
    for (const std::string& bad :
         {std::string(), std::string("not zstd at all"), good.substr(0, good.size() / 2), good + "trailing"}) {
        auto r = unpack(bad);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().rfind("zstd: ", 0), 0u) << r.error();
    }
}

}  // namespace
