// The cloud worker and its front: retries with a scripted clock and random
// source, the pause, each job's effects on the shared state, and finish.
#include "services/cloud/worker.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "core/budget/budget.hpp"
#include "services/cloud/account.hpp"
#include "services/cloud/cloud.hpp"
#include "services/cloud/pack.hpp"
#include "core/diag/jobs.hpp"
#include "core/digest/sha256.hpp"
#include "support/child.hpp"
#include "support/services/cloud/blank_local.hpp"
#include "support/services/cloud/scripted_net.hpp"
#include "support/temp_dir.hpp"
#include "services/wire/frame.hpp"

namespace {

namespace fs = std::filesystem;
using cloud::Job;
using cloud::Status;
using morvek_test::cloud::BlankLocal;
using morvek_test::cloud::ScriptedNet;
using std::chrono::seconds;

using morvek_test::cloud::BASE;
using morvek_test::cloud::KEY;

struct Clock {
    // Read by the worker's thread too.
    std::atomic<cloud::Mono> t{std::chrono::steady_clock::now()};
    std::atomic<int> sleeps{0};
    std::int64_t unix = 1700000000;
    // None: the random source fails.
    std::optional<std::uint64_t> random;
};

cloud::Env scripted(const std::shared_ptr<Clock>& c) {
    cloud::Env e;
    e.now = [c] { return c->t.load(); };
    e.unix_now = [c] { return c->unix; };
    e.sleep = [c](std::chrono::milliseconds ms) {
        c->t.store(c->t.load() + ms);
        ++c->sleeps;
    };
    e.random64 = [c]() -> base::Result<std::uint64_t, std::string> {
        if (!c->random) return base::err(std::string("no entropy"));
        return *c->random;
    };
    return e;
}

struct Rig {
    morvek_test::TempDir tmp{"cloud-worker"};
    std::shared_ptr<Clock> clock = std::make_shared<Clock>();
    std::shared_ptr<ScriptedNet> net = std::make_shared<ScriptedNet>();
    std::shared_ptr<cloud::Common> common = std::make_shared<cloud::Common>();
    std::optional<cloud::Worker> worker;

