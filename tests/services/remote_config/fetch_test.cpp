// Fetching, caching and installing the remote configuration.
#include "services/remote_config/fetch.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "services/mirror/pauses.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/services/net/loopback.hpp"
#include "support/services/net/use_transport.hpp"
#include "support/temp_dir.hpp"

namespace {

using morvek_test::read_file;
using morvek_test::write_file;
using morvek_test::net::Loopback;
using morvek_test::net::Route;
using remote_config::Config;

const char* const OWN_CONFIG = "https://own.test/hub/pages/morvek/config.json";
const char* const OWN_PATH = "/hub/pages/morvek/config.json";
const char* const PAGES = "https://morvek-test.pages.test/morvek/config.json";
const char* const PAGES_PATH = "/morvek/config.json";
const std::string GOOD = R"({"schema": 1, "telemetry": true, "cloud_saves_per_device": 9})";
const std::string CACHED = R"({"schema": 1, "cloud_saves_per_device": 3})";

// A network that is not there.
struct NoNetwork : update::net::Transport {
    std::atomic<int> asked{0};
    bool resumes() const override { return false; }
    base::Result<update::net::Answer, std::string> get(const update::net::Get&) override {
        ++asked;
        return base::err(std::string("Could not resolve host"));
    }
    base::Result<std::uint16_t, std::string> stream(const update::net::Stream&) override {
        return base::err(std::string("Could not resolve host"));
    }
};

// The "remote config: " lines of a log, without their time stamps.
std::vector<std::string> lines(const std::string& log) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = log.find("remote config: ", at)) != std::string::npos) {
        const std::size_t end = log.find('\n', at);
        out.push_back(log.substr(at, end - at));
        at = end;
    }
    return out;
}

struct RemoteConfigFetch : ::testing::Test {
    Loopback net;
    morvek_test::TempDir home;
    morvek_test::EnvVar home_var{"HOME", home.path().string()};
    std::filesystem::path cache = home / "Library" / "Caches" / "Morvek" / "remote-config.json";

    void SetUp() override { std::filesystem::create_directories(home / "Library"); }
    void put_cache(const std::string& bytes) {
        std::filesystem::create_directories(cache.parent_path());
        write_file(cache, bytes);
    }

    void TearDown() override { remote_config::set_current(Config::builtin()); }

    // The pick and the log lines of a resolve over the configuration addresses.
    std::vector<std::string> resolve(const std::optional<std::string>& cached, remote_config::Pick* out = nullptr) {
        ::testing::internal::CaptureStderr();
        auto pick = remote_config::resolve(remote_config::config_addresses(), cached);
        if (pick.fresh) remote_config::write_cache(*pick.fresh);
        remote_config::install(pick);
        const std::string log = ::testing::internal::GetCapturedStderr();
        if (out) *out = pick;
        return lines(log);
    }
};

TEST_F(RemoteConfigFetch, NoNetworkGivesTheBuiltInOrTheCachedConfiguration) {
    morvek_test::net::UseTransport offline(std::make_shared<NoNetwork>());
    remote_config::Pick pick;
    EXPECT_EQ(resolve(std::nullopt, &pick),
              (std::vector<std::string>{"remote config: " + std::string(OWN_CONFIG) + ": Could not resolve host",
                                        "remote config: " + std::string(PAGES) + ": Could not resolve host",
                                        "remote config: using the built-in (no config: Could not resolve host)"}));
    EXPECT_EQ(pick.config, Config::builtin());
    EXPECT_FALSE(std::filesystem::exists(cache));
    // A cache that does not parse: the label still carries the fetch's error.
    EXPECT_EQ(resolve(std::string("<html>")).back(),
              "remote config: using the built-in (no config: Could not resolve host)");

    EXPECT_EQ(remote_config::resolve({}, std::nullopt).label, "built-in (no config: no address)");
}

TEST_F(RemoteConfigFetch, AGoodCacheIsInstalledAtStartAndAgainByTheThread) {
    auto none = std::make_shared<NoNetwork>();
    morvek_test::net::UseTransport offline(none);
    put_cache(CACHED);
    ::testing::internal::CaptureStderr();
    const auto before = std::chrono::steady_clock::now();
    remote_config::start();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2)) << "start returns at once";
    EXPECT_EQ(remote_config::cloud_saves_per_device(), 3u);
    // The thread logs its install last.
    for (int i = 0; i < 500 && none->asked < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines(log),
              (std::vector<std::string>{"remote config: using the cached config (the last start's)",
                                        "remote config: " + std::string(OWN_CONFIG) + ": Could not resolve host",
                                        "remote config: " + std::string(PAGES) + ": Could not resolve host",
                                        "remote config: using the cached (no fresh config: Could not resolve host)"}));
    EXPECT_EQ(remote_config::cloud_saves_per_device(), 3u);
    EXPECT_EQ(read_file(cache), CACHED) << "a run without network leaves the cache";
}

