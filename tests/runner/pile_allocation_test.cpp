#include <gtest/gtest.h>

#include <algorithm>

#include "runner/pile_rig.h"
#include "support/alloc_counter.h"

namespace gobble::testing {
namespace {

// The per-frame work of a big pile (the sway, every item's return to place and its fall test,
// the food items' mouth test, the physics triggers) allocates nothing once the run is steady.
TEST(PileAllocation, SteadyRunningFrameWithA200ItemPileAllocatesNothing) {
    WeavingPile rig(200);
    ASSERT_EQ(rig.pileHeight(), 200);
    for (int i = 0; i < 100; ++i) rig.Weave();

    Transform& top = rig.runner->topmostItemOnHead->transform();
    float leftmost = top.localPosition().x, rightmost = leftmost;

    AllocationScope scope;
    for (int i = 0; i < 120; ++i) {
        rig.Weave();
        leftmost = std::min(leftmost, top.localPosition().x);
        rightmost = std::max(rightmost, top.localPosition().x);
    }
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_GT(rightmost - leftmost, 0.05f);  // the pile did sway
    EXPECT_EQ(rig.pileHeight(), 200);
}

}  // namespace
}  // namespace gobble::testing