    explicit Rig(std::optional<std::string> key = KEY) {
        common->shared.has_account = key.has_value();
        worker.emplace(scripted(clock), common, std::make_unique<BlankLocal>(), net, BASE, tmp / "cloud", key);
    }
    // The scheduled retry's delay in seconds and its job's tag.
    std::pair<long, std::size_t> retry() const {
        const auto& r = worker->retry();
        if (!r) return {-1, 99};
        return {std::chrono::duration_cast<seconds>(r->due - clock->t.load()).count(), r->job.tag()};
    }
    void run(Job job) {
        common->pending += 1;
        worker->perform(job, true);
    }
};

// Waits (for real) until the front has no job left.
void settle(const cloud::Cloud& c) {
    for (int i = 0; i < 1000 && c.pending() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(c.pending(), 0u);
}

// Another device's save as the service frames it: packed, with its header.
std::string frame_of(const std::string& save) {
    const std::string body = cloud::pack::pack(save).value();
    wire::cloud::SaveMeta m;
    m.game = "qm";
    m.map = "m01";
    m.device = "pc";
    m.morvek = "1.7.1";
    m.size = body.size();
    m.sha256 = digest::sha256(body);
    return wire::frame::encode(m, body).value();
}

}  // namespace

TEST(CloudWorker, RetryDelaysDoubleAndJitter) {
    struct Row {
        const char* what;
        std::optional<std::uint64_t> random;
        std::vector<cloud::http::Reply> replies;
        std::vector<long> delays;
    };
    const Row rows[] = {
        {"source failing: exactly 60, 120, 240",
         std::nullopt,
         {{503, "", {}}, {503, "", {}}, {503, "", {}}},
         {60, 120, 240}},
        {"busy 300 s beats the jitter", 0, {{429, "", 300}}, {300}},
        {"busy 10 s, low jitter", 0, {{429, "", 10}}, {48}},
        {"busy 10 s, high jitter", 40, {{429, "", 10}}, {72}},
        {"a year of retry-after is a week", 0, {{503, "", 365 * 86400}}, {7 * 86400}},
    };
    for (const auto& row : rows) {
        Rig rig;
        rig.clock->random = row.random;
        for (std::size_t i = 0; i < row.replies.size(); ++i) {
            rig.net->then(row.replies[i]);
            rig.run(Job::Sync{});
            EXPECT_EQ(rig.retry(), std::make_pair(row.delays[i], std::size_t{4})) << row.what << " #" << i;
        }
        EXPECT_EQ(rig.common->shared.status, Status::Offline) << row.what;
        EXPECT_EQ(rig.common->pending, 0u) << row.what;
    }
}

TEST(CloudWorker, BackoffStopsAtSixHours) {
    for (const auto& [random, want] : {std::pair<std::uint64_t, long>{0, 17280}, {40, 25920}, {20, 21600}}) {
        Rig rig;
        rig.clock->random = random;
        rig.net->otherwise = [](const auto&) -> ScriptedNet::Answer { return base::err(std::string("down")); };
        for (int i = 0; i < 12; ++i) rig.run(Job::Refresh{});
        EXPECT_EQ(rig.worker->backoff(), cloud::BACKOFF_CAP);
        EXPECT_EQ(rig.retry().first, want);
        // A success starts the delays afresh; the retry stays scheduled.
        rig.net->otherwise = [](const auto&) -> ScriptedNet::Answer {
            return cloud::http::Reply{200, R"({"saves":[],"quota_bytes":0,"used_bytes":0})", {}};
        };
        rig.run(Job::Refresh{});
        EXPECT_EQ(rig.worker->backoff(), 0u);
        EXPECT_TRUE(rig.worker->retry());
    }
}

TEST(CloudWorker, APushFailureReplacesASyncRetryAndOthersAreNotRetried) {
    Rig rig;
    rig.net->otherwise = [](const auto&) -> ScriptedNet::Answer { return base::err(std::string("down")); };
    rig.run(Job::Sync{});
    EXPECT_EQ(rig.retry().second, 4u);
    rig.run(Job::Push{});
    EXPECT_EQ(rig.retry().second, 6u);
    EXPECT_EQ(rig.retry().first, 120);
    rig.run(Job::Link{});
    rig.run(Job::Download{"k1"});
    EXPECT_EQ(rig.retry().second, 6u) << "Link and Download are never retried";
    EXPECT_EQ(rig.common->shared.download_failed, "k1");
}

TEST(CloudWorker, ASyncWhosePullFailsDoesNotPushAndAFailurePauses) {
    Rig rig;
    rig.net->then(409, R"({"error":"stale\nline"})");
    ::testing::internal::CaptureStderr();
    rig.run(Job::Sync{});
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rig.net->sent().size(), 1u);
    const auto& s = rig.common->shared;
    EXPECT_EQ(s.status, Status::Failed);
    EXPECT_TRUE(s.paused);
    EXPECT_EQ(s.error->text(), "conflict: stale\nline");
    EXPECT_FALSE(s.last_sync);
    // The server's text stays on the line, escaped.
    EXPECT_NE(log.find("cloud: Sync failed: \"conflict: stale\\nline\"\n"), std::string::npos) << log;
    EXPECT_FALSE(rig.worker->retry());
}

