// The GETs that keep host pauses and stored copies.
#include "services/update/fetch.hpp"

#include <gtest/gtest.h>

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
using morvek_test::net::PhoneLike;
using morvek_test::net::Route;

const char* const DOC = "https://own.test/hub/pages/morvek/feed.json";
const char* const DOC_PATH = "/hub/pages/morvek/feed.json";

bool any_body(std::string_view) { return true; }

struct Cached : ::testing::Test {
    Loopback net;
    morvek_test::TempDir dir;
    std::filesystem::path copy = dir / "cache" / "update-feed.json";

    void serve(std::string body, std::optional<std::string> etag, std::optional<std::string> modified = {}) {
        Route r = Route::text(std::move(body));
        r.etag = std::move(etag);
        r.last_modified = std::move(modified);
        net.server.route(DOC_PATH, r);
    }
    std::string cached(const update::Accept& accept = any_body) {
        auto r = update::fetch_cached(DOC, 5, copy, accept);
        return r ? *r : "error:" + r.error();
    }
};

TEST_F(Cached, KeepsACopyWithValidatorsAndAnswers304FromIt) {
    serve("{\"v\":1}", "\"e1\"", "Tue, 15 Nov 1994 12:45:26 GMT");
    EXPECT_EQ(cached(), "{\"v\":1}");
    EXPECT_EQ(
        read_file(copy),
        R"({"url":"https://own.test/hub/pages/morvek/feed.json","etag":"\"e1\"","last_modified":"Tue, 15 Nov 1994 12:45:26 GMT","body":"{\"v\":1}"})");
    // The server now says "not modified" for e1: the stored body answers.
    serve("changed on the server but the tag says otherwise", "\"e1\"");
    EXPECT_EQ(cached(), "{\"v\":1}");
    EXPECT_EQ(net.server.count(DOC_PATH), 2);
    // A stored body the caller no longer accepts is fetched afresh.
    EXPECT_EQ(cached([](std::string_view b) { return b.find("changed") != std::string_view::npos; }),
              "changed on the server but the tag says otherwise");
}

TEST_F(Cached, KeepsNothingWithoutAValidatorOrAnAcceptingBody) {
    serve("plain", std::nullopt);
    EXPECT_EQ(cached(), "plain");
    EXPECT_FALSE(std::filesystem::exists(copy));
    serve("refused", "\"e\"");
    EXPECT_EQ(cached([](std::string_view) { return false; }), "refused");
    EXPECT_FALSE(std::filesystem::exists(copy));
    serve(std::string("\xff\xfe not text"), "\"e\"");
    EXPECT_EQ(cached(), std::string("\xff\xfe not text"));
    EXPECT_FALSE(std::filesystem::exists(copy));
    serve("insane", "\"bad\x01tag\"");
    EXPECT_EQ(cached(), "insane");
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(Cached, AForeignDamagedOrInsaneCopyIsNone) {
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"another url", R"({"url":"https://own.test/hub/other","etag":"\"e1\"","body":"old"})"},
        {"truncated", R"({"url":"https://own.test/hub/pages/morvek/feed.json","etag":"\"e1\"","body":"ol)"},
        {"not json", "<html>"},
        {"insane tag", R"({"url":"https://own.test/hub/pages/morvek/feed.json","etag":"\"e1\"\u0001","body":"old"})"},
        {"long tag", R"({"url":"https://own.test/hub/pages/morvek/feed.json","etag":")" + std::string(257, 'e') +
                         R"(","body":"old"})"},
        {"no body", R"({"url":"https://own.test/hub/pages/morvek/feed.json","etag":"\"e1\""})"},
    };
    for (const auto& c : cases) {
        std::filesystem::create_directories(copy.parent_path());
        write_file(copy, c.file);
        serve("fresh", "\"e1\"");  // answers 304 only when "e1" is sent
        std::string got = cached();
        EXPECT_EQ(got, "fresh") << c.name;
        std::filesystem::remove(copy);
        net.server.route(DOC_PATH, Route::text("x"));
    }
}

TEST_F(Cached, FailuresReachTheHostPausesAndNeverTheCopy) {
    serve("{\"v\":1}", "\"e1\"");
    EXPECT_EQ(cached(), "{\"v\":1}");
    Route busy = Route::text("slow down", 429);
    busy.headers = {{"Retry-After", "7"}};
    net.server.route(DOC_PATH, busy);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(cached(), "error:HTTP 429 retry-after 7");
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("http: own.test: HTTP 429 (retry-after 7)"), std::string::npos) << log;
    EXPECT_TRUE(mirror::paused(DOC));
    // The next request waits out the pause (on the test clock) and clears it.
    serve("{\"v\":2}", "\"e2\"");
    EXPECT_EQ(cached(), "{\"v\":2}");
    EXPECT_FALSE(mirror::paused(DOC));
    EXPECT_FALSE(net.clock.sleeps().empty());
}

TEST_F(Cached, AnUnwritableCopyIsLoggedAndTheBodyStillComes) {
    std::filesystem::create_directories(copy);  // a folder where the file should go
    serve("body", "\"e\"");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(cached(), "body");
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("http: the copy of https://own.test/hub/pages/morvek/feed.json is not kept: "),
              std::string::npos)
        << log;
}

TEST(FetchPhone, ThePhonesSemantics) {
    morvek_test::UseIdentity identity{morvek_test::net::test_identity()};
    morvek_test::net::FakeClock clock;
    morvek_test::UseHooks hooks{clock.hooks()};
    auto phone = std::make_shared<PhoneLike>();
    morvek_test::net::UseTransport use(phone);
    phone->page("https://other.test/a", {"body", std::nullopt});
    phone->page("https://other.test/empty", {"", std::nullopt});
    struct Case {
        std::string address;
        std::string want;
    } cases[] = {
        {"https://other.test/a", "body"},
        {"https://other.test/empty", "an empty answer"},
        {"https://other.test/none", "no answer"},
        {"http://other.test/a", "not an https address: http://other.test/a"},
        {"HTTPS://other.test/a", "not an https address: HTTPS://other.test/a"},
        {std::string("https://other.test/\0", 20), "not a URL: https://other.test/\\x00"},
    };
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        auto r = update::fetch(c.address, 20);
        EXPECT_EQ(r ? *r : r.error(), c.want) << c.address;
    }
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("http: other.test: no answer (retry-after none)"), std::string::npos) << log;
    EXPECT_EQ(phone->requests(), 3);  // the refused addresses never reached it
    // No validators ever come back, so no copy is written or changed.
    morvek_test::TempDir dir;
    auto copy = dir / "copy.json";
    std::string foreign = R"({"url":"https://other.test/b","etag":"\"x\"","body":"old"})";
    write_file(copy, foreign);
    auto r = update::fetch_cached("https://other.test/a", 20, copy, any_body);
    EXPECT_EQ(r ? *r : r.error(), "body");
    EXPECT_EQ(read_file(copy), foreign);
}

}  // namespace
