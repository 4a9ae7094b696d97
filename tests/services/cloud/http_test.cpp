// The service transport against the loopback server.
#include "services/cloud/http.hpp"

#include <gtest/gtest.h>

#include "support/services/net/loopback.hpp"

namespace {

using morvek_test::net::Loopback;
using morvek_test::net::Route;

std::string sent(cloud::http::Net& net, const char* method, const std::string& address) {
    cloud::http::Request req;
    req.method = method;
    req.address = address;
    req.credential = "0123456789abcdef0123456789abcdef";
    req.body = "{}";
    auto r = net.send(req);
    return r ? std::to_string(r->status) + ":" + r->body : r.error();
}

}  // namespace

TEST(CloudHttp, EveryStatusIsAReplyAndRedirectsAreNotFollowed) {
    Loopback net;
    cloud::http::Curl curl(net.server.config());
    Route moved = Route::text("", 302);
    moved.redirect = Loopback::url("own.test", "/ok");
    net.server.route("/ok", Route::text("fine"));
    net.server.route("/gone", Route::text("no", 404));
    net.server.route("/down", Route::text("busy", 503));
    net.server.route("/moved", moved);
    EXPECT_EQ(sent(curl, "GET", Loopback::url("own.test", "/ok")), "200:fine");
    EXPECT_EQ(sent(curl, "GET", Loopback::url("own.test", "/gone")), "404:no");
    EXPECT_EQ(sent(curl, "GET", Loopback::url("own.test", "/down")), "503:busy");
    EXPECT_EQ(sent(curl, "GET", Loopback::url("own.test", "/moved")).substr(0, 4), "302:");
    EXPECT_EQ(net.server.count("/ok"), 1);
    EXPECT_EQ(sent(curl, "GET", "http://own.test/ok"), "not an https address: http://own.test/ok");
}

TEST(CloudHttp, RepliesAreCapped) {
    Loopback net;
    cloud::http::Curl curl(net.server.config());
    Route at, over;
    at.generated = cloud::http::REPLY_CAP;
    over.generated = cloud::http::REPLY_CAP + 1;
    net.server.route("/at", at);
    net.server.route("/over", over);
    cloud::http::Request req{"GET", "", {}, "", {}};
    const std::string a = Loopback::url("own.test", "/at"), o = Loopback::url("own.test", "/over");
    req.address = a;
    auto fits = curl.send(req);
    ASSERT_TRUE(fits) << fits.error();
    EXPECT_EQ(fits->body.size(), cloud::http::REPLY_CAP);
    req.address = o;
    auto big = curl.send(req);
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error(), "the answer is over 9437184 bytes");
}

TEST(CloudHttp, BuildHeaders) {
    auto h = cloud::http::build_headers();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0], (std::pair<std::string, std::string>{"x-morvek-version", "1.7.1"}));
    EXPECT_EQ(h[1].first, "x-morvek-commit");
    EXPECT_EQ(h[1].second.size(), 7u);
    EXPECT_EQ(h[1].second.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(cloud::http::commit7("abc1234ef"), "abc1234");
    EXPECT_EQ(cloud::http::commit7("unknown"), "0000000");
    EXPECT_EQ(cloud::http::commit7("ABC1234"), "0000000");
    auto offline = cloud::http::Offline().send({"GET", "https://a.test", {}, "", {}});
    EXPECT_EQ(offline.error(), "no cloud transport on iOS yet");
}
