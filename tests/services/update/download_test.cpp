// Files from the network: whole files that take their name only when
// complete, watched streams with progress, cancel, resume and restart.
#include "services/update/download.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "core/digest/sha256.hpp"
#include "support/child.hpp"
#include "support/services/net/loopback.hpp"
#include "support/services/net/phone_like.hpp"
#include "support/services/net/use_transport.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace std::chrono_literals;
using morvek_test::read_file;
using morvek_test::write_file;
using morvek_test::net::Loopback;
using morvek_test::net::PhoneLike;
using morvek_test::net::Route;

std::string noise(std::size_t n, unsigned seed = 1) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

std::string sha256sum(const std::filesystem::path& p) {
    std::string cmd = "sha256sum '" + p.string() + "'";
    FILE* f = ::popen(cmd.c_str(), "r");
    char buf[65] = {};
    std::size_t n = f ? std::fread(buf, 1, 64, f) : 0;
    if (f) ::pclose(f);
    return std::string(buf, n);
}

struct Watched {
    std::vector<std::uint64_t> sizes;
    std::atomic<bool> cancel{false};
    update::Progress progress() {
        return [this](std::uint64_t n) { sizes.push_back(n); };
    }
    update::Cancel asked() {
        return [this] { return cancel.load(); };
    }
};

TEST(Digests, AgreeWithSha256sum) {
    morvek_test::TempDir dir;
    const std::string empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    EXPECT_EQ(digest::sha256(""), empty);
    write_file(dir / "empty", "");
    EXPECT_EQ(*update::sha256_file(dir / "empty"), empty);
    std::string data = noise(200000);
    write_file(dir / "data", data);
    EXPECT_EQ(*update::sha256_file(dir / "data"), sha256sum(dir / "data"));
    EXPECT_EQ(digest::sha256(data), sha256sum(dir / "data"));
    EXPECT_FALSE(update::sha256_file(dir / "missing"));
    EXPECT_EQ(update::file_size(dir / "missing"), 0u);
    EXPECT_EQ(update::file_size(dir / "data"), 200000u);
}

TEST(DownloadOne, TakesTheNameOnlyWhenWhole) {
    Loopback net(morvek_test::net::pki().good, morvek_test::net::Tls::Modern, 200ms);
    morvek_test::TempDir dir;
    std::string data = noise(300000);
    net.server.route("/hub/f", Route::text(data));
    Route cut = Route::text(data);
    cut.stall_after = 100000;
    net.server.route("/hub/cut", cut);
    net.server.route("/hub/gone", Route::text("no", 404));
    auto dest = dir / "file.bin";
    write_file(dest, "old");
    EXPECT_TRUE(update::download_one("https://own.test/hub/f", dest, 10, data.size()));
    EXPECT_EQ(read_file(dest), data);
    EXPECT_FALSE(std::filesystem::exists(dir / "file.bin.part"));
    auto other = dir / "other.bin";
    // A body past the size the caller expects stops there and takes no name.
    auto over = update::download_one("https://own.test/hub/f", other, 10, data.size() - 1);
    EXPECT_EQ(over ? std::string() : over.error(), update::net::over_size(data.size() - 1));
    EXPECT_EQ(update::net::over_size(299999), "the file is over 299999 bytes");
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_FALSE(std::filesystem::exists(dir / "other.bin.part"));
    auto r = update::download_one("https://own.test/hub/cut", other, 10, data.size());
    EXPECT_EQ(r ? std::string() : r.error(), "stalled");
    auto g = update::download_one("https://own.test/hub/gone", other, 10, data.size());
    EXPECT_EQ(g ? std::string() : g.error(), "HTTP 404");
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_FALSE(std::filesystem::exists(dir / "other.bin.part"));
}

TEST(StreamWatched, ReportsRealSizesWhileTheFileGrows) {
    Loopback net;
    morvek_test::TempDir dir;
    std::string data = noise(65536 * 12, 2);
    Route r = Route::text(data);
    r.pace = 60ms;
    net.server.route("/big", r);
    Watched w;
    auto s =
        update::stream_watched("https://site.test/big", dir / "big.part", 0, 60, false, 0, w.progress(), w.asked());
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(*s, 200);
    EXPECT_EQ(sha256sum(dir / "big.part"), digest::sha256(data));
    ASSERT_GE(w.sizes.size(), 3u);
    EXPECT_EQ(w.sizes.back(), data.size());
    std::size_t between = 0;
    for (auto n : w.sizes) between += n > 0 && n < data.size();
    EXPECT_GE(between, 2u);
    EXPECT_TRUE(std::is_sorted(w.sizes.begin(), w.sizes.end()));
}

TEST(StreamWatched, ACancelEndsTheTransferSoon) {
    Loopback net(morvek_test::net::pki().good, morvek_test::net::Tls::Modern, 5000ms);
    morvek_test::TempDir dir;
    Route r = Route::text(noise(100000));
    r.stall_after = 1000;
    net.server.route("/hang", r);
    Watched w;
    std::chrono::steady_clock::time_point asked;
    auto cancel = [&] {
        if (w.sizes.size() >= 2 && asked == std::chrono::steady_clock::time_point{})
            asked = std::chrono::steady_clock::now();
        return w.sizes.size() >= 2;
    };
    auto s = update::stream_watched("https://site.test/hang", dir / "hang.part", 0, 60, false, 0, w.progress(), cancel);
    auto ended = std::chrono::steady_clock::now();
    EXPECT_EQ(s ? std::string("status") : s.error(), "cancelled");
    EXPECT_LT(ended - asked, 200ms);
}

