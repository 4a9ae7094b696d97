#include "formats/qm/gfx/picture_cache.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "core/platform/folders.hpp"
#include "formats/qm/gfx/encoders.hpp"
#include "formats/qm/gfx/temp_dir.hpp"
#include "support/env.hpp"
#include "support/skip.hpp"

namespace {

namespace pc = qm::gfx::picture_cache;
namespace fs = std::filesystem;
using qm::gfx::Image;
using testdir::ScratchDir;

std::vector<Image> sample() {
    return {enc::nibble_picture(7, 5, 1), qm::gfx::blank(0, 4), enc::nibble_picture(16, 16, 2)};
}

TEST(PictureCache, HashVectors) {
    EXPECT_EQ(pc::cache_hash(nullptr, 0), 0xcbf29ce484222325ull);
    const uint8_t a = 'a';
    EXPECT_EQ(pc::cache_hash(&a, 1), 0xaf63dc4c8601ec8cull ^ 1);
    // A whole word is taken at once, not byte by byte.
    const uint8_t w[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(pc::cache_hash(w, 8), ((0xcbf29ce484222325ull ^ 1) * 0x100000001b3ull) ^ 8);
}

TEST(PictureCache, RoundTripAndEveryCorruptionRefused) {
    auto pics = sample();
    auto bytes = pc::encode(42, pics);
    auto back = pc::decode(42, bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, pics);
    EXPECT_EQ((*back)[1].height, 4u);
    EXPECT_EQ(pc::encode(1, {}).size(), 28u);
    EXPECT_EQ(pc::decode(1, pc::encode(1, {})), std::vector<Image>{});
    EXPECT_FALSE(pc::decode(43, bytes));
    for (size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        auto bad = bytes;
        bad[bit / 8] ^= uint8_t(1 << (bit % 8));
        ASSERT_FALSE(pc::decode(42, bad)) << "bit " << bit;
    }
    auto longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(pc::decode(42, longer));
    // Another version with a correct check is still refused.
    auto v4 = bytes;
    v4[4] = 4;
    v4.resize(v4.size() - 8);
    uint64_t h = pc::cache_hash(v4.data(), v4.size());
    for (int i = 0; i < 8; ++i) v4.push_back(uint8_t(h >> (8 * i)));
    EXPECT_FALSE(pc::decode(42, v4));
}

TEST(PictureCache, RefusesPixelsBeyondTheCompressionBound) {
    // One record of 1 x 1 claiming 4 pixel bytes from an 0-byte block; then a
    // record of 200 x 200 from a 4-byte block (160,000 > 256 x 4 + 64).
    for (auto [w, h, l] : {std::tuple{1u, 1u, 0u}, std::tuple{200u, 200u, 4u}}) {
        std::vector<uint8_t> b = {'M', 'V', 'P', 'C'};
        enc::le32(b, 3);
        for (int i = 0; i < 8; ++i) b.push_back(i == 0 ? 9 : 0);
        enc::le32(b, 1);
        enc::le32(b, w);
        enc::le32(b, h);
        enc::le32(b, l);
        for (uint32_t i = 0; i < l; ++i) b.push_back(0);
        uint64_t check = pc::cache_hash(b.data(), b.size());
        for (int i = 0; i < 8; ++i) b.push_back(uint8_t(check >> (8 * i)));
        EXPECT_FALSE(pc::decode(9, b)) << w;
    }
}

TEST(PictureCache, KeysFollowTheFileAndItsConvertedCopy) {
    EXPECT_NE(pc::key_for("a.ugs", 10, 5), pc::key_for("a.ugs", 10, 6));
    EXPECT_NE(pc::key_for("a.ugs", 10, 5), pc::key_for("a.ugs", 11, 5));
    EXPECT_EQ(pc::versioned_name(), "1.7.1-f3");
    ScratchDir dir;
    auto plain = dir.put("A.ugs", std::vector<uint8_t>(1000, 7));
    auto key = pc::source_key(plain);
    ASSERT_TRUE(key);
    struct stat st;
    ASSERT_EQ(::stat(plain.c_str(), &st), 0);
    unsigned __int128 ns = (unsigned __int128)st.st_mtim.tv_sec * 1000000000u + st.st_mtim.tv_nsec;
    EXPECT_EQ(*key, pc::key_for(plain.string(), 1000, ns));
    EXPECT_FALSE(pc::source_key(dir.path / "none.ugs"));
    if (std::system("command -v lz4 >/dev/null") != 0) MORVEK_SKIP_OR_FAIL("lz4 missing");
    ASSERT_EQ(std::system(("lz4 -q --content-size " + plain.string() + " " + plain.string() + ".lz4").c_str()), 0);
    fs::last_write_time(plain.string() + ".lz4", fs::last_write_time(plain));
    auto plain_key = pc::source_key(plain);
    fs::remove(plain);
    EXPECT_EQ(pc::source_key(plain), plain_key);                    // asked by the game's path
    EXPECT_EQ(pc::source_key(plain.string() + ".lz4"), plain_key);  // or by the copy's
}

TEST(PictureCache, WriteReadAndTheExactBudget) {
    ScratchDir dir;
    fs::path folder = dir.path / "pictures" / pc::versioned_name();
    auto pics = sample();
    const uint64_t n = pc::encode(5, pics).size();
    {
        std::lock_guard l(pc::BUDGET.mutex);
        pc::BUDGET.total.reset();
    }
    pc::write(folder, 5, pics);  // the first write lists the folder (empty)
    EXPECT_EQ(pc::read(folder, 5), pics);
    {
        std::lock_guard l(pc::BUDGET.mutex);
        EXPECT_EQ(pc::BUDGET.total, n);
        pc::BUDGET.total = pc::CAP_BYTES - n + 1;
    }
    pc::write(folder, 6, pics);
    EXPECT_FALSE(fs::exists(pc::entry_path(folder, 6)));
    {
        std::lock_guard l(pc::BUDGET.mutex);
        EXPECT_EQ(pc::BUDGET.total, pc::CAP_BYTES - n + 1);
        pc::BUDGET.total = pc::CAP_BYTES - n;
    }
    pc::write(folder, 6, pics);
    EXPECT_TRUE(fs::exists(pc::entry_path(folder, 6)));
    {
        std::lock_guard l(pc::BUDGET.mutex);
        EXPECT_EQ(pc::BUDGET.total, pc::CAP_BYTES);
        pc::BUDGET.total.reset();
    }
    EXPECT_EQ(pc::entry_path(folder, 255).filename(), "00000000000000ff.mvpc");
    EXPECT_FALSE(pc::read(folder, 7));
    dir.put("pictures/" + pc::versioned_name() + "/0000000000000007.mvpc", {1, 2, 3});
    EXPECT_FALSE(pc::read(folder, 7));
    EXPECT_FALSE(pc::read(folder, 7 + 1));
}

TEST(PictureCache, PruneKeepsOnlyThisVersionAndLiveTemporaryFiles) {
    ScratchDir dir;
    const std::string keep = pc::versioned_name(), pid = std::to_string(::getpid());
    auto mine = dir.put(keep + "/.00000000000000aa." + pid + ".123.tmp", {1});
    auto other = dir.put(keep + "/.00000000000000aa.1.123.tmp", {1});
    auto odd = dir.put(keep + "/x.tmp", {1});
    auto entry = dir.put(keep + "/00000000000000aa.mvpc", {1});
    auto old = dir.put("1.7.0-f3/00000000000000aa.mvpc", {1});
    auto loose = dir.put("stray.bin", {1});
    fs::create_symlink(dir.path / keep, dir.path / "link");
    pc::prune_in(dir.path, keep);
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_FALSE(fs::exists(other));
    EXPECT_FALSE(fs::exists(odd));
    EXPECT_TRUE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(old.parent_path()));
    EXPECT_FALSE(fs::exists(loose));
    EXPECT_FALSE(fs::is_symlink(dir.path / "link"));
    EXPECT_TRUE(fs::exists(entry));  // the link was removed, not what it pointed to
}

// HOME pointed at a fresh folder with the cache switches unset, for one
// test; put back afterwards.
struct FreshHome {
    ScratchDir dir;
    morvek_test::EnvVar home{"HOME", dir.path.string()};
    morvek_test::EnvVar no_cache{"MORVEK_NO_PICTURE_CACHE", std::nullopt};
    morvek_test::EnvVar snapshot{"MORVEK_SNAPSHOT", std::nullopt};
    morvek_test::EnvVar drop{"MORVEK_DROP_PICTURES", std::nullopt};
};

TEST(PictureCache, StartUpPruneRunsOnItsOwnThread) {
    FreshHome home;
    ASSERT_TRUE(pc::root_dir());
    auto in_root = [&](const std::string& folder) {
        return home.dir.put(fs::relative(*pc::root_dir() / folder / "00000000000000aa.mvpc", home.dir.path), {1});
    };
    auto old = in_root("1.7.0-f3");
    auto entry = in_root(pc::versioned_name());
    diag::Thread t = pc::spawn_prune();
    ASSERT_TRUE(t.joinable());
    EXPECT_TRUE(t.join());
    EXPECT_FALSE(fs::exists(old.parent_path()));
    EXPECT_TRUE(fs::exists(entry));
}

TEST(PictureCache, EnvironmentSwitches) {
    FreshHome home;
    ASSERT_TRUE(platform::cache_dir());
    EXPECT_EQ(pc::cache_dir(), *platform::cache_dir() / "pictures" / "1.7.1-f3");
    morvek_test::set_env("MORVEK_SNAPSHOT", "1");
    EXPECT_FALSE(pc::root_dir());
    morvek_test::set_env("MORVEK_DROP_PICTURES", "1");
    EXPECT_TRUE(pc::root_dir());
    morvek_test::set_env("MORVEK_NO_PICTURE_CACHE", "");
    EXPECT_FALSE(pc::cache_dir());
}

}  // namespace
