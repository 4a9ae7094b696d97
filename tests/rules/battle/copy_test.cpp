// A copied battle behaves exactly like its original: a copy into reused
// storage equals a fresh clone, and both play the same commands to the same
// end. The random command sequences also run under the sanitizers.
#include <gtest/gtest.h>

#include <random>

#include "battle_fixture.hpp"

namespace {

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
