#include "authoring/studio/build.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "package_fixture.hpp"
#include "authoring/studio/worker.hpp"
#include "core/diag/jobs.hpp"
#include "authoring/studio/workspace.hpp"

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

TEST(StudioBuild, JobCarriesOpenTextsAndPaintedPicturesOnly) {
    studio_test::Package pkg;
    studio_test::put(pkg.dir / "maps/b/map.toml", "title = \"B\"\n");
    studio_test::put(pkg.dir / "maps/b/terrain.png", studio_test::grass_png());
    auto ws = studio::Workspace::open(pkg.path()).value();
    ws.docs[ws.open_doc("texts/en.toml").value()].text = "a = \"unsaved\"\n";
    ASSERT_TRUE(ws.open_terrain("b"));
    ASSERT_EQ(ws.paint("main", {{0, 0}}, 1), std::nullopt);
    const auto job = ws.job(std::nullopt, "ru", nullptr);
    ASSERT_EQ(job.overlays.size(), 2u);
    EXPECT_EQ(job.overlays[0], (std::pair<std::string, std::string>{"texts/en.toml", "a = \"unsaved\"\n"}));
    EXPECT_EQ(job.overlays[1].first, "maps/main/terrain.png");
    EXPECT_EQ(job.lang, "ru");
    auto fast = studio::build::run_fast(job);
    ASSERT_TRUE(fast) << fast.error();
    EXPECT_FALSE(fast.value().spans);
    EXPECT_FALSE(fast.value().compiled);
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
    ws.install_slow(
        {pack::diag::Diagnostic{pack::diag::Severity::Warning, "T001", "texts/en.toml", 1, {}, "other", {}},
         pack::diag::Diagnostic{pack::diag::Severity::Warning, "T002", "maps/main/map.toml", 1, {}, "mine", {}}});
    ws.docs[i].text = "broken =\n";
    EXPECT_FALSE(ws.install_fast(studio::build::run_fast(ws.job(std::string("main"), "en", nullptr)).value()));
    EXPECT_EQ(ws.last_good, kept);
    ASSERT_EQ(ws.diagnostics.size(), 2u);
    EXPECT_EQ(ws.diagnostics[0].code, "P001");
    EXPECT_EQ(ws.diagnostics[1].message, "other");
}

// What the stages and the test share; the thread may outlive the test's
// scope, so the stages keep it alive.
struct Control {
    std::atomic<int> hold{0};  // the stage number to wait in, 0 for none
    std::atomic<bool> release{false}, ended{false};
    std::atomic<int> fasts{0};
};