TEST(CloudWorker, EachJobsEffectsOnTheSharedState) {
    Rig rig;
    auto& s = rig.common->shared;
    // A sync stores its report and its time.
    rig.net->otherwise = ScriptedNet::empty_account(77);
    rig.run(Job::Sync{});
    // The pull reads, then the push lists again and sends marks and settings.
    EXPECT_EQ(rig.net->paths(BASE),
              (std::vector<std::string>{"GET /v1/saves", "GET /v1/marks", "GET /v1/settings", "GET /v1/hub",
                                        "GET /v1/saves", "PUT /v1/marks", "PUT /v1/settings"}));
    EXPECT_EQ(s.last_sync, 1700000000u);
    EXPECT_EQ(s.used_bytes, 77u);
    EXPECT_EQ(s.status, Status::Ready);
    rig.clock->unix = -5;
    rig.run(Job::Pull{});
    EXPECT_EQ(s.last_sync, 0u) << "a clock before 1970 reads 0";

    // A link code, kept through a later failed Link.
    rig.net->then(200, R"({"code":"R8TP-6JWC","expires_at":1700000600})");
    rig.run(Job::Link{});
    ASSERT_TRUE(s.link);
    EXPECT_EQ(s.link->code, "R8TP-6JWC");
    rig.net->then(500, "");
    rig.run(Job::Link{});
    EXPECT_EQ(s.link->code, "R8TP-6JWC");
    EXPECT_EQ(s.status, Status::Offline);

    // A download that lands but whose refresh fails.
    rig.net->then(200, frame_of("packed"));
    rig.net->then(503, "");
    const auto refreshes = s.refreshes;
    rig.run(Job::Download{"k1"});
    EXPECT_EQ(s.downloaded, std::make_pair(std::string("k1"), std::string("/saves/manual/cloud-1.mvsave")));
    EXPECT_EQ(s.download_failed, "k1");
    EXPECT_EQ(s.refreshes, refreshes);
    rig.net->then(200, frame_of("packed"));
    rig.run(Job::Download{"k2"});
    EXPECT_FALSE(s.download_failed);
    EXPECT_EQ(s.refreshes, refreshes + 1);
    EXPECT_FALSE(s.downloading);

    // Deleting the account keeps the lists it does not own.
    s.states["/saves/a.mvsave"] = cloud::select::SaveState::InCloud;
    s.too_new.push_back({});
    s.errors = {"e"};
    ASSERT_TRUE(cloud::account::store_key(rig.tmp / "cloud", KEY));
    rig.net->then(200, R"({"ok":true})");
    rig.run(Job::DeleteAccount{});
    EXPECT_FALSE(s.has_account);
    EXPECT_EQ(s.status, Status::NoAccount);
    EXPECT_TRUE(s.states.empty());
    EXPECT_TRUE(s.too_new.empty());
    EXPECT_EQ(s.errors, std::vector<std::string>{"e"});
    EXPECT_EQ(s.used_bytes, 77u);
    EXPECT_FALSE(cloud::account::load_key(rig.tmp / "cloud"));
    // Without a key: Link is unauthorised, a sync does nothing.
    const auto sent = rig.net->sent().size();
    rig.run(Job::Push{});
    EXPECT_EQ(s.status, Status::NoAccount);
    rig.run(Job::Link{});
    EXPECT_EQ(s.error->text(), "unauthorized");
    EXPECT_EQ(rig.net->sent().size(), sent);
}

TEST(CloudWorker, ARetriedCreationSendsTheSameKeyAndKeepsIt) {
    Rig rig(std::nullopt);
    rig.net->then(503, "");
    rig.run(Job::CreateAccount{});
    const std::string pending = cloud::account::pending_key(rig.tmp / "cloud").value();
    rig.net->then(200, R"({"key":")" + pending + "\"}");
    rig.run(Job::CreateAccount{});
    const auto sent = rig.net->sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, sent[1].body);
    EXPECT_NE(sent[0].body.find(pending), std::string::npos);
    EXPECT_EQ(cloud::account::load_key(rig.tmp / "cloud"), pending);
    EXPECT_FALSE(fs::exists(rig.tmp / "cloud" / "pending.key"));
    EXPECT_EQ(rig.common->shared.status, Status::Ready);
    rig.run(Job::CreateAccount{});
    EXPECT_EQ(rig.net->sent().size(), 2u) << "with a key, creating asks nothing";

    // A redeemed key replaces it; the old one is kept beside it.
    rig.net->then(200, R"({"key":")" + std::string(32, 'e') + "\"}");
    rig.run(Job::Redeem{"R8TP-6JWC"});
    EXPECT_EQ(rig.worker->key(), std::string(32, 'e'));
    EXPECT_EQ(morvek_test::read_file(rig.tmp / "cloud" / "account.key.previous"), pending);
}

TEST(CloudFront, ThePauseDropsBackgroundSyncsUntilThePlayerAsks) {
    morvek_test::TempDir tmp("cloud-front");
    ASSERT_TRUE(cloud::account::store_key(tmp / "cloud", KEY));
    auto net = std::make_shared<ScriptedNet>();
    net->otherwise = ScriptedNet::empty_account();
    net->then(409, R"({"error":"stale"})");
    auto front = cloud::Cloud::start(std::make_unique<BlankLocal>(), net, BASE, tmp / "cloud");
    EXPECT_EQ(front.snapshot().status, Status::Ready);
    front.request(Job::Sync{});
    settle(front);
    EXPECT_TRUE(front.snapshot().paused);
    ::testing::internal::CaptureStderr();
    front.request(Job::Refresh{});
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("cloud: Refresh skipped: paused after a failed sync"), std::string::npos) << log;
    EXPECT_EQ(front.pending(), 0u);
    front.request(Job::Download{"k"});
    settle(front);
    EXPECT_EQ(net->sent().size(), 2u) << "a download still goes while paused";
    front.request_by_player(Job::Sync{});
    settle(front);
    EXPECT_FALSE(front.snapshot().paused);
    EXPECT_EQ(net->sent().size(), 9u) << "a sync's four reads and three writes";
    EXPECT_EQ(front.mark_of("/nowhere"), std::make_pair(std::uint8_t{3}, Status::Ready));
    EXPECT_TRUE(front.finish(seconds(4)));
}