TEST(StreamWatched, ResumesOn206AndRestartsOn200) {
    Loopback net;
    morvek_test::TempDir dir;
    std::string data = noise(200000, 3);
    net.server.route("/ranged", Route::text(data));
    Route plain = Route::text(data);
    plain.ranges = false;
    net.server.route("/plain", plain);
    Watched w;
    auto part = dir / "f.part";
    write_file(part, data.substr(0, 70000));
    auto s = update::stream_watched("https://site.test/ranged", part, 70000, 60, false, 0, w.progress(), w.asked());
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(*s, 206);
    EXPECT_EQ(net.server.last_range("/ranged"), "bytes=70000-");
    EXPECT_EQ(sha256sum(part), digest::sha256(data));
    write_file(part, std::string(70000, 'z'));
    s = update::stream_watched("https://site.test/plain", part, 70000, 60, false, 0, w.progress(), w.asked());
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(*s, 200);
    EXPECT_EQ(read_file(part), data);
    // Past the end: the status goes to the caller, the file stays.
    write_file(part, data);
    s = update::stream_watched("https://site.test/ranged", part, data.size(), 60, false, 0, w.progress(), w.asked());
    EXPECT_EQ(s ? *s : 0, 416);
    EXPECT_EQ(read_file(part), data);
}

TEST(StreamWatched, SlowTransfersStallOnlyWhenMoreAddressesFollow) {
    Loopback net(morvek_test::net::pki().good, morvek_test::net::Tls::Modern, 600ms);
    morvek_test::TempDir dir;
    Route r = Route::text(noise(65536 * 8));
    r.pace = 100ms;  // about 400 KiB in each 600 ms window
    net.server.route("/slow", r);
    Watched w;
    auto s = update::stream_watched("https://site.test/slow", dir / "a", 0, 60, true, 1 << 20, w.progress(), w.asked());
    EXPECT_EQ(s ? std::string("status") : s.error(), "stalled");
    s = update::stream_watched("https://site.test/slow", dir / "b", 0, 60, false, 1 << 20, w.progress(), w.asked());
    EXPECT_EQ(s ? *s : 0, 200);
}

TEST(StreamWatched, StopsAFilePastItsSize) {
    Loopback net;
    morvek_test::TempDir dir;
    net.server.route("/big", Route::text(noise(100000)));
    Watched w;
    auto s =
        update::stream_watched("https://site.test/big", dir / "a", 0, 60, false, 0, w.progress(), w.asked(), 50000);
    EXPECT_EQ(s ? std::string("status") : s.error(), "the file is over 50000 bytes");
}

TEST(StreamWatched, ThePhonesSemantics) {
    auto phone = std::make_shared<PhoneLike>();
    morvek_test::net::UseTransport use(phone);
    morvek_test::TempDir dir;
    phone->page("https://other.test/a", {"whole", std::nullopt});
    phone->page("https://other.test/404", {"", "HTTP 404"});
    phone->page("https://other.test/big", {"", "HTTP 99999"});
    phone->page("https://other.test/odd", {"", "HTTP 4o4"});
    Watched w;
    auto s = update::stream_watched("https://other.test/a", dir / "a", 1, 900, false, 0, w.progress(), w.asked());
    EXPECT_EQ(s ? std::string() : s.error(), "the phone's downloader cannot continue a file");
    EXPECT_TRUE(w.sizes.empty());
    EXPECT_EQ(phone->requests(), 0);
    // A cancel during a phone transfer can't stop it: a finished one is 200.
    phone->duration = 400ms;
    std::atomic<int> asked{0};
    auto late_cancel = [&] { return ++asked > 1; };
    s = update::stream_watched("https://other.test/a", dir / "a", 0, 900, false, 0, w.progress(), late_cancel);
    EXPECT_EQ(s ? *s : 0, 200);
    EXPECT_EQ(w.sizes.front(), 0u);  // written only at the end
    EXPECT_EQ(w.sizes.back(), 5u);
    asked = 0;
    s = update::stream_watched("https://other.test/404", dir / "b", 0, 900, false, 0, w.progress(), late_cancel);
    EXPECT_EQ(s ? std::string() : s.error(), "cancelled");
    phone->duration = 0ms;
    auto never = [] { return false; };
    s = update::stream_watched("https://other.test/404", dir / "b", 0, 900, false, 0, w.progress(), never);
    EXPECT_EQ(s ? *s : 0, 404);
    for (const char* a : {"https://other.test/big", "https://other.test/odd"}) {
        s = update::stream_watched(a, dir / "b", 0, 900, false, 0, w.progress(), never);
        EXPECT_FALSE(s) << a;
    }
}

}  // namespace
