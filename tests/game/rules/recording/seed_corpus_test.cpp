// The replay-entries fuzz target starts from entries of every action, every
// battle act and every engine record, as the recorder writes them.
#include <gtest/gtest.h>

#include "game/rules/recording/stream.hpp"
#include "samples.hpp"
#include "support/seed_corpus.hpp"

TEST(SeedCorpus, ReplayEntriesHoldEveryActionAsTheRecorderWritesThem) {
    const std::string bytes = rules::recording::stream::encode(morvek_test::every_entry());
    auto back = rules::recording::stream::decode(bytes);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->size(), morvek_test::every_entry().size());
    morvek_test::expect_seed("replay_entries", "every-action", bytes);
}
