/*
 * Exercises the pile of items a runner carries on its head: seating and linking items as they
 * join, bending the pile against sideways motion, and repairing the end references when the bottom
 * leaves. Each test builds a fresh PileRig, fills its pile and calls the runner directly or lets
 * frames drive it, then reads the items' transforms and links. Tests that sway by direct call run
 * one frame first and take their starting positions after it, so the difference comes from the
 * call alone. Expected numbers follow the order in which items joined, bottom to top.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runner/pile_rig.h"
#include "support/case_name.h"

namespace gobble::testing {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation, whichever sign the quaternion has.
void ExpectSameRotation(Quat a, Quat b, float tolerance = 1e-5f) {
    // For a small angle t between the rotations the dot product is about 1 - t²/8, so a tolerance
    // of 1e-5 accepts roughly half a degree. That still tells a one degree tilt, which falls short
    // of 1 by 3.8e-5, from none.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, tolerance);
}

TEST(HeadStack, FirstItemSitsJustAboveTheContainerFacingItsWay) {
    PileRig rig;
    rig.body->transform().SetPosition(Vec3(2, 0, 5));
    rig.body->transform().SetRotation(math::AngleAxis(30, Vec3(0, 1, 0)));
    SceneObject& item = rig.MakeItem();
    // The item starts far away and tipped over, so the checks below pass only if joining replaces
    // its whole pose, not just its parent.
    item.transform().SetPosition(Vec3(7, 3, 9));
    item.transform().SetRotation(math::AngleAxis(80, Vec3(1, 0, 0)));
    rig.runner->restorePositionIntensity = 7;  // handed on to the item's sway back
    rig.runner->restoreRotationIntensity = 3;

    rig.runner->AddItemOnHead(item);

    ExpectNear(item.transform().position(), rig.stack->transform().position() + Vec3(0, 0.1f, 0));
    ExpectNear(item.transform().forward(), rig.stack->transform().forward());
    ExpectNear(item.transform().up(), Vec3(0, 1, 0));
    EXPECT_EQ(item.transform().parent(), &rig.stack->transform());
    EXPECT_EQ(rig.runner->bottomMostItemOnHead.get(), &item);
    EXPECT_EQ(rig.runner->topmostItemOnHead.get(), &item);
    EXPECT_EQ(rig.haptics.pops, 1);

    auto* link = item.GetComponent<StackItem>();
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->itemBelowMe);
    EXPECT_FALSE(link->itemAboveMe);
    auto* restore = item.GetComponent<RestorePosition>();
    ASSERT_NE(restore, nullptr);
    // Heights count from 1 at the bottom; the second item in the next test gets 2.
    EXPECT_EQ(restore->height, 1);
    EXPECT_EQ(restore->wiggliness, rig.runner->wiggliness);
    EXPECT_EQ(restore->restorePositionIntensity, 7);
    EXPECT_EQ(restore->restoreRotationIntensity, 3);
    auto* unhinge = item.GetComponent<Unhinge>();
    ASSERT_NE(unhinge, nullptr);
    EXPECT_EQ(unhinge->playerController.get(), rig.runner);
    EXPECT_EQ(unhinge->fallOffThreshold, rig.runner->fallOffThreshold);
    EXPECT_EQ(unhinge->thresholdSensitivity, rig.runner->thresholdSensitivity);
}

TEST(HeadStack, SecondItemGoesAlongTheFirstItemsUpAxisAndIsLinkedBothWays) {
    PileRig rig;
    SceneObject& first = rig.AddToPile("first");
    // A tilted first item: the next one follows its up axis, not the world's.
    first.transform().SetLocalRotation(math::AngleAxis(20, Vec3(0, 0, 1)));
    // Worked out before the second item exists, so it rests on the first item's pose at the moment
    // of joining. In the container's frame the 20 degree tilt turns the 0.25 step into about
    // (-0.086, 0.235, 0).
    const Vec3 expected = first.transform().position() + 0.25f * first.transform().up();

    SceneObject& second = rig.AddToPile("second");

    ExpectNear(second.transform().position(), expected);
    EXPECT_EQ(PileRig::Link(&second)->itemBelowMe.get(), &first);
    EXPECT_EQ(PileRig::Link(&first)->itemAboveMe.get(), &second);
    EXPECT_EQ(second.GetComponent<RestorePosition>()->height, 2);
    EXPECT_EQ(rig.runner->bottomMostItemOnHead.get(), &first);
    EXPECT_EQ(rig.runner->topmostItemOnHead.get(), &second);
    // Child order under the container matches pile order, bottom first.
    EXPECT_EQ(second.transform().GetSiblingIndex(), 1);
}

struct SwayCase {
    const char* name;
    float flexibility;
    Vec3 expectedMoves;  // x movement of the three items, bottom to top
};

class PileSway : public ::testing::TestWithParam<SwayCase> {};

// A pile of 3 with heightCurvinessFactor 1 and curviness 2 swayed by 0.9 in one 0.02 s step:
// item i moves by (i / 3)^2 x 0.9 against the runner's right axis, at most flexibility x dt.
TEST_P(PileSway, ItemsTrailTheMotionAlongACurve) {
    const SwayCase& c = GetParam();
    PileRig rig;
    // With the 0.02 s frame below, 1000 allows 20 units per step and never binds, while 2 allows
    // 0.04, less than even the bottom item's 0.1, so all three items move equally.
    rig.runner->stackSwayFlexibility = c.flexibility;
    std::vector<SceneObject*> items = rig.Pile(3);
    rig.Frame(0.02f);
    Vec3 before[3];
    for (int i = 0; i < 3; ++i) before[i] = items[size_t(i)]->transform().localPosition();

    rig.runner->DisplaceStackItems(0.9f);

    for (int i = 0; i < 3; ++i) {
        Vec3 after = items[size_t(i)]->transform().localPosition();
        // The table holds magnitudes; the minus sign puts the movement against the runner's right,
        // which is +x here.
        EXPECT_NEAR(after.x - before[i].x, -c.expectedMoves[i], 1e-5f) << "item " << i;
        EXPECT_FLOAT_EQ(after.y, before[i].y);
        EXPECT_FLOAT_EQ(after.z, before[i].z);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PileSway,
                         ::testing::Values(SwayCase{"free", 1000, Vec3(0.1f, 0.4f, 0.9f)},
                                           SwayCase{"limited", 2, Vec3(0.04f, 0.04f, 0.04f)}),
                         CaseName());

TEST(HeadStack, SwayTiltsEachItemAboutTheRunnersForwardAxis) {
    PileRig rig;
    // Degrees of tilt per unit of sway: an item displaced by 0.4 turns by 4 degrees.
    rig.runner->displacementRotationRatio = 10;
    std::vector<SceneObject*> items = rig.Pile(3);
    rig.Frame(0.02f);

    rig.runner->DisplaceStackItems(0.9f);

    // c = 0.1, 0.4, 0.9: tilts of 1, 4 and 9 degrees about world forward (+z).
    const float tilts[3] = {1, 4, 9};
    // A positive turn about +z leans an item's top towards -x, the same way the sway moves it.
    for (int i = 0; i < 3; ++i)
        ExpectSameRotation(items[size_t(i)]->transform().localRotation(),
                           math::AngleAxis(tilts[i], Vec3(0, 0, 1)));
}

TEST(HeadStack, SwayUsesTheRunnersOwnAxesWhenItIsTurned) {
    PileRig rig;
    rig.body->transform().SetRotation(math::AngleAxis(90, Vec3(0, 1, 0)));  // right is -z
    SceneObject& item = rig.AddToPile();
    rig.Frame(0.02f);
    const Vec3 before = item.transform().localPosition();

    rig.runner->DisplaceStackItems(0.5f);  // one item: c = amplitude

    // Against a right axis of -z the item moves towards +z. A sway tied to a fixed x axis would
    // fail here.
    ExpectNear(item.transform().localPosition() - before, Vec3(0, 0, 0.5f));
}

TEST(HeadStack, ShortChainSwaysItsTopItemAgainForTheRemainingSteps) {
    PileRig rig;
    std::vector<SceneObject*> items = rig.Pile(3);
    // Only the upward link is cut. The third item stays in the container, so the sway still takes
    // three steps and still divides by 3.
    PileRig::Link(items[1])->itemAboveMe = nullptr;  // the chain ends at the middle item
    rig.Frame(0.02f);
    Vec3 before[3];
    for (int i = 0; i < 3; ++i) before[i] = items[size_t(i)]->transform().localPosition();

    rig.runner->DisplaceStackItems(0.9f);

    EXPECT_NEAR(items[0]->transform().localPosition().x - before[0].x, -0.1f, 1e-5f);
    // The middle item takes its own step of 0.4 and then the third step's 0.9, 1.3 in all; the
    // item beyond the cut link is never reached.
    EXPECT_NEAR(items[1]->transform().localPosition().x - before[1].x, -1.3f, 1e-5f);
    EXPECT_FLOAT_EQ(items[2]->transform().localPosition().x, before[2].x);
}

TEST(HeadStack, RunningRunnerSwaysThePile) {
    PileRig rig;
    rig.runner->stackSwayLimit = 1;
    // A zero sensitivity makes the height factor 2^0 = 1, so the expected amplitude is just the
    // sideways distance covered in the frame.
    rig.runner->heightAmplitudeSensitivity = 0;
    std::vector<SceneObject*> items = rig.Pile(2);
    rig.runner->canMove = true;
    rig.runner->deltaX = 5;  // 0.1 to the right in a 0.02 s frame
    rig.Frame(0.02f);

    // amplitude 0.1 x 2^0; the top item moves by the full amplitude, against the motion.
    EXPECT_NEAR(items[1]->transform().localPosition().x, -0.1f, 1e-5f);
    // The lower of two items gets (1/2)^2 x 0.1 = 0.025.
    EXPECT_NEAR(items[0]->transform().localPosition().x, -0.025f, 1e-5f);
}

TEST(HeadStack, EmptyPileSwayDoesNothing) {
    PileRig rig;
    rig.Frame();
    rig.runner->DisplaceStackItems(1.0f);
    rig.runner->UpdateTopMostItemOnHead();
    rig.runner->UpdateBottomMostItemOnHead();
    EXPECT_FALSE(rig.runner->topmostItemOnHead);
    EXPECT_FALSE(rig.runner->bottomMostItemOnHead);
    // No tween may be started for a pile with nothing to reseat.
    EXPECT_EQ(rig.engine.GetSubsystem<tween::TweenRunner>().count(), 0u);
}

TEST(HeadStack, RemainingPileIsReseatedOnTheHeadAfterItsBottomLeft) {
    PileRig rig;
    std::vector<SceneObject*> items = rig.Pile(3);
    // The usual 0.25 spacing, but one whole unit above the seat, as if the items below had gone.
    const float heights[3] = {1.1f, 1.35f, 1.6f};
    for (int i = 0; i < 3; ++i)
        items[size_t(i)]->transform().SetLocalPosition(Vec3(0, heights[i], 0));
    // The bottom reference still names the item that fell.
    SceneObject& gone = rig.MakeItem("fallen");
    // Moved out of the head's container, so the first child left there is the new bottom item.
    gone.transform().SetParent(&rig.fallen->transform());
    rig.runner->bottomMostItemOnHead = &gone;

    rig.runner->UpdateBottomMostItemOnHead();
    // The reference changes within the call, while the items get time to travel down before their
    // positions are checked.
    EXPECT_EQ(rig.runner->bottomMostItemOnHead.get(), items[0]);
    rig.Run(0.5f);

    // Every item drops by the same 1.0, so the gaps survive: 1.35 becomes 0.35.
    const float seated[3] = {0.1f, 0.35f, 0.6f};
    for (int i = 0; i < 3; ++i)
        ExpectNear(items[size_t(i)]->transform().localPosition(), Vec3(0, seated[i], 0));
}

TEST(HeadStack, PileStillSeatedIsNotMoved) {
    PileRig rig;
    rig.Pile(2);
    rig.runner->UpdateBottomMostItemOnHead();
    // Counting tweens is stricter than comparing positions, since a tween towards the place an
    // item already holds would leave it there unnoticed.
    EXPECT_EQ(rig.engine.GetSubsystem<tween::TweenRunner>().count(), 0u);
}

// Tuning that validation refuses, set in code: the pile still sways by finite amounts, so
// nothing that follows it (the camera) is ever sent to a position that is not a number.
struct ExtremeTuning {
    const char* name;
    // A plain function pointer, so the table's lambdas must not capture anything.
    void (*set)(PlayerController& runner);
};

const ExtremeTuning kExtremeTunings[] = {
    {"HeightCurvinessFactorVeryNegative",
     [](PlayerController& r) { r.heightCurvinessFactor = -1e6f; }},
    {"CurvinessVeryNegative", [](PlayerController& r) { r.curviness = -1e6f; }},
    {"AmplitudeSensitivityHuge", [](PlayerController& r) { r.heightAmplitudeSensitivity = 1e6f; }},
};

class HeadStackExtreme : public ::testing::TestWithParam<ExtremeTuning> {};

TEST_P(HeadStackExtreme, SwaysByFiniteAmounts) {
    PileRig rig;
    rig.runner->stackSwayLimit = 1;
    // Set before the pile is built, because joining items take over some of the runner's settings.
    GetParam().set(*rig.runner);
    // Several items give fractions below 1, and those overflow when raised to a very negative
    // power: (1/5)^-1000000 is far beyond a float. An infinite step multiplied by an axis
    // component of zero is then not a number.
    std::vector<SceneObject*> items = rig.Pile(5);
    rig.runner->canMove = true;
    rig.runner->deltaX = 5;
    // Repeated frames let a bad value from one sway carry into the next.
    for (int i = 0; i < 10; ++i) rig.Frame(0.02f);
    for (SceneObject* item : items) {
        const Vec3 p = item->transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            << item->name() << " at " << p.x << " " << p.y << " " << p.z;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadStackExtreme, ::testing::ValuesIn(kExtremeTunings),
                         testing::CaseName());

}  // namespace
}  // namespace gobble::testing
