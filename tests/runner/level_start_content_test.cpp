// How a shipped level begins: only a sideways drag starts the run, the hint says how until it
// does and again whenever the runner has coasted to a stop, and a big drag at the start does
// not throw the runner off the track.
#include <gtest/gtest.h>

#include "platform/render/render.h"
#include "support/shipped_level.h"

namespace gobble::testing {
namespace {

SceneObject& Hint(ShippedLevel& level) {
    return *level.engine->Find("HUD")->Find("Hint");
}

TEST(LevelStart, APressHeldStillStartsNothingAndTheHintStays) {
    DragPointer still([](int) { return 0.0f; });
    ShippedLevel level(1, &still);
    level.Play(120);
    EXPECT_FALSE(level.runner->canMove);
    EXPECT_LT(level.runner->playerMain->transform().position().z, 0.01f);
    EXPECT_TRUE(Hint(level).activeInHierarchy());
    EXPECT_EQ(Hint(level).GetComponent<UiText>()->text, "Hold and drag to steer");
}

// Lifting the finger lets the runner coast; once it has stopped the hint comes back, and the
// next drag hides it again.
TEST(LevelStart, TheHintComesBackOnceTheRunnerHasCoastedToAStop) {
    ScriptedPointer finger;
    ShippedLevel level(1, &finger);
    finger.Press(Vec2(270, 300));
    level.Play(1);
    for (int i = 0; i < 60; ++i) {
        finger.MoveTo(finger.state.position + Vec2(i < 30 ? 1.0f : -1.0f, 0));
        level.Play(1);
    }
    ASSERT_TRUE(level.runner->canMove);
    EXPECT_FALSE(Hint(level).activeInHierarchy());
    finger.Release();
    level.Play(20);
    EXPECT_FALSE(Hint(level).activeInHierarchy()) << "still coasting";
    level.Play(100);
    EXPECT_TRUE(Hint(level).activeInHierarchy()) << "stopped";
    finger.Press(Vec2(270, 300));
    level.Play(2);
    finger.MoveTo(Vec2(280, 300));
    level.Play(20);
    EXPECT_FALSE(Hint(level).activeInHierarchy()) << "running again";
}

TEST(LevelStart, ASidewaysDragStartsTheRunAndHidesTheHint) {
    DragPointer drag([](int frame) { return frame < 10 ? 3.0f : 0.0f; });
    ShippedLevel level(1, &drag);
    level.Play(60);
    EXPECT_TRUE(level.runner->canMove);
    EXPECT_GT(level.runner->playerMain->transform().position().z, 1.0f);
    EXPECT_FALSE(Hint(level).activeInHierarchy());
}

// A third of the default 540-pixel window, dragged in a fifth of a second: the quickest the
// steering answers is once a second of dragging has made it responsive.
TEST(LevelStart, ADragAcrossAThirdOfTheWindowKeepsTheRunnerOnTheTrack) {
    for (float direction : {1.0f, -1.0f}) {
        DragPointer drag([direction](int frame) {
            if (frame < 60) return (frame / 15) % 2 ? -1.0f : 1.0f;  // steering warmed up
            return frame < 72 ? direction * 15.0f : 0.0f;            // 180 px, then still
        });
        ShippedLevel level(1, &drag);
        level.Play(180);
        EXPECT_FALSE(level.runner->gameOver) << "direction " << direction;
        EXPECT_GT(std::abs(level.runner->playerMain->transform().position().x), 2.0f);
    }
}

}  // namespace
}  // namespace gobble::testing
