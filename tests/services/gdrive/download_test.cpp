// The game archive download over its mirror copies, against the loopback
// server with a small zip made by Python's zipfile.
#include "services/gdrive/download.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "core/digest/sha256.hpp"
#include "support/child.hpp"
#include "support/services/mirror/use_hooks.hpp"
#include "support/services/mirror/use_identity.hpp"
#include "support/services/net/loopback.hpp"
#include "support/services/net/phone_like.hpp"
#include "support/services/net/use_transport.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace std::chrono_literals;
using morvek_test::read_file;
using morvek_test::write_file;
using morvek_test::net::Loopback;
using morvek_test::net::Route;

const std::string SITE_PATH = "/morvek-test/morvek-community/releases/download/game-1/game.zip";
const std::string SITE = "https://site.test" + SITE_PATH;
const std::string OWN_PATH = "/hub" + SITE_PATH;
const std::string OWN_URL = "https://own.test" + OWN_PATH;

// A zip of about 1.5 MiB of incompressible members, with its size and
// SHA-256 as Python computes them.
struct Zip {
    std::string bytes;
    std::uint64_t size = 0;
    std::string sha256;
};
const Zip& zip() {
    static const Zip z = [] {
        static morvek_test::TempDir dir("zip");
        auto path = dir / "game.zip";
        std::string cmd =
            "python3 -c \"import zipfile,random,hashlib,sys\n"
            "r=random.Random(5)\n"
            "with zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_STORED) as z:\n"
            "  z.writestr('Quelmarch/game.dat',bytes(r.getrandbits(8) for _ in range(1500000)))\n"
            "  z.writestr('Quelmarch/readme.txt','hello')\n"
            "d=open(sys.argv[1],'rb').read()\n"
            "print(len(d),hashlib.sha256(d).hexdigest())\" '" +
            path.string() + "'";
        FILE* f = ::popen(cmd.c_str(), "r");
        char buf[128] = {};
        std::size_t n = f ? std::fread(buf, 1, sizeof buf - 1, f) : 0;
        if (f) ::pclose(f);
        Zip out;
        std::string line(buf, n);
        auto sp = line.find(' ');
        out.size = std::stoull(line.substr(0, sp));
        out.sha256 = line.substr(sp + 1, 64);
        out.bytes = read_file(path);
        return out;
    }();
    return z;
}

struct GameDownload : ::testing::Test {
    Loopback net;
    morvek_test::TempDir dir;
    std::filesystem::path dest = dir / "game.zip";
    std::filesystem::path part = dir / "game.zip.part";
    gdrive::Http http;
    gdrive::Progress progress;

    gdrive::Archive archive(std::vector<std::string> addresses = {SITE}) {
        return gdrive::Archive{std::move(addresses), zip().sha256, "game.zip", zip().size};
    }
    void serve(const std::string& path, Route r) { net.server.route(path, std::move(r)); }
    gdrive::Outcome run(const gdrive::Archive& a) { return gdrive::download_game(http, a, dest, progress); }
    gdrive::Outcome run() { return run(archive()); }
};

TEST_F(GameDownload, AGoodDestinationIsDoneWithoutARequest) {
    write_file(dest, zip().bytes);
    EXPECT_EQ(run(), gdrive::Outcome(gdrive::Done{}));
    EXPECT_EQ(progress.bytes(), zip().size);
    EXPECT_EQ(net.server.count(SITE_PATH) + net.server.count(OWN_PATH), 0);
}

TEST_F(GameDownload, AWrongDestinationIsFetchedAgainFromTheFirstCopy) {
    std::string wrong = zip().bytes;
    wrong[100] ^= 1;
    write_file(dest, wrong);
    serve(SITE_PATH, Route::text(zip().bytes));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(), gdrive::Outcome(gdrive::Done{}));
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("game download: from " + SITE), std::string::npos) << log;
    EXPECT_EQ(read_file(dest), zip().bytes);
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_EQ(progress.bytes(), zip().size);
    EXPECT_EQ(net.server.count(OWN_PATH), 0);
}