// Under counted budgets (the interface's fixed clock) a retry is due by the
// interface's time, whatever the worker's own clock reads: the frame that
// finds it due sends it, so a scripted run retries at the same frame on any
// machine.
TEST(CloudFront, UnderCountedBudgetsTheFrameThatFindsARetryDueSendsIt) {
    static std::atomic<double> interface_seconds{1000};
    const budget::Source before = budget::follow({[] { return true; }, [] { return interface_seconds.load(); }});
    morvek_test::TempDir tmp("cloud-retry");
    ASSERT_TRUE(cloud::account::store_key(tmp / "cloud", KEY));
    auto net = std::make_shared<ScriptedNet>();
    net->otherwise = ScriptedNet::empty_account();
    net->then(503, "");
    // The worker's clock stands still and its random source fails: the retry
    // is exactly 60 seconds after the failure.
    auto clock = std::make_shared<Clock>();
    auto front = cloud::Cloud::start(std::make_unique<BlankLocal>(), net, BASE, tmp / "cloud", scripted(clock));
    front.request(Job::Sync{});
    settle(front);
    EXPECT_EQ(front.snapshot().status, Status::Offline);
    const size_t failed = net->sent().size();
    interface_seconds = 1059;
    EXPECT_FALSE(front.send_due_retry()) << "59 seconds later: not yet";
    EXPECT_EQ(front.pending(), 0u);
    interface_seconds = 1060;
    EXPECT_TRUE(front.send_due_retry()) << "60 seconds later: the retry";
    EXPECT_FALSE(front.send_due_retry()) << "sent once";
    settle(front);
    EXPECT_GT(net->sent().size(), failed);
    EXPECT_EQ(front.snapshot().status, Status::Ready);
    EXPECT_TRUE(front.finish(seconds(4)));
    budget::follow(before);
}

TEST(CloudFront, AQueuedJobIsBusyTillItsOutcomeIsSharedAndFinishGivesUpOnAStuckOne) {
    morvek_test::TempDir tmp("cloud-finish");
    ASSERT_TRUE(cloud::account::store_key(tmp / "cloud", KEY));
    auto net = std::make_shared<ScriptedNet>();
    std::mutex m;
    std::condition_variable cv;
    bool released = false;
    net->otherwise = [&](const auto&) -> ScriptedNet::Answer {
        std::unique_lock g(m);
        cv.wait(g, [&] { return released; });
        return cloud::http::Reply{200, R"({"code":"R8TP-6JWC","expires_at":1})", {}};
    };
    auto clock = std::make_shared<Clock>();
    auto front = cloud::Cloud::start(std::make_unique<BlankLocal>(), net, BASE, tmp / "cloud", scripted(clock));
    EXPECT_TRUE(front.finish(seconds(4)));
    EXPECT_EQ(clock->sleeps.load(), 0) << "nothing pending: no sleep";
    const auto began = clock->t.load();
    const auto busy = [] {
        const std::vector<std::string> names = diag::jobs().busy;
        return std::find(names.begin(), names.end(), "morvek-cloud") != names.end();
    };
    EXPECT_FALSE(busy()) << "the waiting worker is no busy job";
    front.request(Job::Link{});
    EXPECT_TRUE(busy()) << "a queued job is one until its outcome is shared";
    EXPECT_FALSE(front.finish(seconds(4)));
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(clock->t.load() - began).count(), 4000);
    {
        std::lock_guard g(m);
        released = true;
    }
    cv.notify_all();
    settle(front);
    EXPECT_FALSE(busy());
    EXPECT_TRUE(front.snapshot().link) << "shared before the job was done";
}
