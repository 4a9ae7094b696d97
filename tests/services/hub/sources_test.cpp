// Where the catalog comes from: the source choice, addresses resolved and
// pinned, the order of a file's addresses, and the catalog fetched from the
// loopback server under several names, with its cache.
#include <gtest/gtest.h>

#include "services/hub/hub.hpp"
#include "services/mirror/host.hpp"
#include "services/mirror/pauses.hpp"
#include "services/remote_config/config.hpp"
#include "support/services/hub/tree.hpp"
#include "support/services/net/loopback.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using morvek_test::net::Loopback;
using morvek_test::net::Route;
namespace th = morvek_test::hub;

TEST(HubSources, SettingsChooseTheSource) {
    using S = hub::Source;
    EXPECT_EQ(S::from_setting("  mock ", false), S{S::Mock{}});
    EXPECT_EQ(S::from_setting("https://h/x///", false), S{S::Address{"https://h/x"}});
    EXPECT_EQ(S::from_setting("http://h/x", false), S{S::Folder{"http://h/x"}});
    EXPECT_EQ(S::from_setting("  ", false), S{S::Mirrors{}});
    EXPECT_EQ(S::from_setting(std::nullopt, true), S{S::Mock{}});
    EXPECT_EQ(S::from_setting("/tmp/h", true), S{S::Folder{"/tmp/h"}});
    EXPECT_EQ(S{S::Mirrors{}}.cache_key(), "mirrors");
    EXPECT_EQ(S{S::Folder{"x"}}.cache_key(), std::nullopt);
}

TEST(HubSources, ResolvePinAndFileAddresses) {
    EXPECT_EQ(hub::resolve("https://h/b//", "//p/x"), "https://h/b/p/x");
    EXPECT_EQ(hub::resolve("https://h/b", "https://o/x"), "https://o/x");

    Loopback net;
    const std::string latest = "https://own.test/hub/morvek-test/hub/releases/latest/download";
    EXPECT_EQ(hub::pinned_base(latest, R"({"catalog":"1.2_rc-3"})"),
              "https://own.test/hub/morvek-test/hub/releases/download/1.2_rc-3");
    for (const char* status :
         {R"({"catalog":".."})", R"({"catalog":"a b"})", R"({"catalog":"a/b"})", "not json", R"({"catalog":1})"})
        EXPECT_EQ(hub::pinned_base(latest, std::string(status)), latest) << status;
    const std::string github = "https://site.test/morvek-test/hub/releases/latest/download";
    EXPECT_EQ(hub::pinned_base(github, R"({"catalog":"1.2"})"), github);

    hub::FileRef f;
    f.path = "https://site.test/morvek-test/morvek-community/releases/download/v1/a.qmm";
    const std::string own = *mirror::own_copy(f.path);
    f.mirrors = {own, "https://other.test/a.qmm"};
    EXPECT_EQ(hub::file_addresses(f), (std::vector<std::string>{f.path, own, "https://other.test/a.qmm"}));
}

struct HubServed : ::testing::Test {
    Loopback net;
    morvek_test::TempDir dir{"hub-src"};
    void TearDown() override { remote_config::set_current(remote_config::Config::builtin()); }
    // A configuration whose hub addresses are the list.
    static void use_hub(std::vector<std::string> list) {
        remote_config::Config c = remote_config::current();
        c.hub = std::move(list);
        remote_config::set_current(std::move(c));
    }
    hub::Hub at(std::string base) { return hub::Hub(hub::Source{hub::Source::Address{std::move(base)}}, dir.path()); }
};

TEST_F(HubServed, AnUnusableNewIndexFallsBackOnceAndTheCacheKeepsItsKey) {
    const std::string a = "ab";
    net.server.route("/h/index-v2.json", Route::text("{\"format\":2}"));
    net.server.route("/h/index.json", Route::text(th::catalog_text(
                                          {th::entry("e", hub::Kind::Map, {th::file_ref("maps/a.qmm", "a.qmm", a)})})));
    ::testing::internal::CaptureStderr();
    auto c = at("https://other.test/h").fetch_catalog();
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(c) << c.error();
    EXPECT_EQ(c->entries[0].files[0].path, "https://other.test/h/maps/a.qmm");
    EXPECT_NE(log.find("hub: index-v2.json is not used (index.json: format 2 is not known), reading index.json"),
              std::string::npos);
    EXPECT_EQ(log.find("index-v2.json is not used", log.find("index-v2.json is not used") + 1), std::string::npos);
    EXPECT_EQ(at("https://other.test/h").cached_catalog(), *c);
    EXPECT_FALSE(at("https://own.test/h").cached_catalog());
    EXPECT_FALSE(hub::Hub(hub::Source{hub::Source::Mirrors{}}, dir.path()).cached_catalog());
    EXPECT_EQ(hub::Hub(hub::Source{hub::Source::Folder{dir.path()}}, dir.path()).cached_catalog(), std::nullopt);
}