TEST_F(GameDownload, EachCandidatesFailureAndTheNextCopy) {
    std::string changed = zip().bytes;
    changed[5000] ^= 1;
    struct Case {
        const char* name;
        Route site;
        std::string want;
    } cases[] = {
        {"page", Route::text("\r\n \t<!doctype html><p>sign in</p>"), "the server did not give the file"},
        {"refused", Route::text("", 429), "the server refused the file (HTTP 429)"},
        {"forbidden", Route::text("", 403), "the server refused the file (HTTP 403)"},
        {"missing", Route::text("gone", 404), "the server answered HTTP 404"},
        {"changed", Route::text(changed), "the archive on the server changed"},
        {"short", Route::text(zip().bytes.substr(0, 2000)), "the archive on the server changed"},
    };
    for (const auto& c : cases) {
        morvek_test::UseHooks fresh{net.clock.hooks()};
        serve(SITE_PATH, c.site);
        serve(OWN_PATH, Route::text("", 500));
        ::testing::internal::CaptureStderr();
        auto got = run();
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(got, gdrive::Outcome(gdrive::Unavailable{"the server answered HTTP 500"})) << c.name;
        EXPECT_NE(log.find("http: site.test: " + c.want), std::string::npos) << c.name << log;
        EXPECT_FALSE(std::filesystem::exists(dest)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(part)) << c.name;
        // And with a good copy behind it, the copy is the one that lands.
        morvek_test::UseHooks again{net.clock.hooks()};
        serve(OWN_PATH, Route::text(zip().bytes));
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run(), gdrive::Outcome(gdrive::Done{})) << c.name;
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_EQ(read_file(dest), zip().bytes) << c.name;
        std::filesystem::remove(dest);
    }
}

TEST_F(GameDownload, DuplicateCopiesAreAskedOnce) {
    serve(SITE_PATH, Route::text("", 404));
    serve(OWN_PATH, Route::text("", 404));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(archive({SITE, OWN_URL, SITE})),
              gdrive::Outcome(gdrive::Unavailable{"the server answered HTTP 404"}));
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(net.server.count(SITE_PATH), 1);
    EXPECT_EQ(net.server.count(OWN_PATH), 1);
    EXPECT_EQ(run(archive({})), gdrive::Outcome(gdrive::Unavailable{"no address"}));
}

TEST_F(GameDownload, APartIsResumedOn206AndRestartedOn416) {
    serve(SITE_PATH, Route::text(zip().bytes));
    write_file(part, zip().bytes.substr(0, 600000));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(), gdrive::Outcome(gdrive::Done{}));
    EXPECT_EQ(net.server.last_range(SITE_PATH), "bytes=600000-");
    EXPECT_EQ(read_file(dest), zip().bytes);
    std::filesystem::remove(dest);
    write_file(part, zip().bytes + "trailing");
    EXPECT_EQ(run(), gdrive::Outcome(gdrive::Done{}));
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(net.server.count(SITE_PATH), 3);
    EXPECT_EQ(net.server.last_range(SITE_PATH), "");
    EXPECT_EQ(read_file(dest), zip().bytes);
    // A resumed part whose whole is wrong is asked again from the start.
    std::filesystem::remove(dest);
    write_file(part, std::string(600000, 'z'));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(), gdrive::Outcome(gdrive::Done{}));
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(net.server.count(SITE_PATH), 5);
}

TEST_F(GameDownload, ACancelDuringTheTransferIsCancelled) {
    Route r = Route::text(zip().bytes);
    r.stall_after = 300000;
    serve(SITE_PATH, r);
    std::thread player([this] {
        while (progress.bytes() == 0) std::this_thread::sleep_for(5ms);
        progress.cancel();
    });
    EXPECT_EQ(run(), gdrive::Outcome(gdrive::Cancelled{}));
    player.join();
    EXPECT_FALSE(std::filesystem::exists(dest));
    EXPECT_EQ(net.server.count(OWN_PATH), 0);
}