// Stages that wait where the test tells them to, counting what they built.
struct Stub final : studio::worker::Stages {
    std::shared_ptr<Control> c;
    explicit Stub(std::shared_ptr<Control> control) : c(std::move(control)) {}
    ~Stub() override { c->ended = true; }
    void wait(int stage) {
        if (c->hold.load() != stage) return;
        c->hold.store(-stage);  // tells the test the stage is reached
        while (!c->release.load()) std::this_thread::yield();
        c->release.store(false);
    }
    base::Result<studio::build::Fast, std::string> fast(studio::build::Job job) override {
        ++c->fasts;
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
    std::optional<std::vector<pack_tools::reach::Site>> unreached(const pack::load::Package&,
                                                                  const std::string&) override {
        wait(3);
        return std::vector<pack_tools::reach::Site>{};
    }
};

struct Harness {
    std::shared_ptr<Control> c = std::make_shared<Control>();
    studio::worker::Worker start() { return studio::worker::Worker::start_with(std::make_unique<Stub>(c)); }
    void reached(int stage) {
        while (c->hold.load() != -stage) std::this_thread::yield();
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
    h.c->hold = 1;
    auto w = h.start();
    w.send(1, job_for("m"));
    h.reached(1);
    for (std::uint64_t g = 2; g <= 6; ++g) w.send(g, job_for("m"));
    h.c->release = true;
    using Seen = std::vector<std::pair<char, std::uint64_t>>;
    EXPECT_EQ(drain(w, 3), (Seen{{'f', 1}, {'f', 6}, {'s', 6}}));
    EXPECT_EQ(h.c->fasts.load(), 2);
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
        h.c->hold = stage;
        auto w = h.start();
        w.send(1, job_for("m"));
        h.reached(stage);
        w.send(2, job_for("m"));
        h.c->release = true;
        EXPECT_EQ(drain(w, want.size()), want) << "stage " << stage;
    }
}

struct Failing final : studio::worker::Stages {
    base::Result<studio::build::Fast, std::string> fast(studio::build::Job) override {
        return base::err(std::string("no package"));
    }
    pack::diag::Report check(const pack::load::Package&) override { return {}; }
    std::optional<std::vector<pack_tools::reach::Site>> unreached(const pack::load::Package&,
                                                                  const std::string&) override {
        return {};
    }
};

TEST(StudioWorker, AFailedFastStageGivesItsTextAndNoSlowHalf) {
    auto w = studio::worker::Worker::start_with(std::make_unique<Failing>());
    for (std::uint64_t g = 1; g <= 2; ++g) {
        w.send(g, job_for("m"));
        auto d = w.recv_timeout(std::chrono::seconds(10));
        ASSERT_TRUE(d);
        const auto& fast = std::get<Done::Fast>(d->what);
        EXPECT_EQ(fast.generation, g);
        EXPECT_EQ(fast.result.error(), "no package");
    }
    EXPECT_FALSE(w.recv_timeout(std::chrono::milliseconds(50)));
}

bool build_busy() {
    const std::vector<std::string> busy = diag::jobs().busy;
    return std::find(busy.begin(), busy.end(), "studio-build") != busy.end();
}

// The thread waiting for requests is no busy job; a request is one from its
// sending until the thread waits again, with both halves posted by then.
TEST(StudioWorker, ARequestIsABusyJobUntilItsResultsArePosted) {
    Harness h;
    h.c->hold = 3;
    auto w = h.start();
    EXPECT_FALSE(build_busy());
    w.send(1, job_for("m"));
    EXPECT_TRUE(build_busy());
    h.reached(3);
    EXPECT_TRUE(build_busy()) << "the fast half is posted, the slow one runs";
    h.c->release = true;
    // The slow half and the token's drop come under one lock: once it is
    // received the builds are idle.
    std::vector<char> posted;
    while (posted.size() < 2)
        if (auto d = w.recv_timeout(std::chrono::seconds(60)))
            posted.push_back(std::holds_alternative<Done::Fast>(d->what) ? 'f' : 's');
        else break;
    EXPECT_EQ(posted, (std::vector<char>{'f', 's'}));
    EXPECT_FALSE(build_busy());
}

TEST(StudioWorker, DroppingTheHandleEndsTheThread) {
    Harness h;
    {
        auto w = h.start();
        w.send(1, job_for("m"));
        ASSERT_EQ(drain(w, 2).size(), 2u);
    }
    for (int i = 0; i < 10000 && !h.c->ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(h.c->ended);
}

// A process out of address space cannot give a thread its stack: the studio
// says so once and goes on without builds instead of ending. The check runs
// in a freshly started copy of this test: a forked child would inherit the
// stacks glibc keeps of earlier tests' ended threads and start one from them.
TEST(StudioWorker, AThreadThatCannotStartIsReportedAndSendsNothing) {
    if (std::getenv("MORVEK_TEST_NO_ROOM")) {
        std::ifstream status("/proc/self/status");
        std::string line;
        rlim_t used = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0) used = std::stoull(line.substr(7)) * 1024;
        const rlimit room{used + (2u << 20), used + (2u << 20)};
        if (used == 0 || setrlimit(RLIMIT_AS, &room) != 0) _exit(3);
        auto w = studio::worker::Worker::start_with(std::make_unique<Failing>());
        const bool told = w.start_error() &&
                          w.start_error()->rfind("the studio's build thread does not start: ", 0) == 0;
        w.send(1, job_for("m"));
        const bool quiet = !w.recv_timeout(std::chrono::milliseconds(20));
        _exit(told && quiet ? 0 : 1);
    }
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        setenv("MORVEK_TEST_NO_ROOM", "1", 1);
        execl("/proc/self/exe", "build_test",
              "--gtest_filter=StudioWorker.AThreadThatCannotStartIsReportedAndSendsNothing",
              static_cast<char*>(nullptr));
        _exit(4);
    }
    int st = 0;
    ASSERT_EQ(waitpid(child, &st, 0), child);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
}

}  // namespace