TEST_F(RemoteConfigFetch, AFreshDocumentIsInstalledAndCachedByteForByte) {
    net.server.route(OWN_PATH, Route::text(GOOD));
    put_cache(CACHED);
    remote_config::Pick pick;
    EXPECT_EQ(resolve(CACHED, &pick),
              (std::vector<std::string>{"remote config: from " + std::string(OWN_CONFIG),
                                        "remote config: using the fresh from " + std::string(OWN_CONFIG)}));
    EXPECT_EQ(pick.source, OWN_CONFIG);
    EXPECT_EQ(read_file(cache), GOOD);
    EXPECT_TRUE(remote_config::telemetry_allowed());
    EXPECT_EQ(remote_config::cloud_saves_per_device(), 9u);
    EXPECT_EQ(net.server.count(PAGES_PATH), 0);
}

TEST_F(RemoteConfigFetch, AnotherSchemaOrAPortalPageFallsToTheNextAddress) {
    for (const std::string first : {R"({"schema": 2})", "\n<html>portal</html>"}) {
        net.server.route(OWN_PATH, Route::text(first));
        net.server.route(PAGES_PATH, Route::text(GOOD));
        const std::string error = first.find('<') != std::string::npos ? "a web page, not the config"
                                                                       : "schema 2 (this Morvek reads schema 1)";
        EXPECT_EQ(resolve(std::nullopt),
                  (std::vector<std::string>{"remote config: " + std::string(OWN_CONFIG) + ": " + error,
                                            "remote config: from " + std::string(PAGES),
                                            "remote config: using the fresh from " + std::string(PAGES)}));
    }
}

TEST_F(RemoteConfigFetch, AThrottledOwnServerIsAskedLast) {
    net.server.route(OWN_PATH, Route::text(GOOD));
    net.server.route(PAGES_PATH, Route::text(GOOD));
    mirror::throttled(OWN_CONFIG, std::nullopt);
    EXPECT_EQ(resolve(std::nullopt).front(), "remote config: from " + std::string(PAGES));
    EXPECT_EQ(net.server.count(OWN_PATH), 0);
}

TEST_F(RemoteConfigFetch, AnUnwritableCacheIsLoggedAndTheFreshConfigurationStillInstalled) {
    net.server.route(OWN_PATH, Route::text(GOOD));
    // A file where the cache folder should be.
    write_file(home / "Library" / "Caches", "not a folder");
    auto got = resolve(std::nullopt);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(got[1].starts_with("remote config: the cache is not written: ")) << got[1];
    EXPECT_EQ(got[2], "remote config: using the fresh from " + std::string(OWN_CONFIG));
    EXPECT_TRUE(remote_config::telemetry_allowed());

    // A folder in the cache file's place refuses the rename: the fresh
    // configuration still comes in, and no temporary is left behind.
    std::filesystem::remove(home / "Library" / "Caches");
    std::filesystem::create_directories(cache / "in the way");
    got = resolve(std::nullopt);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(got[1].starts_with("remote config: the cache is not written: ")) << got[1];
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(cache.parent_path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"remote-config.json"});
}

TEST_F(RemoteConfigFetch, TheCacheIsWrittenThroughItsPartFileNeverThroughALinkThere) {
    net.server.route(OWN_PATH, Route::text(GOOD));
    std::filesystem::create_directories(cache.parent_path());
    const auto outside = home / "outside.txt";
    write_file(outside, "kept");
    std::filesystem::create_symlink(outside, cache.parent_path() / "remote-config.json.part");
    resolve(std::nullopt);
    EXPECT_EQ(read_file(cache), GOOD);
    EXPECT_EQ(read_file(outside), "kept") << "the link in the temporary's place is replaced, not followed";
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::symlink_status(cache.parent_path() / "remote-config.json.part")));
}

}  // namespace

namespace {

TEST_F(RemoteConfigFetch, AScriptedRunInstallsTheCacheButFetchesNothing) {
    auto none = std::make_shared<NoNetwork>();
    morvek_test::net::UseTransport offline(none);
    put_cache(CACHED);
    morvek_test::EnvVar scripted("MORVEK_RUN_SCRIPT", "run.txt");
    ::testing::internal::CaptureStderr();
    remote_config::start();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(lines(::testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{"remote config: using the cached config (the last start's)",
                                        "remote config: no fetch in a scripted or captured run"}));
    EXPECT_EQ(none->asked, 0);
    EXPECT_EQ(remote_config::cloud_saves_per_device(), 3u);
}

}  // namespace
