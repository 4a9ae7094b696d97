#include <gtest/gtest.h>

#include "services/cloud/select.hpp"

namespace {

using namespace cloud::select;
using wire::cloud::SaveKind;

Candidate cand(std::string path, std::string hash, std::uint64_t at, std::uint64_t size, bool pinned = false,
               SaveKind kind = SaveKind::Manual) {
    return {std::move(path), std::move(hash), at, size, pinned, kind};
}

TEST(CloudChoose, OrderAndBudgets) {
    struct Case {
        const char* what;
        std::vector<Candidate> in;
        std::uint64_t count, bytes;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"sizes 8, 5, 2 under 10 take 8 and 2",
         {cand("a", "1", 30, 8), cand("b", "2", 20, 5), cand("c", "3", 10, 2)},
         10,
         10,
         {"a", "c"}},
        {"an old pinned save before a newer one",
         {cand("new", "1", 50, 1), cand("old", "2", 1, 1, true)},
         10,
         100,
         {"old", "new"}},
        {"the session before a newer manual save",
         {cand("m", "1", 50, 1), cand("s", "2", 10, 1, false, SaveKind::Session)},
         10,
         100,
         {"s", "m"}},
        {"the same content once", {cand("a", "x", 20, 1), cand("b", "x", 10, 1)}, 10, 100, {"a"}},
        {"equal times by path", {cand("b", "1", 5, 1), cand("a", "2", 5, 1)}, 10, 100, {"a", "b"}},
        {"a count of 0 chooses nothing", {cand("a", "1", 5, 1)}, 0, 100, {}},
        {"the count stops the walk",
         {cand("a", "1", 3, 1), cand("b", "2", 2, 1), cand("c", "3", 1, 1)},
         2,
         100,
         {"a", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(choose(c.in, c.count, c.bytes), c.want) << c.what;
}

TEST(CloudMakeRoom, OldestFirstAndOnlyWhatIsNeeded) {
    const std::vector<Spare> spares = {{"k3", "c", 30, 4}, {"k1", "a", 10, 4}, {"k2", "b", 10, 4}};
    // Fits already: an empty list, which is not "no room".
    auto fits = make_room(spares, {1, 10, 1, 400, 0, 100}, 5);
    ASSERT_TRUE(fits);
    EXPECT_TRUE(fits->empty());
    // At the per-device count: exactly one copy goes, the oldest (ties by key).
    auto one = make_room(spares, {10, 10, 10, 400, 12, 100}, 5);
    ASSERT_TRUE(one);
    EXPECT_EQ(*one, (std::vector<Spare>{{"k1", "a", 10, 4}}));
    // Bytes: two copies make room for 7 more under 20.
    auto two = make_room(spares, {3, 10, 3, 400, 18, 20}, 7);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[1].key, "k2");
    // No spares and no room, or too little even with every spare: nothing.
    EXPECT_FALSE(make_room({}, {10, 10, 10, 400, 0, 100}, 1));
    EXPECT_FALSE(make_room(spares, {3, 10, 3, 400, 12, 20}, 30));
}

}  // namespace
