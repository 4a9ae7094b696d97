// The busy jobs: a spawned job counts from its start until its body
// returns, a thread started uncounted never, a refused one not at all; a
// token counts while it lives and moves with its work.
#include "core/diag/jobs.hpp"

#include <gtest/gtest.h>

#include <future>
#include <system_error>

#include "core/diag/thread.hpp"
#include "support/core/diag/refuse_spawn.hpp"

namespace {

using Names = std::vector<std::string>;

TEST(Jobs, ASpawnedJobIsBusyWhileItsBodyRunsAndAnUncountedThreadNever) {
    const uint64_t before = diag::jobs_started();
    std::promise<void> go_counted, go_uncounted;
    std::shared_future<void> counted_go = go_counted.get_future().share(),
                             uncounted_go = go_uncounted.get_future().share();
    diag::Thread counted = diag::spawn("a job", [counted_go] { counted_go.wait(); });
    // Busy before the thread has run a line: the starter's frame sees it.
    EXPECT_EQ(diag::jobs().busy, Names{"a job"});
    diag::Thread lifelong = diag::spawn_uncounted("a worker", [uncounted_go] { uncounted_go.wait(); });
    EXPECT_EQ(diag::jobs().busy, Names{"a job"});
    EXPECT_EQ(diag::jobs_started(), before + 1);
    EXPECT_EQ(diag::jobs().last_started, "a job");

    go_counted.set_value();
    EXPECT_TRUE(counted.join());
    EXPECT_EQ(diag::busy_jobs(), 0u);
    go_uncounted.set_value();
    EXPECT_TRUE(lifelong.join());

    // A job that panics is done all the same.
    EXPECT_FALSE(diag::spawn("a failing job", [] { throw std::runtime_error("no"); }).join());
    EXPECT_EQ(diag::busy_jobs(), 0u);

    // A job the system refuses never counted.
    const diag::RefuseSpawn refuse("a refused job");
    EXPECT_THROW(diag::spawn("a refused job", [] {}), std::system_error);
    EXPECT_EQ(diag::busy_jobs(), 0u);
    EXPECT_EQ(diag::jobs_started(), before + 2);
}

TEST(Jobs, ATokenCountsWhileItLivesAndMovesWithItsWork) {
    diag::Busy first("queue a");
    {
        diag::Busy second("queue b");
        EXPECT_EQ(diag::jobs().busy, (Names{"queue a", "queue b"})) << "oldest first";
        diag::Busy moved = std::move(second);
        EXPECT_FALSE(second);
        EXPECT_EQ(diag::busy_jobs(), 2u);
    }
    EXPECT_EQ(diag::jobs().busy, Names{"queue a"});
    first.release();
    first.release();
    EXPECT_FALSE(first);
    EXPECT_EQ(diag::busy_jobs(), 0u);
    diag::Busy over("queue c");
    over = diag::Busy("queue d");
    EXPECT_EQ(diag::jobs().busy, Names{"queue d"}) << "the token moved over is done";
}

}  // namespace
