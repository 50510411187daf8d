#include <gtest/gtest.h>

#include "stack_loss/finale_rig.h"
#include "support/alloc_counter.h"

namespace gobble::testing {
namespace {

// Once every share of a 200-item pile is sinking into its mouth (126 items on mouth 5), a
// frame allocates nothing: the tweens, the items' mouth tests and their riding triggers.
TEST(FinaleAllocation, SinkingFramesOfA200ItemFinaleAllocateNothing) {
    FinaleRig rig;
    rig.FoodPile(200);
    rig.StartFinale();
    rig.Run(10.5f);
    ASSERT_EQ(rig.ShareSize(5), 126);
    const float before = rig.anchors[4]->transform().position().y;

    AllocationScope scope;
    rig.Run(3.0f);
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_LT(rig.anchors[4]->transform().position().y, before);  // still sinking
}

}  // namespace
}  // namespace gobble::testing
