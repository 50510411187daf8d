// The eater prefab as the finale places it: five instances bound to the finale's channels.
#include <gtest/gtest.h>

#include <string>

#include "stack_loss/mouth_animation.h"
#include "support/alloc_counter.h"
#include "support/eater_showcase.h"

namespace gobble::testing {
namespace {

MouthAnimation* EaterOf(Engine& engine, int k) {
    SceneObject* head = engine.Find("Eater" + std::to_string(k) + "/Head");
    return head ? head->GetComponent<MouthAnimation>() : nullptr;
}

void RunFor(Engine& engine, float seconds) {
    for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) engine.Step(1 / 60.0f);
}

TEST(EaterPrefab, InstancesTakeTheirMultiplierAndStackAndAMouthPoint) {
    EaterShowcase show;
    ASSERT_TRUE(show.built) << show.Problems();
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        MouthAnimation* eater = EaterOf(show.engine, k);
        ASSERT_TRUE(eater);
        EXPECT_EQ(eater->myMultiplier, k);
        ASSERT_TRUE(eater->myStack.get());
        EXPECT_EQ(eater->myStack->object().name(), "MouthStack" + std::to_string(k));
        EXPECT_EQ(eater->wholeHead.get(), &eater->object());
        for (SkinnedMesh* m :
             {eater->mouth.get(), eater->eyeBall.get(), eater->eye.get(), eater->hair.get()})
            ASSERT_TRUE(m);
        EXPECT_FALSE(eater->anim->enabled()) << "the eating animation waits";
        SceneObject* point = show.engine.Find("Eater" + std::to_string(k) + "/MouthPoint");
        ASSERT_TRUE(point);
        EXPECT_GT(point->transform().position().y, 0.5f);
    }
}

TEST(EaterPrefab, RestsClosedOpensOnItsOwnChannelAndChews) {
    EaterShowcase show(/*openAt=*/0.5f, /*eatAt=*/1.4f);
    ASSERT_TRUE(show.built) << show.Problems();
    show.engine.Step(1 / 60.0f);
    MouthAnimation* eater = EaterOf(show.engine, 3);
    ASSERT_TRUE(eater);
    // The authored rest face: jaws closed, eyes and hair at rest.
    EXPECT_EQ(eater->mouth->GetBlendShapeWeight(0), 100);
    EXPECT_EQ(eater->mouth->GetBlendShapeWeight(1), 0);
    EXPECT_EQ(eater->eyeBall->GetBlendShapeWeight(0), 100);
    EXPECT_EQ(eater->hair->GetBlendShapeWeight(0), 100);
    RunFor(show.engine, 1.5f);
    EXPECT_EQ(eater->mouth->GetBlendShapeWeight(0), 0) << "open";
    EXPECT_EQ(eater->mouth->GetBlendShapeWeight(1), 100);
    EXPECT_EQ(eater->eye->GetBlendShapeWeight(0), 0);
    RunFor(show.engine, 2.5f);
    EXPECT_TRUE(eater->anim->enabled()) << "eating";
    float jaw = eater->mouth->GetBlendShapeWeight(0);
    show.engine.Step(1 / 60.0f);
    EXPECT_NE(eater->mouth->GetBlendShapeWeight(0), jaw) << "chewing";
}

// Chewing starts a sequence every stroke; their frames and states are recycled, so steady
// frames of five chewing eaters take nothing from the heap.
TEST(EaterPrefab, ChewingFramesAllocateNothing) {
    EaterShowcase show(0, 0);
    ASSERT_TRUE(show.built) << show.Problems();
    RunFor(show.engine, 2.5f);  // chewing since 2 s; every kind of sequence has run once
    AllocationScope scope;
    RunFor(show.engine, 5);
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace gobble::testing
