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

// Mouth 5's share starts sinking into its mouth 4.45 s into the finale; on the way down each
// item hides its shape as it reaches the mouth's height. Those frames allocate nothing either:
// hiding a shape reuses the engine's buffers. (The window ends before the level completes,
// whose raise the test's log records in a vector.)
TEST(FinaleAllocation, FramesInWhichFedItemsHideAllocateNothing) {
    FinaleRig rig;
    std::vector<SceneObject*> pile = rig.FoodPile(200);
    rig.StartFinale();
    rig.Run(5.0f);
    auto shown = [&] {
        int n = 0;
        for (SceneObject* item : pile)
            if (const SceneObject* shape =
                    item->GetComponent<Collectible>()->activeCollectible.get())
                n += shape->activeSelf();
        return n;
    };
    const int shownBefore = shown();
    rig.finale->raised.reserve(64);  // the test's own log of raises

    AllocationScope scope;
    rig.Run(5.4f);
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_GE(shownBefore - shown(), 10);  // items of mouth 5's share hid meanwhile
}

}  // namespace
}  // namespace gobble::testing
