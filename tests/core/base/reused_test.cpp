// Reused lists: each use starts empty, whatever the last one left,
// and a use inside another has a list of its own.
#include <gtest/gtest.h>

#include <vector>

#include "core/base/reused.hpp"

using base::Reused;

TEST(Reused, EveryUseStartsEmptyAndNestedUsesDoNotShare) {
    const int* room = nullptr;
    {
        Reused<int> first;
        (*first).assign({1, 2, 3});
        room = (*first).data();
    }
    Reused<int> outer;
    EXPECT_TRUE((*outer).empty());
    EXPECT_EQ((*outer).data(), room);  // the room of the last use
    (*outer).push_back(7);
    {
        Reused<int> inner;
        EXPECT_TRUE((*inner).empty());
        (*inner).push_back(8);
        EXPECT_NE((*inner).data(), (*outer).data());
    }
    EXPECT_EQ((*outer), std::vector<int>{7});
}
