/*
 * Drives piles built by PileRig through the ways an item can be lost: sway, hazard contact, a
 * throw that walks up or down the chain, and theft. The tests change the runner, an item or a
 * trigger zone, make one call or step one frame, then read the result from the item's parent, tag
 * and components and from the runner's bottom and top references. Parent, tag and those references
 * change inside the call, while removed components go at the end of the frame, so the order of
 * checks and frame steps matters. Objects that may be destroyed are watched through Ref, because
 * raw pointers to them would dangle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runner/pile_rig.h"
#include "support/case_name.h"

namespace gobble::testing {
namespace {

// Compares axis by axis, so the tolerance bounds the error on each axis, not the distance between
// the two points.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Judged by the parent alone. It dereferences the item, so it must not be called once a thrown
// item has been destroyed, 2 s after its throw.
bool Fell(const PileRig& rig, SceneObject* item) {
    return item->transform().parent() == &rig.fallen->transform();
}

struct AllowanceCase {
    const char* name;
    float sensitivity;
    float threshold;
    float height;  // local y in the container
    // Its y is not read; the test takes the item's y from height.
    Vec3 offset;   // horizontal offset (x, z)
    bool falls;
};

// The allowance is max(0.05, y^sensitivity x threshold - 0.3); only a greater offset falls.
float Allowance(float y, float s, float t) {
    // At s = t = 1 a height of 1 allows 0.7, while 0.2 gives -0.1 and is raised to the floor of
    // 0.05. With s = 2, a height of 2 allows 4 - 0.3 = 3.7.
    return std::max(0.05f, std::pow(y, s) * t - 0.3f);
}
// The smallest float greater than v. Paired with a case exactly at the allowance, it pins the
// comparison as strict: one float step, about 6e-8 near 0.7, decides between holding and falling.
float Above(float v) {
    return std::nextafter(v, std::numeric_limits<float>::infinity());
}

// The cases come in pairs around a limit. Squared height allows 3.7, so 3.6 holds and 3.8 falls;
// with a plain height the limit would be 1.7 and 3.6 would fall too. Threshold 3 at height 1
// allows 2.7, hence 2.6 and 2.8.
const AllowanceCase kAllowanceCases[] = {
    {"AtTheAllowance", 1, 1, 1.0f, Vec3(Allowance(1, 1, 1), 0, 0), false},
    {"JustBeyond", 1, 1, 1.0f, Vec3(Above(Allowance(1, 1, 1)), 0, 0), true},
    // Each of x and z alone is within 0.45; together they are 0.5 from the axis.
    {"DistanceCountsXAndZ", 1, 1, 0.75f, Vec3(0.3f, 0, 0.4f), true},
    {"FloorAtTheFloor", 1, 1, 0.2f, Vec3(0.05f, 0, 0), false},
    {"FloorJustBeyond", 1, 1, 0.2f, Vec3(0, 0, Above(0.05f)), true},
    {"LowItemAt0_35", 1, 1, 0.35f, Vec3(0.06f, 0, 0), true},
    {"SquaredHeightHolds", 2, 1, 2.0f, Vec3(3.6f, 0, 0), false},
    {"SquaredHeightFalls", 2, 1, 2.0f, Vec3(3.8f, 0, 0), true},
    {"ThresholdScalesHolds", 1, 3, 1.0f, Vec3(2.6f, 0, 0), false},
    {"ThresholdScalesFalls", 1, 3, 1.0f, Vec3(2.8f, 0, 0), true},
};

class SwayAllowance : public ::testing::TestWithParam<AllowanceCase> {};

TEST_P(SwayAllowance, ItemFallsOnlyBeyondItsAllowance) {
    const AllowanceCase& c = GetParam();
    PileRig rig;
    rig.runner->thresholdSensitivity = c.sensitivity;
    rig.runner->fallOffThreshold = c.threshold;
    SceneObject& item = rig.AddToPile();
    // Replaces the place the item got on joining the pile, so this must follow AddToPile and come
    // before the frame that tests the sway.
    item.transform().SetLocalPosition(Vec3(c.offset.x, c.height, c.offset.z));

    rig.Frame();

    EXPECT_EQ(Fell(rig, &item), c.falls);
    // The pile has one item, so a fall must also empty the container on the head, not just fill
    // the one for fallen items.
    EXPECT_EQ(rig.pileHeight(), c.falls ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwayAllowance, ::testing::ValuesIn(kAllowanceCases), CaseName());

TEST(Unhinge, FinishedItemNeverFallsBySway) {
    PileRig rig;
    rig.runner->fallOffThreshold = 1;
    SceneObject& item = rig.AddToPile();
    item.GetComponent<Unhinge>()->levelFinished = true;
    item.transform().SetLocalPosition(Vec3(10, 0.1f, 10));
    rig.Run(1.0f);
    EXPECT_FALSE(Fell(rig, &item));
}

struct HazardCase {
    const char* name;
    const char* tag;
    // Index 0 is the bottom of the pile.
    int hit;          // index of the item touched, pile of 3
    bool fall[3];     // which items are thrown off
    // When one item is left it is both ends, so the two indices are equal.
    int bottom, top;  // the runner's ends afterwards (-1: empty)
};

// "Obstacles" takes the touched item and all above it, "BottomObstacles" the touched item and all
// below it. A hit on item 1 therefore leaves item 0 in the first case and item 2 in the second.
const HazardCase kHazardCases[] = {
    {"ObstacleOnTop", "Obstacles", 2, {false, false, true}, 0, 1},
    {"ObstacleOnMiddle", "Obstacles", 1, {false, true, true}, 0, 0},
    {"ObstacleOnBottom", "Obstacles", 0, {true, true, true}, -1, -1},
    {"BottomObstacleOnBottom", "BottomObstacles", 0, {true, false, false}, 1, 2},
    {"BottomObstacleOnMiddle", "BottomObstacles", 1, {true, true, false}, 2, 2},
    {"BottomObstacleOnTop", "BottomObstacles", 2, {true, true, true}, -1, -1},
};

class HazardContact : public ::testing::TestWithParam<HazardCase> {};

TEST_P(HazardContact, KnocksOffTheTouchedItemAndThoseAboveOrBelow) {
    const HazardCase& c = GetParam();
    PileRig rig;
    std::vector<SceneObject*> items;
    std::vector<Collectible*> food;
    for (int i = 0; i < 3; ++i) {
        Collectible& f = rig.MakeFood("food" + std::to_string(i));
        f.cheeseON = true;
        rig.Frame();
        f.PlayerIsCollided();
        rig.runner->AddItemOnHead(f.object());
        items.push_back(&f.object());
        food.push_back(&f);
    }
    rig.Frame();
    // Read after the pile is built, so that only pulses from the contact are counted.
    const int popsBefore = rig.haptics.pops;
    Collider& hazard = rig.MakeZone(c.tag);

    // The handler is called directly, so the result doesn't depend on the physics finding an
    // overlap, and the checks below need no frame in between.
    food[size_t(c.hit)]->OnTriggerEnter(hazard);

    // One pulse per contact, not per item: the cases that throw all three items expect one as
    // well.
    EXPECT_EQ(rig.haptics.pops, popsBefore + 1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Fell(rig, items[size_t(i)]), c.fall[i]);
        EXPECT_EQ(food[size_t(i)]->isUnhinged, c.fall[i]);
        EXPECT_EQ(items[size_t(i)]->tag(), c.fall[i] ? "Untagged" : "Collectibles");
    }
    EXPECT_EQ(rig.runner->bottomMostItemOnHead.get(),
              c.bottom < 0 ? nullptr : items[size_t(c.bottom)]);
    EXPECT_EQ(rig.runner->topmostItemOnHead.get(), c.top < 0 ? nullptr : items[size_t(c.top)]);

    // The items left form a closed chain.
    rig.Frame();
    // An emptied pile has index -1 for both ends, which would read far outside the vector.
    if (c.bottom >= 0) {
        EXPECT_FALSE(PileRig::Link(items[size_t(c.bottom)])->itemBelowMe);
        EXPECT_FALSE(PileRig::Link(items[size_t(c.top)])->itemAboveMe);
    }
    // Every thrown item goes 2 s after the throw, the others stay.
    std::vector<Ref<SceneObject>> refs(items.begin(), items.end());
    // From here on the raw pointers to thrown items are stale; only the Refs taken above may be
    // asked about them.
    rig.Run(2.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(refs[size_t(i)].present(), !c.fall[i]);
}

INSTANTIATE_TEST_SUITE_P(Cases, HazardContact, ::testing::ValuesIn(kHazardCases), CaseName());

// One walk, up from the hit item ("Obstacles") or down from it ("BottomObstacles"), in a pile
// of 3 hit on its middle item.
struct WalkCase {
    const char* name;
    bool downward;
    int beyond;  // the other item the walk throws off
    int kept;    // the item left on the head
};

class ThrowWalk : public ::testing::TestWithParam<WalkCase> {};

// Every item of the walk gets the runner's velocity, the hit item's rotation and a spin of its
// own, and goes 2 s after the walk.
TEST_P(ThrowWalk, ThrownItemsFlyWithTheRunnersVelocityAndTumble) {
    const WalkCase& c = GetParam();
    PileRig rig;
    std::vector<SceneObject*> items = rig.Pile(3);
    rig.Frame();
    // The expected velocity is the plain difference of the two positions, (1.5 - 1, 0, 2.25 - 2) =
    // (0.5, 0, 0.25), with no division by the frame time.
    rig.runner->currentPosition = Vec3(1, 0, 2);
    rig.runner->finalPosition = Vec3(1.5f, 0, 2.25f);
    const Vec3 v(0.5f, 0, 0.25f);
    // Only the hit item is turned, so finding the same rotation on the other thrown item shows
    // that it was handed over. It is read here, before the throw moves the item to another parent.
    items[1]->transform().SetLocalRotation(math::AngleAxis(30, Vec3(0, 0, 1)));
    const Quat r = items[1]->transform().rotation();
    Unhinge* unhinge = items[1]->GetComponent<Unhinge>();

    if (c.downward)
        unhinge->UnhingeBelowItem();
    else
        unhinge->UnhingeItem();

    // The hit item comes first, then the one the walk reaches: 1 and 2 upward, 1 and 0 downward.
    const int thrown[2] = {1, c.beyond};
    for (int i : thrown) {
        SCOPED_TRACE(i);
        SceneObject* item = items[size_t(i)];
        EXPECT_EQ(item->tag(), "Untagged");
        EXPECT_TRUE(Fell(rig, item));
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(item->transform().rotation(), r)), 1.0f, 1e-5f);
        auto* body = item->GetComponent<RigidBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic);
        // The velocity, then an impulse down and back along the item's facing (mass 1).
        ExpectNear(body->velocity(), v + Vec3(0, -9.8f, 0) - 5.0f * item->transform().forward());
        EXPECT_NE(item->GetComponent<FallOff>(), nullptr);
    }
    rig.Frame();  // removals take effect at the end of the frame; the spins are applied
    for (int i : thrown) {
        EXPECT_EQ(items[size_t(i)]->GetComponent<RestorePosition>(), nullptr);
        EXPECT_EQ(items[size_t(i)]->GetComponent<Unhinge>(), nullptr);
    }
    const Vec3 spin1 = items[1]->GetComponent<RigidBody>()->angularVelocity();
    const Vec3 spin2 = items[size_t(c.beyond)]->GetComponent<RigidBody>()->angularVelocity();
    EXPECT_GT(glm::length(spin1 - spin2), 1.0f);              // each drew its own torque
    // This is where the two thrown items differ: the walk removes the link of the item it reaches
    // but leaves that of the item it started from.
    EXPECT_NE(items[1]->GetComponent<StackItem>(), nullptr);  // the first keeps its link
    EXPECT_EQ(items[size_t(c.beyond)]->GetComponent<StackItem>(), nullptr);
    EXPECT_EQ(rig.pileHeight(), 1);
    EXPECT_EQ(rig.runner->bottomMostItemOnHead.get(), items[size_t(c.kept)]);
    EXPECT_EQ(rig.runner->topmostItemOnHead.get(), items[size_t(c.kept)]);

    const Ref<SceneObject> first = items[1], second = items[size_t(c.beyond)];
    // The frame above plus 1.9 s is still short of the 2 s limit, and the further 0.1 s passes it,
    // which brackets the moment of removal.
    rig.Run(1.9f);
    EXPECT_TRUE(second.present());
    rig.Run(0.1f);
    EXPECT_FALSE(first.present());
    EXPECT_FALSE(second.present());
}

INSTANTIATE_TEST_SUITE_P(Cases, ThrowWalk,
                         ::testing::Values(WalkCase{"Upward", false, 2, 0},
                                           WalkCase{"Downward", true, 0, 2}),
                         CaseName());

TEST(Unhinge, SingleThrowStoresTheTorqueOfItsDraws) {
    PileRig rig;
    SceneObject& item = rig.AddToPile();
    item.transform().SetLocalRotation(math::AngleAxis(45, Vec3(0, 1, 0)));
    rig.Frame();
    // The draws of a throw, in their order: magnitude, then x, y, z.
    Random draws = rig.engine.random();
    // The generator was copied, so these draws leave the engine's own untouched and the throw
    // repeats the same sequence. The magnitude must come first because it bounds the other three.
    const float m = draws.Range(40.0f, 50.0f);
    const float x = draws.Range(-m, m);
    const float y = draws.Range(-m, m);
    const float z = draws.Range(-m, m);
    // The item is turned by 45 degrees, so its right differs from the world's x axis and the small
    // term of 10 shows which one is used.
    const Vec3 right = item.transform().right();
    Unhinge* unhinge = item.GetComponent<Unhinge>();

    unhinge->UnhingeItem();

    // The components can reach about 50,000, where neighbouring floats lie about 0.004 apart, so
    // the default tolerance of 1e-4 would demand exact equality.
    ExpectNear(unhinge->torque, Vec3(x, y, z) * 1000.0f + right * 10.0f, 1e-2f);
    EXPECT_GE(m, 40.0f);
    EXPECT_LE(m, 50.0f);
}

TEST(Unhinge, BottomLossLowersTheRestOntoTheHead) {
    PileRig rig;
    std::vector<SceneObject*> items = rig.Pile(4);
    rig.Frame();

    // Throws items 1 and 0. The runner's bottom reference moves to item 2 at once, but the
    // remaining items take time to come down, hence the half second before their heights are read:
    // 0.1 for the new bottom and 0.25 more for the next.
    items[1]->GetComponent<Unhinge>()->UnhingeBelowItem();
    EXPECT_EQ(rig.runner->bottomMostItemOnHead.get(), items[2]);
    rig.Run(0.5f);

    EXPECT_NEAR(items[2]->transform().localPosition().y, 0.1f, 1e-4f);
    EXPECT_NEAR(items[3]->transform().localPosition().y, 0.35f, 1e-4f);
}

TEST(Unhinge, WholePileLostFromBelowStartsNoReseat) {
    PileRig rig;
    std::vector<SceneObject*> items = rig.Pile(3);
    rig.Frame();
    items[2]->GetComponent<Unhinge>()->UnhingeBelowItem();
    // Counts every tween in the engine, straight after the call, so nothing else in this setup may
    // have one running.
    EXPECT_EQ(rig.engine.GetSubsystem<tween::TweenRunner>().count(), 0u);
    EXPECT_FALSE(rig.runner->bottomMostItemOnHead);
    EXPECT_FALSE(rig.runner->topmostItemOnHead);
}

TEST(Unhinge, StealingAMiddleItemTakesItAndThoseAboveIntoTheHands) {
    PileRig rig;
    std::vector<SceneObject*> items = rig.Pile(3);
    rig.Frame();
    Collider& hands = rig.MakeZone("StealingHands");

    items[1]->GetComponent<Unhinge>()->StealingFood(&hands.object());

    Transform& taken = hands.object().transform();
    // Stolen items keep their pile order under the hands, lowest first. The count is asserted
    // because the child lookups below depend on it.
    ASSERT_EQ(taken.childCount(), 2);
    EXPECT_EQ(&taken.GetChild(0).object(), items[1]);
    EXPECT_EQ(&taken.GetChild(1).object(), items[2]);
    EXPECT_EQ(rig.pileHeight(), 1);
    EXPECT_EQ(rig.runner->topmostItemOnHead.get(), items[0]);
    EXPECT_EQ(rig.runner->bottomMostItemOnHead.get(), items[0]);
    EXPECT_FALSE(PileRig::Link(items[0])->itemAboveMe);
    for (int i : {1, 2}) {
        SceneObject* item = items[size_t(i)];
        EXPECT_EQ(item->tag(), "Untagged");
        // Without a body or FallOff a stolen item neither tumbles nor gets destroyed, unlike a
        // thrown one.
        EXPECT_EQ(item->GetComponent<RigidBody>(), nullptr);
        EXPECT_EQ(item->GetComponent<FallOff>(), nullptr);
    }
    std::vector<Ref<SceneObject>> refs(items.begin(), items.end());
    // Longer than the 2 s after which a thrown item would be gone.
    rig.Run(3.0f);
    for (int i : {1, 2}) {
        ASSERT_TRUE(refs[size_t(i)].present());  // not destroyed
        SceneObject* item = items[size_t(i)];
        EXPECT_EQ(item->GetComponent<Unhinge>(), nullptr);
        // Theft removes only Unhinge of these two, while a throw removes RestorePosition as well.
        EXPECT_NE(item->GetComponent<RestorePosition>(), nullptr);
    }
}

// The item is made outside the pile and so has no StackItem; all three ways of losing it must then
// leave its body, tag and parent alone. The checks at 4.9 s and 5.1 s bracket the removal of the
// component, and the object itself stays.
TEST(Unhinge, ItemWithoutLinkThrowsNothingAndItsUnhingeGoesAfterFiveSeconds) {
    PileRig rig;
    SceneObject& item = rig.MakeItem();
    const Ref<SceneObject> kept = &item;
    Unhinge& unhinge = item.AddComponent<Unhinge>();
    unhinge.Init(rig.runner, 1, 1000);
    Collider& hands = rig.MakeZone("StealingHands");

    unhinge.UnhingeItem();
    unhinge.UnhingeBelowItem();
    unhinge.StealingFood(&hands.object());

    EXPECT_EQ(item.GetComponent<RigidBody>(), nullptr);
    EXPECT_EQ(item.tag(), "Collectibles");
    EXPECT_EQ(hands.object().transform().childCount(), 0);
    rig.Run(4.9f);
    EXPECT_NE(item.GetComponent<Unhinge>(), nullptr);
    rig.Run(0.2f);
    EXPECT_EQ(item.GetComponent<Unhinge>(), nullptr);
    EXPECT_TRUE(kept.present());
}

TEST(Unhinge, ItemAlreadyThrownIgnoresFurtherHazardsInTheSameFrame) {
    PileRig rig;
    std::vector<SceneObject*> items = rig.Pile(2);
    rig.Frame();
    Collider& hands = rig.MakeZone("StealingHands");
    // The upward walk takes item 1 along, so the calls below reach an item already thrown. A frame
    // in between would remove its Unhinge and leave nothing to call.
    items[0]->GetComponent<Unhinge>()->UnhingeItem();

    // Its Unhinge goes at the end of the frame; until then it acts no more.
    items[1]->GetComponent<Unhinge>()->StealingFood(&hands.object());
    items[1]->GetComponent<Unhinge>()->UnhingeItem();

    EXPECT_EQ(hands.object().transform().childCount(), 0);
    int bodies = 0;
    // Counted over the whole component list, since GetComponent returns a single body and would
    // hide a second one.
    for (const auto& c : items[1]->components())
        bodies += dynamic_cast<RigidBody*>(c.get()) != nullptr;
    EXPECT_EQ(bodies, 1);
}

// The scene data may bind the flag under its spelling as shipped; a binding with a stored
// value sets it whatever the channel carries.
TEST(Unhinge, SceneBindingByItsShippedSpellingRecordsTheCollisionFlag) {
    PileRig rig;
    SceneObject& item = rig.AddToPile();
    Unhinge* unhinge = item.GetComponent<Unhinge>();
    ResponseList responses;
    // The name is matched as text and differs from the spelling of the member checked below, so
    // correcting either one must not change this string.
    ASSERT_TRUE(responses.AddWithValue(*unhinge, "CollisionWithOject", true));
    responses.Invoke(Void{});
    EXPECT_TRUE(unhinge->collidedWithObject);
}

TEST(FallOff, TumblingTorqueIsDrawnEveryFrame) {
    PileRig rig;
    SceneObject& item = rig.AddToPile();
    rig.Frame();
    item.GetComponent<Unhinge>()->UnhingeItem();
    rig.Frame();  // FallOff finds its body before its first frame step
    auto* fall = item.GetComponent<FallOff>();
    ASSERT_NE(fall, nullptr);
    EXPECT_EQ(fall->rb.get(), item.GetComponent<RigidBody>());
    // A copy of the generator's state before the frame. Advancing it by three draws must bring it
    // level with the engine's generator, so one frame draws exactly three numbers; a fourth, from
    // any component in the rig, would put the two out of step.
    Random before = rig.engine.random();
    rig.Frame();
    Random after = before;
    for (int i = 0; i < 3; ++i) after.Range(-10.0f, 10.0f);
    EXPECT_EQ(rig.engine.random().NextU32(), after.NextU32());
}

}  // namespace
}  // namespace gobble::testing
