// A copied battle behaves exactly like its original: a copy into reused
// storage equals a fresh clone, and both play the same commands to the same
// end. The random command sequences also run under the sanitizers. A copy
// into storage that already holds a battle of the same size allocates
// nothing, counted by this binary's own allocator on the test's thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <random>

#include "battle_fixture.hpp"

// g++ pairs the inlined standard new with the free below and warns; the
// replacements here are a matched pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

thread_local bool COUNTING = false;
thread_local uint64_t ALLOCATIONS = 0;

}  // namespace

// Every plain form is replaced, the nothrow ones too: the standard
// library's temporary buffers (stable_sort) take nothrow memory and give it
// back through the plain delete, and under the address sanitizer an
// unreplaced form is the sanitizer's own, which that delete cannot free.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (COUNTING) ++ALLOCATIONS;
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n) {
    if (void* p = operator new(n, std::nothrow)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// The allocations the work makes on this thread.
template <class F>
uint64_t allocations_of(F&& work) {
    ALLOCATIONS = 0;
    COUNTING = true;
    work();
    COUNTING = false;
    return ALLOCATIONS;
}

using namespace battle_fixture;
using rules::battle::OptionKind;
using rules::battle::Team;

// One random command: act with any kind on any fighter (out-of-range ones
// too), move, pass or skip.
void command(Battle& b, std::mt19937& rng) {
    const size_t n = b.fighters.size();
    switch (rng() % 6) {
        case 0:
        case 1: b.act(rng() % (n + 2)); break;
        case 2: b.act_with(rng() % (n + 2), static_cast<OptionKind>(rng() % 9)); break;
        case 3: b.move_active(static_cast<Row>(rng() % 4), static_cast<uint8_t>(rng() % 8)); break;
        case 4: b.pass(); break;
        default: b.skip(); break;
    }
}

TEST(BattleCopy, ReusedStorageEqualsAFreshClone) {
    Battle source = twelve_against_twelve();
    source.begin();
    std::mt19937 rng(7);
    for (int i = 0; i < 30; ++i) command(source, rng);
    Battle reused = twelve_against_twelve();  // another battle's storage
    for (int i = 0; i < 50; ++i) command(reused, rng);
    reused = source;
    const Battle fresh = source;
    EXPECT_EQ(reused, fresh);
    EXPECT_EQ(reused.content.get(), source.content.get());
}

TEST(BattleCopy, IntoReusedStorageAllocatesNothing) {
    Battle source = twelve_against_twelve();
    source.begin();
    for (int i = 0; i < 40; ++i) script_step(source);
    Battle target = source;  // the storage a search keeps per ply
    for (int i = 0; i < 10; ++i) script_step(target);
    EXPECT_EQ(allocations_of([&] { target = source; }), 0u);
    EXPECT_EQ(target, source);
    // The counter counts: a fresh clone does allocate.
    EXPECT_GT(allocations_of([&] {
                  Battle copy = source;
                  EXPECT_EQ(copy, source);
              }),
              0u);
}

TEST(BattleCopy, CopiesPlayTheSameCommandsAlike) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Battle a = twelve_against_twelve();
        a.begin();
        std::mt19937 rng(seed);
        Battle b = a;
        Battle reused = twelve_against_twelve();
        for (int step = 0; step < 300 && a.outcome() == rules::battle::Outcome::Ongoing; ++step) {
            std::mt19937 r2 = rng;
            const auto patch = rules::battle::patch_globals();
            command(a, rng);
            rules::battle::set_patch_globals(patch);
            command(b, r2);
            ASSERT_EQ(a, b) << "seed " << seed << " step " << step;
            if (step % 37 == 0) {
                reused = a;
                ASSERT_EQ(reused, a);
            }
        }
        for (const auto& f : a.fighters)
            if (f.hp > 0) {
                EXPECT_LE(f.hp, std::max(f.max_hp(), f.stats.max_hp())) << f.name;
            }
    }
}

}  // namespace
