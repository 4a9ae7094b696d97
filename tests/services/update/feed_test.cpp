// The release feed, versions, release notes and the update check.
#include "services/update/feed.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "services/remote_config/config.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/golden.hpp"
#include "support/services/net/loopback.hpp"
#include "support/temp_dir.hpp"
#include "services/update/status.hpp"

namespace {

using morvek_test::net::Loopback;
using morvek_test::net::Route;
using update::Note;
using update::Version;

std::string asset(const std::string& name, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "browser_download_url": "https://dl.test/)" + name + "\"" + extra + "}";
}
std::string release(const std::string& tag, const std::string& assets, const std::string& more = "") {
    return R"({"tag_name": ")" + tag + R"(", "html_url": "https://site.test/r/)" + tag + R"(", "assets": [)" + assets +
           "]" + more + "}";
}
const std::string FULL = asset("morvek") + "," + asset("SHA256SUMS");

TEST(UpdateVersion, ReadsOnlyThreePlainNumbers) {
    EXPECT_EQ(Version::parse("v1.8.0"), (Version{1, 8, 0}));
    EXPECT_EQ(Version::parse(" +1.+2.3\n"), (Version{1, 2, 3}));
    EXPECT_EQ(Version::parse("4294967295.0.0"), (Version{4294967295u, 0, 0}));
    for (const char* bad :
         {"1.8", "1.8.0.1", "1.8.0-beta", "V1.8.0", "4294967296.0.0", "1..0", "-1.0.0", "vv1.0.0", ""})
        EXPECT_EQ(Version::parse(bad), std::nullopt) << bad;
    EXPECT_LT((Version{1, 9, 9}), (Version{2, 0, 0}));
    EXPECT_EQ((Version{1, 7, 1}).text(), "1.7.1");
    {
        morvek_test::EnvVar as("MORVEK_UPDATE_AS", "0.0.1");
        EXPECT_EQ(update::current(), (Version{0, 0, 1}));
    }
    Version built;
    {
        morvek_test::EnvVar as("MORVEK_UPDATE_AS", std::nullopt);
        built = update::current();
    }
    for (const char* bad : {"soon", "1.2", "\xff.1.1", ""}) {
        morvek_test::EnvVar as("MORVEK_UPDATE_AS", bad);
        EXPECT_EQ(update::current(), built) << bad;
    }
}

TEST(UpdateFeed, OffersTheNewestStableReleaseWithEveryNewerOnesNotes) {
    const Version own{1, 7, 1};
    const std::string feed =
        "[" + release("v1.8.0", FULL, R"(, "body": "- eight")") + "," + release("v2.0.0", FULL, R"(, "draft": true)") +
        "," + release("v1.9.0", FULL, R"(, "prerelease": true)") + "," + release("1.8", FULL) + "," +
        release("v1.7.1", FULL) + "," + release("v1.8.1", FULL, R"(, "body": "### Fixed\r\n- one", "unknown": [1])") +
        "," + release("1.8.1", FULL, R"(, "body": null)") + "]";
    auto got = update::parse_releases(feed, own, "morvek");
    ASSERT_TRUE(got) << got.error();
    ASSERT_TRUE(*got);
    const update::Release& r = **got;
    EXPECT_EQ(r.version, (Version{1, 8, 1}));
    EXPECT_EQ(r.page, "https://site.test/r/v1.8.1") << "equal versions keep the feed's order";
    EXPECT_EQ(r.asset_address, "https://dl.test/morvek");
    EXPECT_EQ(r.checksums, "https://dl.test/SHA256SUMS");
    EXPECT_EQ(r.notes, (std::vector<Note>{{Note::Version, {1, 8, 1}, ""},
                                          {Note::Heading, {}, "Fixed"},
                                          {Note::Bullet, {}, "one"},
                                          {Note::Version, {1, 8, 1}, ""},
                                          {Note::Version, {1, 8, 0}, ""},
                                          {Note::Bullet, {}, "eight"}}));

    // Only drafts, pre-releases, older ones, or nothing: up to date.
    for (const std::string& none : {"[" + release("v9.0.0", FULL, R"(, "draft": true)") + "]",
                                    "[" + release("v9.0.0", FULL, R"(, "prerelease": true)") + "]",
                                    "[" + release("v1.7.1", FULL) + "]", std::string("[]")}) {
        auto n = update::parse_releases(none, own, "morvek");
        ASSERT_TRUE(n) << n.error();
        EXPECT_FALSE(*n) << none;
    }
}

TEST(UpdateFeed, FindsThePlatformFileVersionedPlainOrInAZip) {
    const Version own{1, 7, 1};
    struct Case {
        std::string assets;
        std::string error;  // empty: offered
        std::string name;
        std::optional<std::string> member;
    } cases[] = {
        {asset("morvek") + "," + asset("morvek-1.8.0-linux") + "," + asset("SHA256SUMS"), "", "morvek-1.8.0-linux", {}},
        {asset("morvek") + "," + asset("SHA256SUMS.txt"), "", "morvek", {}},
        {asset("all.zip", R"(, "archive": "zip", "member": "morvek")") + "," + asset("SHA256SUMS"), "", "all.zip",
         "morvek"},
        {asset("all.zip", R"(, "archive": "tar", "member": "morvek")") + "," + asset("SHA256SUMS"),
         "v1.8.0 has no morvek",
         "",
         {}},
        {asset("morvek.ipa") + "," + asset("SHA256SUMS"), "v1.8.0 has no morvek", "", {}},
        {asset("morvek"), "v1.8.0 has no SHA256SUMS", "", {}},
    };
    for (const auto& c : cases) {
        auto got = update::parse_releases("[" + release("v1.8.0", c.assets) + "]", own, "morvek");
        if (c.error.empty()) {
            ASSERT_TRUE(got && *got) << c.assets;
            EXPECT_EQ((*got)->asset_name, c.name);
            EXPECT_EQ((*got)->member, c.member);
        } else {
            ASSERT_FALSE(got) << c.assets;
            EXPECT_EQ(got.error(), c.error);
        }
    }
    EXPECT_EQ(update::versioned_asset("morvek.ipa", {1, 8, 0}), "morvek-1.8.0.ipa");
    EXPECT_EQ(update::versioned_asset("Morvek.exe", {1, 8, 0}), "Morvek-1.8.0.exe");
    EXPECT_EQ(update::versioned_asset("other", {1, 8, 0}), std::nullopt);

    for (const char* bad : {"{}", "[1]", "[{\"tag_name\": \"v1.8.0\"}]",
                            "[{\"tag_name\": \"v1.8.0\", \"html_url\": "
                            "\"x\", \"assets\": [2]}]"}) {
        auto got = update::parse_releases(bad, own, "morvek");
        ASSERT_FALSE(got) << bad;
        EXPECT_TRUE(got.error().starts_with("reply: ")) << got.error();
    }
    EXPECT_NE(update::parse_releases("[1]", own, "morvek").error().find("struct ApiRelease"), std::string::npos);
}

TEST(UpdateFeed, NotesReadAsTheGoldenFile) {
    std::string text;
    for (const auto& n :
         update::parse_notes(morvek_test::read_file(std::filesystem::path(MORVEK_TEST_DATA) / "update" / "notes.md"))) {
        static const char* const KIND[] = {"version", "heading", "bullet", "text"};
        text += std::string(KIND[n.kind]) + ": " + n.text + "\n";
    }
    morvek_test::expect_golden("update/notes.txt", text);
}

struct UpdateCheck : ::testing::Test {
    Loopback net;
    morvek_test::TempDir home;
    morvek_test::EnvVar home_var{"HOME", home.path().string()};
    morvek_test::EnvVar as{"MORVEK_UPDATE_AS", "1.7.1"};
    const std::string own = "https://own.test/hub/pages/morvek-community/releases.json";
    const std::string own_path = "/hub/pages/morvek-community/releases.json";
    const std::string api_path = "/repos/morvek-test/morvek/releases";

    void SetUp() override {
        std::filesystem::create_directories(home / "Library");
        remote_config::set_current(remote_config::Config::builtin());
        update::set(update::Idle{});
    }
    void TearDown() override { update::set(update::Idle{}); }
    update::Status wait() {
        for (int i = 0; i < 1000 && std::holds_alternative<update::Checking>(update::status()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return update::status();
    }
};

TEST_F(UpdateCheck, TheFirstFeedThatReadsAnswersAndAStoredCopyAnswers304) {
    net.server.route(own_path, Route::text("[" + release("v1.8.0", asset("morvek")) + "]"));  // no SHA256SUMS
    Route good = Route::text("[" + release("v9.0.0", FULL) + "]");
    good.etag = "\"f1\"";
    net.server.route(api_path, good);
    ::testing::internal::CaptureStderr();
    update::check();
    update::check();  // refused while the first runs
    auto s = wait();
    std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(std::holds_alternative<update::Available>(s)) << log;
    EXPECT_EQ(std::get<update::Available>(s).release.version, (Version{9, 0, 0}));
    EXPECT_NE(log.find("update feed: " + own + ": v1.8.0 has no SHA256SUMS"), std::string::npos) << log;
    EXPECT_NE(log.find("update: 9.0.0 is out (this is 1.7.1)"), std::string::npos) << log;
    EXPECT_EQ(net.server.count(own_path), 1) << "one thread";
    EXPECT_TRUE(std::filesystem::exists(home / "Library" / "Caches" / "Morvek" / "update-feed.json"));

    // Again: the server says not modified and the stored copy answers.
    update::check();
    EXPECT_TRUE(std::holds_alternative<update::Available>(wait()));
    EXPECT_EQ(net.server.count(api_path), 2);

    // Up to date, and a feed that fails everywhere.
    {
        morvek_test::EnvVar newer("MORVEK_UPDATE_AS", "9.0.0");
        update::check();
        EXPECT_TRUE(std::holds_alternative<update::UpToDate>(wait()));
    }
    remote_config::Config none = remote_config::Config::builtin();
    none.update_feed = {own};
    remote_config::set_current(none);
    update::check();
    EXPECT_EQ(wait(), update::Status(update::CheckFailed{"v1.8.0 has no SHA256SUMS"}));
    EXPECT_EQ(update::feed_from({}, "morvek", {1, 0, 0}).error(), "no address");
    remote_config::set_current(remote_config::Config::builtin());
}

TEST_F(UpdateCheck, IsRefusedWhileAnInstallIsUnderWay) {
    update::set(update::Staged{});
    update::check();
    EXPECT_TRUE(std::holds_alternative<update::Staged>(update::status()));
    EXPECT_EQ(net.server.count(own_path), 0);
}

}  // namespace

namespace {

TEST_F(UpdateCheck, AHeldBackOwnServerIsAskedLast) {
    net.server.route(own_path, Route::text("[" + release("v9.0.0", FULL) + "]"));
    net.server.route(api_path, Route::text("[" + release("v9.1.0", FULL) + "]"));
    mirror::throttled(own, std::nullopt);
    auto got = update::feed_from(remote_config::update_feed(), "morvek", {1, 7, 1});
    ASSERT_TRUE(got && *got);
    EXPECT_EQ((*got)->version, (Version{9, 1, 0}));
    EXPECT_EQ(net.server.count(own_path), 0);
}

}  // namespace
