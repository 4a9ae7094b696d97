// The curl transport against the loopback server: what it takes, what it
// refuses, and the texts it refuses with.
#include "services/update/net/curl.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/services/net/loopback.hpp"
#include "services/update/phone/get.hpp"

namespace {

using namespace std::chrono_literals;
using morvek_test::net::Loopback;
using morvek_test::net::pki;
using morvek_test::net::Route;

std::string get_text(std::string_view address, std::uint64_t cap = update::net::BODY_CAP) {
    auto r = update::phone::get(address, 10, cap);
    return r ? "body:" + *r : r.error();
}

TEST(NetPki, LeavesVerifyAgainstTheAuthorityAsMade) {
    const auto& p = pki();
    auto verify = [&](const std::filesystem::path& cert) {
        std::string cmd = "openssl verify -CAfile " + p.ca.string() + " " + cert.string() + " >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    };
    EXPECT_TRUE(verify(p.good.cert));
    EXPECT_TRUE(verify(p.wrong_name.cert));
    EXPECT_FALSE(verify(p.expired.cert));
    EXPECT_FALSE(verify(p.untrusted.cert));
}

TEST(NetCurl, RepliesBecomeBodiesOrFailureTexts) {
    Loopback net;
    auto with = [](int status, std::vector<std::pair<std::string, std::string>> headers, std::string body = "x") {
        Route r = Route::text(std::move(body), status);
        r.headers = std::move(headers);
        return r;
    };
    struct Case {
        const char* path;
        Route route;
        std::string want;
    } cases[] = {
        {"/ok", Route::text("hello"), "body:hello"},
        {"/created", with(201, {}, "made"), "body:made"},
        {"/html", Route::text("\n  <html>not found</html>"), "body:\n  <html>not found</html>"},
        {"/empty", Route::text(""), "an empty answer"},
        {"/missing", with(404, {}, "<html>gone</html>"), "HTTP 404"},
        {"/broken", with(500, {}), "HTTP 500"},
        {"/unmodified", with(304, {}, ""), "HTTP 304"},
        {"/busy", with(429, {{"Retry-After", "12"}}), "HTTP 429 retry-after 12"},
        {"/down", with(503, {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}), "HTTP 503 retry-after 0"},
        {"/negative", with(503, {{"Retry-After", "-5"}}), "HTTP 503"},
        {"/huge", with(429, {{"Retry-After", "99999999999999999999"}}), "HTTP 429"},
        {"/secret", with(403, {{"Set-Cookie", "session=SECRET"}}, "SECRET"), "HTTP 403"},
    };
    for (const auto& c : cases) net.server.route(c.path, c.route);
    for (const auto& c : cases) EXPECT_EQ(get_text(Loopback::url("own.test", c.path)), c.want) << c.path;
}

TEST(NetCurl, RetryAfterDateInTheFutureCountsFromNow) {
    Loopback net;
    char date[64];
    std::time_t later = std::time(nullptr) + 120;
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&later));
    Route r = Route::text("x", 503);
    r.headers = {{"Retry-After", date}};
    net.server.route("/later", r);
    auto reply = mirror::http_reply(get_text(Loopback::url("own.test", "/later")));
    ASSERT_TRUE(reply && reply->second);
    EXPECT_NEAR(static_cast<double>(*reply->second), 120, 3);
}

TEST(NetCurl, BodiesStopAtTheirCap) {
    Loopback net;
    Route endless;
    endless.endless = true;
    net.server.route("/endless", endless);
    net.server.route("/big", Route::text(std::string(5000, 'a')));
    EXPECT_EQ(get_text(Loopback::url("own.test", "/endless"), 100000), "the answer is over 100000 bytes");
    EXPECT_EQ(get_text(Loopback::url("own.test", "/big"), 4999), "the answer is over 4999 bytes");
    EXPECT_EQ(get_text(Loopback::url("own.test", "/big"), 5000), "body:" + std::string(5000, 'a'));
}

TEST(NetCurl, RedirectsStayOnHttpsAndEndAfterFive) {
    Loopback net;
    net.server.route("/final", Route::text("arrived"));
    Route to_other;
    to_other.redirect = "https://assets.test/final";
    net.server.route("/moved", to_other);
    Route to_plain;
    to_plain.redirect = "http://assets.test/final";
    net.server.route("/plain", to_plain);
    for (int i = 0; i < 6; ++i) {
        Route hop;
        hop.redirect = "https://own.test/hop" + std::to_string(i + 1);
        net.server.route("/hop" + std::to_string(i), hop);
    }
    net.server.route("/hop6", Route::text("too far"));
    EXPECT_EQ(get_text(Loopback::url("site.test", "/moved")), "body:arrived");
    EXPECT_EQ(net.server.count("/final"), 1);
    std::string plain = get_text(Loopback::url("site.test", "/plain"));
    EXPECT_NE(plain.find("not supported"), std::string::npos) << plain;
    EXPECT_EQ(net.server.count("/final"), 1);
    std::string far = get_text(Loopback::url("own.test", "/hop0"));
    EXPECT_NE(far.find("redirects"), std::string::npos) << far;
    EXPECT_EQ(net.server.count("/hop6"), 0);
    EXPECT_EQ(get_text(Loopback::url("own.test", "/hop1")), "body:too far");  // five hops are fine
}

