#include "studio/build.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "package_fixture.hpp"
#include "studio/worker.hpp"
#include "studio/workspace.hpp"

namespace {

using studio::worker::Done;

TEST(StudioBuild, BrokenOverlayIsStaleAndHasNoSpans) {
    studio_test::Package pkg;
    auto ws = studio::Workspace::open(pkg.path()).value();
    const std::size_t i = ws.open_doc("maps/main/map.toml").value();
    ws.docs[i].text = "title = \"x\"\n\nbroken =\n";
    auto fast = studio::build::run_fast(ws.job(std::string("main"), "en", nullptr));
    ASSERT_TRUE(fast) << fast.error();
    ASSERT_EQ(fast.value().stale.size(), 1u);
    EXPECT_EQ(fast.value().stale[0].line, 3u);
    EXPECT_EQ(fast.value().stale[0].path, "maps/main/map.toml");
    ASSERT_TRUE(fast.value().spans);
    EXPECT_TRUE(fast.value().spans->spans.empty());
    EXPECT_FALSE(fast.value().spans->text);
    EXPECT_FALSE(fast.value().compiled);
    ASSERT_TRUE(fast.value().package);
    EXPECT_EQ(fast.value().package->files.files.at("maps/main/map.toml"), "title = \"x\"\n\nbroken =\n");
}

TEST(StudioBuild, RefusedOverlayFailsTheStage) {
    studio_test::Package pkg;
    studio::build::Job job;
    job.root = pkg.path();
    job.overlays.emplace_back("../escape.toml", "a = 1\n");
    EXPECT_FALSE(studio::build::run_fast(std::move(job)));
}

TEST(StudioBuild, StaleFileKeepsTheLastGoodBuild) {
    studio_test::Package pkg;
    auto ws = studio::Workspace::open(pkg.path()).value();
    const std::size_t i = ws.open_doc("maps/main/map.toml").value();
    const std::string good = ws.docs[i].text;
    ws.docs[i].text = "broken =\n";
    // The first build is installed even though it is stale.
    ASSERT_TRUE(ws.install_fast(studio::build::run_fast(ws.job(std::string("main"), "en", nullptr)).value()));
    ASSERT_TRUE(ws.last_good);
    ws.docs[i].text = good;
    const auto rows = ws.object_rows("maps/main/map.toml").value();
    auto mended = ws.install_fast(studio::build::run_fast(ws.job(std::string("main"), "en", nullptr)).value());
    ASSERT_TRUE(mended);
    EXPECT_TRUE(ws.stale.empty());
    EXPECT_EQ(ws.object_rows("maps/main/map.toml").value(), rows);  // seeded spans keep their rows
    const auto kept = ws.last_good;
    ws.install_slow({pack::diag::Diagnostic{pack::diag::Severity::Warning, "T001", "texts/en.toml", 1, {}, "other", {}},
                     pack::diag::Diagnostic{pack::diag::Severity::Warning, "T002", "maps/main/map.toml", 1, {}, "mine", {}}});
    ws.docs[i].text = "broken =\n";
    EXPECT_FALSE(ws.install_fast(studio::build::run_fast(ws.job(std::string("main"), "en", nullptr)).value()));
    EXPECT_EQ(ws.last_good, kept);
    ASSERT_EQ(ws.diagnostics.size(), 2u);
    EXPECT_EQ(ws.diagnostics[0].code, "P001");
    EXPECT_EQ(ws.diagnostics[1].message, "other");
}

// Stages that wait where the test tells them to, counting what they built.
struct Stub final : studio::worker::Stages {
    std::atomic<int>* hold;  // the stage number to wait in, 0 for none
    std::atomic<bool>* release;
    std::atomic<bool>* ended;
    std::atomic<int>* fasts;
    ~Stub() override { *ended = true; }
    void wait(int stage) {
        if (hold->load() != stage) return;
        hold->store(-stage);  // tells the test the stage is reached
        while (!release->load()) std::this_thread::yield();
        release->store(false);
    }
    base::Result<studio::build::Fast, std::string> fast(studio::build::Job job) override {
        ++*fasts;
        wait(1);
        studio::build::Fast f;
        f.map = job.map;
        f.package = std::make_shared<pack::load::Package>();
        return f;
    }
    pack::diag::Report check(const pack::load::Package&) override {
        wait(2);
        return {};
    }
    std::optional<std::vector<pack::reach::Site>> unreached(const pack::load::Package&, const std::string&) override {
        wait(3);
        return std::vector<pack::reach::Site>{};
    }
};

struct Harness {
    std::atomic<int> hold{0};
    std::atomic<bool> release{false}, ended{false};
    std::atomic<int> fasts{0};
    studio::worker::Worker start() {
        auto stub = std::make_unique<Stub>();
        stub->hold = &hold, stub->release = &release, stub->ended = &ended, stub->fasts = &fasts;
        return studio::worker::Worker::start_with(std::move(stub));
    }
    void reached(int stage) {
        while (hold.load() != -stage) std::this_thread::yield();
    }
};

studio::build::Job job_for(std::string map) {
    studio::build::Job j;
    j.map = std::move(map);
    return j;
}

std::vector<std::pair<char, std::uint64_t>> drain(studio::worker::Worker& w, std::size_t count) {
    std::vector<std::pair<char, std::uint64_t>> seen;
    while (seen.size() < count) {
        auto d = w.recv_timeout(std::chrono::seconds(10));
        if (!d) break;
        if (auto* f = std::get_if<Done::Fast>(&d->what)) seen.emplace_back('f', f->generation);
        else seen.emplace_back('s', std::get<Done::Slow>(d->what).generation);
    }
    return seen;
}

TEST(StudioWorker, QueuedRequestsBuildOnlyTheNewest) {
    Harness h;
    h.hold = 1;
    auto w = h.start();
    w.send(1, job_for("m"));
    h.reached(1);
    for (std::uint64_t g = 2; g <= 6; ++g) w.send(g, job_for("m"));
    h.release = true;
    using Seen = std::vector<std::pair<char, std::uint64_t>>;
    EXPECT_EQ(drain(w, 3), (Seen{{'f', 1}, {'f', 6}, {'s', 6}}));
    EXPECT_EQ(h.fasts.load(), 2);
}

TEST(StudioWorker, ANewerRequestCutsTheSlowHalfShort) {
    using Seen = std::vector<std::pair<char, std::uint64_t>>;
    const std::pair<int, Seen> cases[] = {
        {1, Seen{{'f', 1}, {'f', 2}, {'s', 2}}},
        {2, Seen{{'f', 1}, {'f', 2}, {'s', 2}}},
        {3, Seen{{'f', 1}, {'s', 1}, {'f', 2}, {'s', 2}}},
    };
    for (const auto& [stage, want] : cases) {
        Harness h;
        h.hold = stage;
        auto w = h.start();
        w.send(1, job_for("m"));
        h.reached(stage);
        w.send(2, job_for("m"));
        h.release = true;
        EXPECT_EQ(drain(w, want.size()), want) << "stage " << stage;
    }
}

TEST(StudioWorker, DroppingTheHandleEndsTheThread) {
    Harness h;
    {
        auto w = h.start();
        w.send(1, job_for("m"));
        ASSERT_EQ(drain(w, 2).size(), 2u);
    }
    for (int i = 0; i < 10000 && !h.ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(h.ended);
}

}  // namespace
