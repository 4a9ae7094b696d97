#include "services/telemetry/worker.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "services/cloud/http.hpp"
#include "services/mirror/pauses.hpp"
#include "services/telemetry/support.hpp"
#include "services/telemetry/transport.hpp"
#include "services/wire/frame.hpp"
#include "support/services/cloud/use_net.hpp"
#include "support/services/net/loopback.hpp"

namespace {

using morvek_test::telemetry_rig::Rig;
using telemetry::Consent;
using telemetry::queue::Class;
using telemetry::transport::Answer;
namespace worker = telemetry::worker;

// Answers in the order given, and keeps what was posted.
struct Script : telemetry::transport::Transport {
    std::deque<base::Result<Answer, std::string>> answers;
    std::vector<std::pair<std::string, std::string>> posted;
    base::Result<Answer, std::string> post(std::string_view url, std::string_view body, std::uint32_t) override {
        posted.emplace_back(std::string(url), std::string(body));
        if (answers.empty()) return Answer{200, "{}", std::nullopt};
        auto a = std::move(answers.front());
        answers.pop_front();
        return a;
    }
};

const std::vector<std::string> BASES = {"https://api.site.test/api"};

void set_id(Rig& rig, const std::string& id) {
    auto s = rig.state();
    s.install_id = id;
    ASSERT_TRUE(telemetry::state::save(rig.dir.path(), s));
}

std::uint64_t queue_event(Rig& rig, std::optional<std::string> token = std::nullopt) {
    auto q = rig.hub->enqueue_bytes("/v1/events", Class::Consent, "{\"e\":1}", std::nullopt, std::move(token),
                                    std::nullopt, 0);
    EXPECT_TRUE(q);
    return q ? *q : 0;
}

TEST(TelemetrySender, RetryWaitsAreFixedPerInstallAndGrow) {
    Rig rig(Consent::Yes);
    set_id(rig, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(worker::retry_wait(*rig.hub, 0), 71u);
    EXPECT_EQ(worker::retry_wait(*rig.hub, 1), 95u);
    EXPECT_EQ(worker::retry_wait(*rig.hub, 8), 13301u);
    for (std::uint32_t t = 0; t < 12; ++t) {
        const std::uint64_t base = 60ull << std::min(t, 8u), w = worker::retry_wait(*rig.hub, t);
        EXPECT_GE(w, base * 3 / 4) << t;
        EXPECT_LE(w, base * 5 / 4) << t;
    }
}

TEST(TelemetrySender, AnswersDecideWhetherAnItemGoesStaysOrIsDropped) {
    Rig rig(Consent::Yes);
    set_id(rig, "0123456789abcdef0123456789abcdef");
    Script t;
    const std::uint64_t now = 1700000000;
    queue_event(rig);
    // A transport error: kept, tries 1, 71 s later.
    t.answers.push_back(base::err(std::string("offline")));
    EXPECT_EQ(worker::step(*rig.hub, t, {"https://first.test"}, now), worker::Outcome(worker::Wait{71}));
    EXPECT_EQ(rig.hub->queue().items().front().meta.tries, 1u);
    EXPECT_EQ(rig.hub->queue().items().front().meta.not_before, now + 71);
    EXPECT_EQ(worker::step(*rig.hub, t, BASES, now + 10), worker::Outcome(worker::Wait{61}));
    // 503 with a longer retry-after waits that long.
    t.answers.push_back(Answer{503, "", 900});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(worker::step(*rig.hub, t, {"https://throttled.test"}, now + 71), worker::Outcome(worker::Wait{900}));
    // 408 is retried, 404 drops the item; each says so.
    t.answers.push_back(Answer{408, "", std::nullopt});
    EXPECT_TRUE(std::holds_alternative<worker::Wait>(worker::step(*rig.hub, t, {"https://c.test"}, now + 971)));
    EXPECT_EQ(rig.paths().size(), 1u);
    t.answers.push_back(Answer{404, "", std::nullopt});
    EXPECT_EQ(worker::step(*rig.hub, t, {"https://b.test"}, now + 99999), worker::Outcome(worker::Progress{}));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(rig.paths().empty());
    EXPECT_NE(err.find("telemetry: https://c.test/v1/events: HTTP 408, retried later"), std::string::npos) << err;
    EXPECT_NE(err.find("telemetry: https://b.test/v1/events: HTTP 404 refused the item, dropped"), std::string::npos);
    EXPECT_EQ(t.posted.front().first, "https://first.test/v1/events");
    EXPECT_EQ(t.posted.front().second, "{\"e\":1}");
    EXPECT_EQ(worker::step(*rig.hub, t, {"https://e.test"}, now), worker::Outcome(worker::Idle{}));
    // Without an address a due item waits as it is.
    queue_event(rig);
    EXPECT_EQ(worker::step(*rig.hub, t, {}, now), worker::Outcome(worker::NoServer{}));
    EXPECT_EQ(rig.hub->queue().items().front().meta.tries, 0u);
}

// Over the program's own transport a retried answer's Retry-After (longer
// than the item's back-off of 71 s) holds the item back that long, and a
// busy (503) or throttling (429) host is paused; without one the back-off
// stands. (The hosts are mirror hosts: only those have pauses.)
TEST(TelemetrySender, ABusyServicesRetryAfterReschedulesTheItemAndPausesTheHost) {
    using morvek_test::net::Loopback;
    using morvek_test::net::Route;
    const struct {
        int status;
        const char* host;
        std::optional<const char*> retry_after;
        std::uint64_t wait;
        bool paused;
    } cases[] = {
        {503, "site.test", "900", 900, true},
        {429, "api.site.test", "900", 900, true},
        {503, "assets.test", std::nullopt, 71, true},
        {500, "objects.test", "900", 900, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        Rig rig(Consent::Yes);
        set_id(rig, "0123456789abcdef0123456789abcdef");
        Loopback net;
        morvek_test::cloud::UseNet use(std::make_shared<cloud::http::Curl>(net.server.config()));
        Route busy = Route::text("down for a while", c.status);
        if (c.retry_after) busy.headers = {{"Retry-After", *c.retry_after}};
        net.server.route("/api/v1/events", busy);
        const std::string base = Loopback::url(c.host, "/api");
        queue_event(rig);
        telemetry::transport::Live live;
        const std::uint64_t now = 1700000000;
        ::testing::internal::CaptureStderr();
        const worker::Outcome got = worker::step(*rig.hub, live, {base}, now);
        const std::string said = ::testing::internal::GetCapturedStderr();
        SCOPED_TRACE(said);
        EXPECT_EQ(got, worker::Outcome(worker::Wait{c.wait}));
        EXPECT_EQ(net.server.count("/api/v1/events"), 1);
        ASSERT_EQ(rig.hub->queue().items().size(), 1u);
        EXPECT_EQ(rig.hub->queue().items().front().meta.not_before, now + c.wait);
        EXPECT_EQ(rig.hub->queue().items().front().meta.tries, 1u);
        EXPECT_EQ(mirror::paused(base), c.paused);
    }
}

// An item posted over the program's own transport names its body's type
// once, with the identifying headers beside it.
TEST(TelemetrySender, APostCarriesOneContentType) {
    using morvek_test::net::Loopback;
    using morvek_test::net::Route;
    Rig rig(Consent::Yes);
    set_id(rig, "0123456789abcdef0123456789abcdef");
    Loopback net;
    morvek_test::cloud::UseNet use(std::make_shared<cloud::http::Curl>(net.server.config()));
    net.server.route("/api/v1/events", Route::text("{}"));
    queue_event(rig);
    telemetry::transport::Live live;
    EXPECT_EQ(worker::step(*rig.hub, live, {Loopback::url("own.test", "/api")}, 1700000000),
              worker::Outcome(worker::Progress{}));
    ASSERT_EQ(net.server.count("/api/v1/events"), 1);
    EXPECT_EQ(net.server.last_header("/api/v1/events", "Content-Type"),
              std::vector<std::string>{"application/octet-stream"});
    EXPECT_EQ(net.server.last_header("/api/v1/events", "x-morvek-version"), std::vector<std::string>{"1.7.1"});
}

TEST(TelemetrySender, ACrashSaveGoesAfterItsReportWithTheReportsId) {
    Rig rig(Consent::Yes);
    Script t;
    record::Object h;
    h["crash_id"] = record::Value("");
    h["len"] = record::Value(4u);
    ASSERT_TRUE(rig.hub->enqueue_bytes("/v1/crash/save", Class::Consent, "SAVE", record::Value(h), std::nullopt,
                                       std::string("T"), 0));
    EXPECT_EQ(worker::step(*rig.hub, t, BASES, 5), worker::Outcome(worker::Idle{})) << "held back until T has an id";
    queue_event(rig, "T");
    rig.hub->wake.store(false);
    t.answers.push_back(Answer{200, "{\"ok\":false,\"id\":\"c-17\"}", std::nullopt});
    EXPECT_EQ(worker::step(*rig.hub, t, BASES, 5), worker::Outcome(worker::Progress{}));
    EXPECT_EQ(rig.hub->crash_ids().at("T"), "c-17");
    EXPECT_TRUE(rig.hub->wake.load()) << "a remembered id wakes the sender";
    EXPECT_EQ(worker::step(*rig.hub, t, BASES, 5), worker::Outcome(worker::Progress{}));
    auto frame = wire::frame::split(t.posted.back().second);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->header, "{\"crash_id\":\"c-17\",\"len\":4}");
    EXPECT_EQ(frame->body, "SAVE");
    // Answers without a usable id remember nothing and still remove the item.
    for (const char* body : {"not json", "{\"id\":null}", "{\"id\":5}", "{\"id\":\"a\",\"id\":\"b\"}"}) {
        queue_event(rig, std::string("U"));
        t.answers.push_back(Answer{200, body, std::nullopt});
        EXPECT_EQ(worker::step(*rig.hub, t, BASES, 5), worker::Outcome(worker::Progress{})) << body;
        EXPECT_FALSE(rig.hub->crash_ids().contains("U")) << body;
    }
}

TEST(TelemetrySender, WithConsentNoOnlyTheDeleteRequestGoes) {
    Rig rig(Consent::Yes);
    queue_event(rig);
    rig.hub->set_consent(Consent::No, "1.7.1");
    ASSERT_TRUE(rig.hub->delete_my_data());
    Script t;
    EXPECT_EQ(worker::step(*rig.hub, t, BASES, 5), worker::Outcome(worker::Progress{}));
    EXPECT_EQ(t.posted.at(0).first, BASES[0] + "/v1/install/delete");
    EXPECT_EQ(worker::step(*rig.hub, t, BASES, 5), worker::Outcome(worker::Idle{}));
}

TEST(TelemetrySender, ANewItemEndsALongWaitWithinASecond) {
    Rig rig(Consent::Yes);
    EXPECT_EQ(worker::wait_for(worker::Idle{}), 300u);
    EXPECT_EQ(worker::wait_for(worker::Wait{0}), 1u);
    EXPECT_EQ(worker::wait_for(worker::Wait{9999}), 300u);
    EXPECT_EQ(worker::wait_for(worker::NoServer{}), 30u);
    rig.hub->wake.store(false);
    // An item comes in during the third second of a 300-second wait.
    int slept = 0;
    EXPECT_TRUE(worker::wait(*rig.hub, 300, [&] {
        if (++slept == 3) queue_event(rig);
    }));
    EXPECT_EQ(slept, 3) << "the wait ends at the next second's check";
    EXPECT_FALSE(worker::wait(*rig.hub, 5, [] {})) << "without an item the wait runs out";
}

}  // namespace