TEST(NetCurl, BadCertificatesAndOldTlsFail) {
    struct Case {
        const char* name;
        const morvek_test::net::Leaf* leaf;
        morvek_test::net::Tls tls;
    } cases[] = {
        {"untrusted", &pki().untrusted, morvek_test::net::Tls::Modern},
        {"expired", &pki().expired, morvek_test::net::Tls::Modern},
        {"wrong name", &pki().wrong_name, morvek_test::net::Tls::Modern},
        {"TLS 1.0", &pki().good, morvek_test::net::Tls::OnlyTls10},
    };
    for (const auto& c : cases) {
        Loopback net(*c.leaf, c.tls);
        net.server.route("/x", Route::text("secret"));
        std::string got = get_text(Loopback::url("own.test", "/x"));
        EXPECT_EQ(got.find("body:"), std::string::npos) << c.name << ": " << got;
        EXPECT_EQ(net.server.count("/x"), 0) << c.name;
    }
}

TEST(NetCurl, RefusesEveryAddressOutsideLoopback) {
    Loopback net;
    update::net::Config c = net.server.config();
    c.connect_to.clear();
    c.resolve = {"own.test:443:192.0.2.1", "site.test:443:127.0.0.1"};
    update::net::Curl curl(c);
    auto r = curl.get(update::net::Get{"https://own.test/x", 5});
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("connect"), std::string::npos) << r.error();
}

TEST(NetCurl, MalformedRepliesFailClosed) {
    struct Case {
        const char* name;
        std::string reply;
        std::string want;  // a piece of the failure, or "body:" and the body
    } cases[] = {
        {"longer length", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nshort", "partial"},
        {"cut chunks",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n5\r\nhello\r\n40\r\nabc",
         "partial"},
        {"garbage status", "SPDY/9 banana\r\n\r\n", "failure"},
        {"shorter length", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabcdef", "body:abc"},
    };
    for (const auto& c : cases) {
        morvek_test::net::RawServer raw(c.reply);
        update::net::Curl curl(raw.config());
        auto r = curl.get(update::net::Get{"https://own.test/x", 5});
        std::string got = r ? "body:" + r->body : "failure " + r.error();
        EXPECT_NE(got.find(c.want), std::string::npos) << c.name << ": " << got;
    }
}

TEST(NetCurl, ASilentServerStalls) {
    Loopback net(pki().good, morvek_test::net::Tls::Modern, 400ms);
    Route r = Route::text(std::string(1000, 'a'));
    r.stall_after = 10;
    net.server.route("/stall", r);
    Route late = Route::text("late");
    late.delay = 100ms;
    net.server.route("/late", late);
    EXPECT_EQ(get_text(Loopback::url("own.test", "/stall")), "stalled");
    EXPECT_EQ(get_text(Loopback::url("own.test", "/late")), "body:late");
}

TEST(NetCurl, TheCallsTimeLimitEndsASlowTrickle) {
    Loopback net(pki().good, morvek_test::net::Tls::Modern, 5000ms);
    Route r = Route::text(std::string(65536 * 40, 'a'));
    r.pace = 100ms;  // four seconds in all
    net.server.route("/trickle", r);
    auto got = update::phone::get("https://own.test/trickle", 1, 1 << 24);
    ASSERT_FALSE(got);
    EXPECT_NE(got.error().find("Timeout"), std::string::npos) << got.error();
}

TEST(NetCurl, ValidatorsGoOutOnlyWhenSane) {
    Loopback net;
    Route r = Route::text("doc");
    r.etag = "\"v1\"";
    r.last_modified = "Tue, 15 Nov 1994 12:45:26 GMT";
    net.server.route("/doc", r);
    auto t = update::net::current();
    update::Validators good{"\"v1\"", std::nullopt};
    auto a = t->get(update::net::Get{"https://own.test/doc", 5, update::net::BODY_CAP, &good});
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->not_modified);
    update::Validators bad{"\"v1\"\r\nX-Evil: 1", std::nullopt};
    auto b = t->get(update::net::Get{"https://own.test/doc", 5, update::net::BODY_CAP, &bad});
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->not_modified);
    EXPECT_EQ(b->body, "doc");
    EXPECT_EQ(b->validators.etag, "\"v1\"");
    EXPECT_EQ(b->validators.last_modified, "Tue, 15 Nov 1994 12:45:26 GMT");
}

TEST(NetAddress, RefusedBeforeAnyRequest) {
    Loopback net;
    struct Case {
        std::string address;
        std::string want;
    } cases[] = {
        {"http://own.test/x", "not an https address: http://own.test/x"},
        {"HTTPS://own.test/x", "not an https address: HTTPS://own.test/x"},
        {"https:/", "not an https address: https:/"},
        {std::string("https://own.test/\0x", 19), "not a URL: https://own.test/\\x00x"},
        {"https://own.test/a\nb", "not a URL: https://own.test/a\\x0ab"},
        {"https://user:pw@own.test/a b", "not a URL: https://own.test/a b"},
    };
    for (const auto& c : cases) EXPECT_EQ(get_text(c.address), c.want) << c.address;
    EXPECT_NE(get_text("https://").find("URL"), std::string::npos);
}

}  // namespace
