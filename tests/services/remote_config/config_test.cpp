// Reading the remote configuration document and the current configuration.
#include "services/remote_config/config.hpp"

#include <gtest/gtest.h>

#include "services/remote_config/holiday.hpp"
#include "support/env.hpp"
#include "support/services/mirror/use_identity.hpp"
#include "support/services/net/identity.hpp"

namespace {

using remote_config::Config;

struct RemoteConfigParse : ::testing::Test {
    morvek_test::UseIdentity identity{morvek_test::net::test_identity()};

    // The error text, or "ok"; the log lines written meanwhile.
    std::string error(std::string_view doc) {
        auto c = Config::parse(doc);
        return c ? "ok" : c.error();
    }
    Config ok(std::string_view doc, std::string* log = nullptr) {
        ::testing::internal::CaptureStderr();
        auto c = Config::parse(doc);
        std::string l = ::testing::internal::GetCapturedStderr();
        if (log) *log = l;
        EXPECT_TRUE(c) << (c ? "" : c.error());
        return c ? *c : Config{};
    }
};

int lines_with(const std::string& log, const std::string& text) {
    int n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

TEST_F(RemoteConfigParse, RefusesWhatIsNotASchemaOneDocument) {
    struct Case {
        std::string doc;
        std::string starts;  // the error's beginning
        std::string holds;   // and something inside it
    } cases[] = {
        {" \t\r\n<", "a web page, not the config", ""},
        {"<html><body>portal</body></html>", "a web page, not the config", ""},
        {"\xEF\xBB\xBF<", "not a config: ", ""},
        {"\xEF\xBB\xBF{\"schema\": 1}", "not a config: ", ""},
        {"{\"schema\": 2}", "schema 2 (this Morvek reads schema 1)", ""},
        {"{}", "not a config: ", "schema"},
        {"[1]", "not a config: ", ""},
        {"{\"schema\": 1, \"schema\": 1}", "not a config: ", "duplicate"},
        {"{\"schema\": 1, \"game\": {\"name\": \"a.zip\", \"name\": \"b.zip\", \"size\": 1, \"sha256\": \"\"}}",
         "not a config: ", "duplicate"},
        {"{\"schema\": 1, \"holiday\": {\"on\": true, \"on\": false}}", "not a config: ", "duplicate"},
        {"{\"schema\": 1, \"game\": {\"name\": \"a.zip\", \"sha256\": \"\"}}", "not a config: ", "size"},
        {"{\"schema\": -1}", "not a config: ", ""},
        {"{\"schema\": 4294967297}", "not a config: ", ""},
        {"", "not a config: ", ""},
    };
    for (const auto& c : cases) {
        const std::string e = error(c.doc);
        EXPECT_TRUE(e.starts_with(c.starts)) << c.doc << " -> " << e;
        EXPECT_NE(e.find(c.holds), std::string::npos) << c.doc << " -> " << e;
    }
}

TEST_F(RemoteConfigParse, SchemaOneAloneIsTheBuiltInOne) {
    const Config c = ok("{\"schema\": 1, \"unknown\": {\"deep\": [1, 2]}}");
    EXPECT_EQ(c, Config::builtin());
    EXPECT_FALSE(c.telemetry);
    EXPECT_FALSE(c.cloud);
    EXPECT_EQ(c.cloud_saves_per_device, 100u);
    EXPECT_TRUE(c.holiday_on);
    EXPECT_FALSE(c.holiday_window);
    EXPECT_EQ(c.update_feed,
              (std::vector<std::string>{"https://own.test/hub/pages/morvek-community/releases.json",
                                        "https://api.site.test/repos/morvek-test/morvek/releases?per_page=30"}));
    EXPECT_EQ(c.api, std::vector<std::string>{"https://own.test/api"}) << "the own server's /api";
    // Nulls mean what absence means.
    EXPECT_EQ(ok(R"({"schema": 1, "update_feed": null, "hub": null, "game": null, "api": null, "telemetry": null,
                    "cloud": null, "cloud_saves_per_device": null, "holiday": null})"),
              Config::builtin());
}

TEST_F(RemoteConfigParse, BadAddressesAreDroppedAndLoggedEscaped) {
    std::string log;
    Config c = ok(R"({"schema": 1, "hub": ["http://a.test/x", "https://b .test/x", "https://c.test/hub"]})", &log);
    EXPECT_EQ(c.hub, std::vector<std::string>{"https://c.test/hub"});
    EXPECT_EQ(lines_with(log, "is dropped (not an https address)"), 2) << log;
    EXPECT_NE(log.find("remote config: hub: \"http://a.test/x\" is dropped (not an https address)"), std::string::npos);
    c = ok(R"({"schema": 1, "hub": ["https://x.test/\"q\"\u0001"]})", &log);
    EXPECT_NE(log.find(R"(remote config: hub: "https://x.test/\"q\"\u0001" is dropped)"), std::string::npos) << log;
    EXPECT_EQ(c.hub, Config::builtin().hub) << "nothing left: the built-in list stays";
    c = ok(
        R"({"schema": 1, "update_feed": ["https://f.test/feed"], "api": ["https://own.test/api/", "https://evil.test/api"]})",
        &log);
    EXPECT_EQ(c.update_feed, std::vector<std::string>{"https://f.test/feed"});
    EXPECT_EQ(c.api, std::vector<std::string>{"https://own.test/api/"});
    EXPECT_NE(log.find("remote config: api: \"https://evil.test/api\" is dropped (not an allowed host)"),
              std::string::npos)
        << log;
}

TEST_F(RemoteConfigParse, AGameEntryIsCheckedInOrderAndOtherwiseTheBuiltInOne) {
    const std::string digest(64, 'a'), upper(64, 'A');
    auto doc = [](const std::string& name, const std::string& sha, const std::string& size,
                  const std::string& links = R"(["https://g.test/game.zip"])") {
        return "{\"schema\": 1, \"game\": {\"name\": \"" + name + "\", \"sha256\": \"" + sha + "\", \"size\": " + size +
               ", \"links\": " + links + "}}";
    };
    struct Case {
        std::string doc;
        std::string error;  // empty: accepted
    } cases[] = {
        {doc("game.zip", upper, "268435456"), ""},
        {doc("game.zip", digest, "0"), "bad size 0"},
        {doc("game.zip", digest, "268435457"), "bad size 268435457"},
        {doc("a/b.zip", digest, "5"), "bad file name \"a/b.zip\""},
        {doc("..", digest, "5"), "bad file name \"..\""},
        {doc("CON.zip", digest, "5"), "bad file name \"CON.zip\""},
        {doc("lpt9.zip", digest, "5"), "bad file name \"lpt9.zip\""},
        {doc("", digest, "5"), "bad file name \"\""},
        {doc("game.zip", std::string(63, 'a'), "5"), "the SHA-256 is not 64 hex digits"},
        {doc("game.zip", std::string(64, 'g'), "5"), "the SHA-256 is not 64 hex digits"},
        {doc("CON.zip", std::string(3, 'a'), "0"), "bad file name \"CON.zip\""},
        {doc("game.zip", digest, "5", R"(["http://g.test/game.zip"])"), "no https address"},
        {doc("game.zip", digest, "5", "null"), "no https address"},
    };
    for (const auto& c : cases) {
        std::string log;
        const Config got = ok(c.doc, &log);
        if (c.error.empty()) {
            EXPECT_EQ(got.game, (remote_config::Game{{"https://g.test/game.zip"}, 268435456, digest, "game.zip"}));
            EXPECT_EQ(log, "");
        } else {
            EXPECT_EQ(got.game, Config::builtin().game) << c.doc;
            EXPECT_NE(log.find("remote config: game: " + c.error + "; the built-in game is used"), std::string::npos)
                << c.doc << "\n"
                << log;
        }
    }
}

TEST_F(RemoteConfigParse, CountsAreClampedAndHolidayDatesChecked) {
    struct Count {
        const char* value;
        std::uint32_t got;
        bool logged;
    } counts[] = {{"0", 1, true}, {"250", 100, true}, {"37", 37, false}, {"100", 100, false}, {"null", 100, false}};
    for (const auto& c : counts) {
        std::string log;
        EXPECT_EQ(ok(std::string("{\"schema\": 1, \"cloud_saves_per_device\": ") + c.value + "}", &log)
                      .cloud_saves_per_device,
                  c.got)
            << c.value;
        EXPECT_EQ(lines_with(log, "is out of 1..=100; it is clamped"), c.logged ? 1 : 0) << c.value;
    }
    std::string log;
    Config c = ok(R"({"schema": 1, "holiday": {"from": "2025-12-31", "to": "2025-12-01"}})", &log);
    EXPECT_FALSE(c.holiday_window);
    EXPECT_TRUE(c.holiday_on);
    EXPECT_NE(log.find("remote config: holiday window \"2025-12-31\"..\"2025-12-01\" is not two dates in order; the "
                       "built-in season is used"),
              std::string::npos)
        << log;
    c = ok(R"({"schema": 1, "holiday": {"on": false}})", &log);
    EXPECT_FALSE(c.holiday_on);
    EXPECT_FALSE(c.holiday_window);
    EXPECT_EQ(log, "");
    c = ok(R"({"schema": 1, "holiday": {"from": " 2025-12-01", "to": "+2026-+1-+6", "on": null}, "telemetry": true,
              "cloud": false})");
    ASSERT_TRUE(c.holiday_window);
    EXPECT_EQ(c.holiday_window->first, (remote_config::Date{2025, 12, 1}));
    EXPECT_EQ(c.holiday_window->second, (remote_config::Date{2026, 1, 6}));
    EXPECT_TRUE(c.telemetry);
    EXPECT_FALSE(c.cloud);
}

TEST(RemoteConfig, GoodAddressesAndDates) {
    using remote_config::good_address;
    EXPECT_TRUE(good_address("https://a"));
    for (std::string bad :
         {"https://", "http://a.test", "HTTPS://a.test", "https://a\xE3\x80\x80.test", "https://a\\b", "https://a\tb",
          "https://a\xC2\xA0"
          "b",
          "https://a\xC2\x85"
          "b"})
        EXPECT_FALSE(good_address(bad)) << bad;
    EXPECT_FALSE(good_address(std::string("https://a\0b", 11)));

    using remote_config::parse_date;
    EXPECT_EQ(parse_date("2025-02-31"), (remote_config::Date{2025, 2, 31}));
    EXPECT_EQ(parse_date(" 2025-12-24\n"), (remote_config::Date{2025, 12, 24}));
    EXPECT_EQ(parse_date("-44-3-15"), std::nullopt) << "a leading minus splits into four parts";
    for (const char* bad : {"2025-1-1-1", "2025-13-01", "2025-00-10", "2025-01-32", "2025-01-00", "2025-01", "a-1-1",
                            "2025--1-1", "2025-1-", ""})
        EXPECT_EQ(parse_date(bad), std::nullopt) << bad;
}

TEST(RemoteConfig, AccessorsReadTheInstalledConfigurationAfresh) {
    morvek_test::UseIdentity identity{morvek_test::net::test_identity()};
    morvek_test::EnvVar no_scene("MORVEK_SCENE_CLOUD_ALLOWED", std::nullopt);
    Config c = Config::builtin();
    c.telemetry = true;
    c.cloud_saves_per_device = 7;
    c.holiday_on = false;
    c.api = {"https://own.test/other"};
    remote_config::set_current(c);
    EXPECT_TRUE(remote_config::telemetry_allowed());
    EXPECT_FALSE(remote_config::cloud_allowed());
    EXPECT_EQ(remote_config::cloud_saves_per_device(), 7u);
    EXPECT_EQ(remote_config::api(), c.api);
    EXPECT_EQ(remote_config::holiday(), (remote_config::Holiday{false, std::nullopt}));
    {
        morvek_test::EnvVar scene("MORVEK_SCENE_CLOUD_ALLOWED", "");
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(remote_config::cloud_allowed());
        EXPECT_TRUE(remote_config::cloud_allowed());
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_LE(lines_with(log, "remote config: cloud allowed by MORVEK_SCENE_CLOUD_ALLOWED"), 1) << log;
    }
    remote_config::set_current(Config::builtin());
}

}  // namespace
