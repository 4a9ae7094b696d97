// The overlay of depth cards computed at run time: only non-empty lists.
#include "formats/depth/queue/queue.hpp"

#include <gtest/gtest.h>

namespace depth::queue {
namespace {

TEST(DepthOverlay, EmptyListsAreDroppedAndKeepTheEarlierEntry) {
    depth::queue::Overlay o;
    const depth::queue::Key k{1, 2, 3};
    o.insert(k, {});
    EXPECT_EQ(o.get(k), nullptr);
    Card c;
    c.foot = {4, 5};
    o.insert(k, {c});
    o.insert(k, {});
    ASSERT_NE(o.get(k), nullptr);
    EXPECT_EQ(o.get(k)->front().foot, (std::array<float, 2>{4, 5}));
    EXPECT_EQ(o.get({1, 2, 4}), nullptr);
}

}  // namespace
}  // namespace depth::queue
