#include "authoring/difftest/av_log.hpp"

#include <gtest/gtest.h>

TEST(AvLog, KeepsOrder) {
    difftest::AvLog log;
    log.push(difftest::AvKind::Sound, "Battle-Cure", "Archer -> Knight");
    log.push(difftest::AvKind::Music, "BkgMap2");
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0], (difftest::AvEvent{difftest::AvKind::Sound, "Battle-Cure", "Archer -> Knight"}));
    EXPECT_EQ(log.events[1], (difftest::AvEvent{difftest::AvKind::Music, "BkgMap2", std::nullopt}));
}