TEST_F(HubServed, MirrorsAreTriedInTurnAndAPinnedReleaseServesTheFiles) {
    hub::Hub h(hub::Source{hub::Source::Mirrors{}}, dir.path());
    use_hub(std::vector<std::string>{});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(h.catalog().error(), "no address answered for the catalog");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    const std::string latest = "https://own.test/hub/morvek-test/hub/releases/latest/download";
    use_hub(std::vector<std::string>{"https://other.test/gone", latest});
    net.server.route(
        "/hub/morvek-test/hub/releases/latest/download/index-v2.json",
        Route::text(th::catalog_text({th::entry("e", hub::Kind::Map, {th::file_ref("a.qmm", "a.qmm", "x")})})));
    net.server.route("/hub/status.json", Route::text(R"({"catalog":"1.2_rc-3"})"));
    ::testing::internal::CaptureStderr();
    auto c = h.fetch_catalog();
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(c) << c.error() << log;
    EXPECT_EQ(c->entries[0].files[0].path, "https://own.test/hub/morvek-test/hub/releases/download/1.2_rc-3/a.qmm");
    EXPECT_NE(log.find("hub catalog: https://other.test/gone: "), std::string::npos);
    EXPECT_NE(log.find("hub catalog: from " + latest), std::string::npos);
    EXPECT_EQ(net.server.count("/hub/status.json"), 1);
    EXPECT_TRUE(h.cached_catalog());
}

TEST_F(HubServed, AThrottledFileIsAskedForThreeTimesAtMost) {
    net.server.route("/h/busy", Route::text("", 429));
    net.server.route("/h/gone", Route::text("", 404));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(at("https://other.test/h").fetch("busy"));
    EXPECT_FALSE(at("https://other.test/h").fetch("gone"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(net.server.count("/h/busy"), 3);
    EXPECT_EQ(net.server.count("/h/gone"), 1);
    size_t lines = 0;
    for (size_t at = 0;
         (at = log.find("busy: throttled, another try after the host's pause: ", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 2u) << log;
}

TEST_F(HubServed, PausedMirrorsAreTriedLast) {
    const std::string own = "https://own.test/hub/cat", other = "https://site.test/cat";
    const std::string index = th::catalog_text({});
    net.server.route("/hub/cat/index-v2.json", Route::text(index));
    net.server.route("/cat/index-v2.json", Route::text(index));
    mirror::throttled(own, 600);
    use_hub(std::vector<std::string>{own, other});
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(hub::Hub(hub::Source{hub::Source::Mirrors{}}, dir.path()).catalog());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("hub catalog: from " + other), std::string::npos);
    EXPECT_EQ(net.server.count("/hub/cat/index-v2.json"), 0);
    EXPECT_EQ(hub::mirrors_primary(), other);
}

TEST_F(HubServed, AFolderSourceReadsOnlyInsideItself) {
    th::put(dir.path() / "src" / "index.json", th::catalog_text({}));
    hub::Hub h(hub::Source{hub::Source::Folder{dir.path() / "src"}}, dir.path());
    EXPECT_TRUE(h.catalog());
    EXPECT_EQ(h.fetch("https://other.test/x").error(), "https://other.test/x: not a path inside the hub folder");
    EXPECT_EQ(h.fetch("../x").error(), "../x: not a path inside the hub folder");
    EXPECT_EQ(h.download("https://other.test/x", dir.path() / "d", 1, "x").error(),
              "https://other.test/x: not a path inside the hub folder");
}

// A folder's files are held to the same caps as a download: a catalog of
// the cap passes, one byte more is refused, and a copy past the catalog's
// size never lands.
TEST_F(HubServed, AFolderSourceReadsNoMoreThanTheCap) {
    th::put(dir.path() / "src" / "big.json", std::string(1000, ' '));
    hub::Hub h(hub::Source{hub::Source::Folder{dir.path() / "src"}}, dir.path());
    EXPECT_EQ(h.fetch("big.json", 1000).value().size(), 1000u);
    EXPECT_EQ(h.fetch("big.json", 999).error(), "big.json: the file is over 999 bytes");
    EXPECT_EQ(h.download("big.json", dir.path() / "d", 999, "Big").error(), "Big: the file does not match the catalog");
    EXPECT_FALSE(fs::exists(dir.path() / "d"));
    EXPECT_TRUE(h.download("big.json", dir.path() / "d", 1000, "Big"));
}

}  // namespace