TEST_F(GameDownload, AFolderOrALinkIsNoPlaceForTheGame) {
    std::filesystem::create_directories(dest);
    auto got = run();
    ASSERT_TRUE(std::holds_alternative<gdrive::Failed>(got));
    EXPECT_NE(std::get<gdrive::Failed>(got).text.find("is a folder"), std::string::npos);
    std::filesystem::remove(dest);
    write_file(dir / "elsewhere", zip().bytes);
    std::filesystem::create_symlink(dir / "elsewhere", dest);
    got = run();
    ASSERT_TRUE(std::holds_alternative<gdrive::Failed>(got));
    EXPECT_NE(std::get<gdrive::Failed>(got).text.find("is a link"), std::string::npos);
    EXPECT_EQ(read_file(dir / "elsewhere"), zip().bytes);
    EXPECT_EQ(net.server.count(SITE_PATH), 0);
}

TEST_F(GameDownload, VerifyNamesWhatDiffersSizeFirst) {
    auto a = archive();
    write_file(dest, zip().bytes.substr(0, 10));
    EXPECT_EQ(gdrive::verify(a, dest), "the size is 10 bytes, not " + std::to_string(zip().size));
    std::string other = zip().bytes;
    other[0] ^= 1;
    write_file(dest, other);
    EXPECT_EQ(gdrive::verify(a, dest), "the SHA-256 is " + digest::sha256(other) + ", not " + zip().sha256);
    write_file(dest, zip().bytes);
    EXPECT_EQ(gdrive::verify(a, dest), std::nullopt);
    auto missing = gdrive::verify(a, dir / "missing.zip");
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find("missing.zip"), std::string::npos);
}

TEST_F(GameDownload, AStallOnTheOwnServerPausesItAndKeepsThePart) {
    Route slow = Route::text(zip().bytes);
    slow.stall_after = 200000;
    serve(OWN_PATH, slow);
    serve(SITE_PATH, Route::text("", 404));
    ::testing::internal::CaptureStderr();
    auto got = run(archive({OWN_URL}));
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, gdrive::Outcome(gdrive::Unavailable{"stalled"}));
    EXPECT_NE(log.find("http: own.test: stalled, paused for 60 s"), std::string::npos) << log;
    EXPECT_TRUE(mirror::paused(OWN_URL));
    EXPECT_EQ(update::file_size(part), 200000u);  // kept for a later try
}

TEST(GameDownloadPhone, ThePhonesSemantics) {
    morvek_test::UseIdentity identity{morvek_test::net::test_identity()};
    morvek_test::net::FakeClock clock;
    morvek_test::UseHooks hooks{clock.hooks()};
    auto phone = std::make_shared<morvek_test::net::PhoneLike>();
    morvek_test::net::UseTransport use(phone);
    morvek_test::TempDir dir;
    auto dest = dir / "game.zip";
    gdrive::Http http;
    EXPECT_FALSE(http.resumes());
    const gdrive::Archive archive{{SITE}, zip().sha256, "game.zip", zip().size};
    phone->page(SITE, {zip().bytes, std::nullopt});
    phone->page(OWN_URL, {"", "HTTP 404"});
    // A leftover part is never continued; a cancel during the transfer lets
    // it finish, and a finished archive is still checked and moved in.
    write_file(dir / "game.zip.part", "left over");
    phone->duration = 300ms;
    gdrive::Progress progress;
    std::thread player([&] {
        std::this_thread::sleep_for(100ms);
        progress.cancel();
    });
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(gdrive::download_game(http, archive, dest, progress), gdrive::Outcome(gdrive::Done{}));
    (void)::testing::internal::GetCapturedStderr();
    player.join();
    EXPECT_EQ(read_file(dest), zip().bytes);
    // A failed transfer under a cancel is Cancelled.
    std::filesystem::remove(dest);
    phone->page(SITE, {"", "no answer"});
    gdrive::Progress second;
    std::thread again([&] {
        std::this_thread::sleep_for(100ms);
        second.cancel();
    });
    EXPECT_EQ(gdrive::download_game(http, archive, dest, second), gdrive::Outcome(gdrive::Cancelled{}));
    again.join();
    EXPECT_EQ(gdrive::file_page(archive), SITE);
    EXPECT_EQ(gdrive::file_page(gdrive::Archive{}), "");
}

}  // namespace
