/*
 * Drives a Collectible through its life on a PileRig: drawing a shape, idling on the track,
 * pickup, being fed, and losing items to obstacles or hands. A test makes food, sets any flags
 * before the first frame because that frame picks the shape, then calls the event methods directly
 * and steps time by hand. Results are read from child active states, scales, rotations, tween
 * counts, haptic pops and pile height, so the order of calls and frames matters throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "runner/pile_rig.h"
#include "support/case_name.h"

namespace gobble::testing {
namespace {

// Looks at direct children only and uses activeSelf, so a disabled parent does not hide a name.
// Comparing the result with a one-element vector proves both that the expected shape is on and
// that no sibling is.
std::vector<std::string> ActiveShapes(SceneObject& item) {
    std::vector<std::string> names;
    for (Transform* child : item.transform().children())
        if (child->object().activeSelf()) names.push_back(child->object().name());
    return names;
}

// The flags are pointers to members, so one case can raise several at once. trackShape is the
// child shown before pickup and activeCollectible the object held for the pile; burger halves use
// the same name for both.
struct FlagCase {
    const char* name;
    std::vector<bool Collectible::*> flags;
    const char* trackShape;
    const char* activeCollectible;
};

class FoodFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FoodFlags, FirstTrueFlagInOrderPicksTheShape) {
    const FlagCase& c = GetParam();
    PileRig rig;
    Collectible& food = rig.MakeFood();
    // The listing order has no effect, since all flags are up before the frame runs. With tomatoON
    // listed before cheeseON, cheese still has to win.
    for (auto flag : c.flags) food.*flag = true;

    rig.Frame();

    EXPECT_EQ(ActiveShapes(food.object()), std::vector<std::string>{c.trackShape});
    ASSERT_TRUE(food.activeCollectible);
    EXPECT_EQ(food.activeCollectible->name(), c.activeCollectible);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FoodFlags,
    ::testing::Values(
        FlagCase{"Fruit", {&Collectible::fruitON}, "fruit", "slicedFruit"},
        FlagCase{"Fruit2", {&Collectible::fruit2ON}, "fruit2", "slicedFruit2"},
        FlagCase{"CheeseBeforeTomato",
                 {&Collectible::tomatoON, &Collectible::cheeseON},
                 "cheese",
                 "meltedCheese"},
        FlagCase{"FruitBeforeAll",
                 {&Collectible::pattyON, &Collectible::fruit1ON},
                 "fruit1",
                 "slicedFruit1"},
        FlagCase{"BurgerBottom", {&Collectible::burgerBottomON}, "burgerBottom", "burgerBottom"},
        FlagCase{"BurgerTop",
                 {&Collectible::burgerTopON, &Collectible::onionON},
                 "burgerTop",
                 "burgerTop"},
        FlagCase{"Lettuce", {&Collectible::lettuceON}, "lettuce", "slicedLettuce"},
        FlagCase{"Patty", {&Collectible::pattyON}, "patty", "cookedPatty"}),
    CaseName());

// The draw is random, so 120 items are made to see all six shapes. If the shapes are equally
// likely, a given one is missed with probability (5/6)^120, about 3e-10.
TEST(Collectible, UnflaggedItemsDrawOneOfSixShapesNeverFruitOrLettuce) {
    PileRig rig;
    std::vector<Collectible*> items;
    for (int i = 0; i < 120; ++i) items.push_back(&rig.MakeFood());
    rig.Frame();

    const std::map<std::string, std::string> onStack = {
        {"burgerBottom", "burgerBottom"}, {"burgerTop", "burgerTop"}, {"cheese", "meltedCheese"},
        {"onion", "slicedOnion"},         {"patty", "cookedPatty"},   {"tomato", "slicedTomato"}};
    std::set<std::string> seen;
    for (Collectible* food : items) {
        std::vector<std::string> shown = ActiveShapes(food->object());
        ASSERT_EQ(shown.size(), 1u);
        // Must abort the test on an unknown name, because onStack.at below would throw for it.
        ASSERT_TRUE(onStack.count(shown[0])) << shown[0];
        seen.insert(shown[0]);
        // The shape hidden at the mouth is the one visible on the pile.
        EXPECT_EQ(food->activeCollectible->name(), onStack.at(shown[0]));
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(Collectible, IdleItemSpinsAndPulses) {
    PileRig rig;
    Collectible& food = rig.MakeFood();
    food.pattyON = true;
    rig.Frame(0.05f);  // the idle tweens start in this first frame
    Transform& t = food.object().transform();

    rig.Run(1.25f, 0.05f);  // a quarter turn
    // A quaternion and its negation are the same rotation, so the absolute dot product is compared
    // with 1. A quarter turn in 1.25 s means a full turn takes 5 s.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), math::AngleAxis(90, Vec3(0, 1, 0)))), 1, 1e-5f);
    rig.Run(1.75f, 0.05f);  // 3 s: the pulse is at its largest
    EXPECT_NEAR(t.localScale().x, 1.2f, 1e-4f);
    rig.Run(3.0f, 0.05f);  // 6 s: back to its size
    EXPECT_NEAR(t.localScale().y, 1.0f, 1e-4f);
}

TEST(Collectible, PickupStopsIdleMotionShrinksAndSwapsThenBounces) {
    PileRig rig;
    Collectible& food = rig.MakeFood();
    food.tomatoON = true;
    rig.Run(1.0f, 0.05f);
    Transform& t = food.object().transform();
    SceneObject& track = *food.tomato;
    SceneObject& sliced = *food.slicedTomato;

    food.PlayerIsCollided();
    const Quat turned = t.rotation();
    // Pickup can interrupt the pulse at any size. Resetting to 1 ensures that a scale above 1
    // later comes from the bounce and not from a leftover pulse.
    t.SetLocalScale(Vec3(1));
    // Three 0.05 s steps catch successive stages: the track shape partly shrunk, then swapped for
    // the sliced one, then the whole item scaled up.
    rig.Frame(0.05f);
    EXPECT_TRUE(track.activeSelf());
    EXPECT_LT(track.transform().localScale().x, 1.0f);  // shrinking
    rig.Frame(0.05f);
    EXPECT_FALSE(track.activeSelf());
    EXPECT_TRUE(sliced.activeSelf());
    rig.Frame(0.05f);
    EXPECT_GT(t.localScale().x, 1.0f);  // the bounce
    rig.Run(1.0f, 0.05f);
    EXPECT_NEAR(t.localScale().x, 1.0f, 1e-4f);
    // At the idle rate of 72 degrees per second, the 1.15 s since pickup would have turned the
    // item by about 83 degrees.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), turned)), 1, 1e-6f);  // no more spin
}

TEST(Collectible, SecondPickupDoesNothing) {
    PileRig rig;
    Collectible& food = rig.MakeFood();
    food.cheeseON = true;
    rig.Frame();
    food.PlayerIsCollided();
    rig.Run(0.2f);
    auto& tweens = rig.engine.GetSubsystem<tween::TweenRunner>();
    const size_t bouncing = tweens.CountOn(food.object());
    // One tween on the root is the baseline; a repeated pickup that started another bounce would
    // raise it.
    EXPECT_EQ(bouncing, 1u);

    food.cheese->SetActive(true);  // would be swapped again by a second conversion
    food.PlayerIsCollided();
    rig.Run(0.2f);

    EXPECT_TRUE(food.cheese->activeSelf());
    EXPECT_EQ(tweens.CountOn(food.object()), bouncing);
    EXPECT_EQ(tweens.CountOn(*food.cheese), 0u);
}

TEST(Collectible, BurgerPartsKeepTheirShapeAndStartCastingShadows) {
    PileRig rig;
    Collectible& bottom = rig.MakeFood("bottom");
    bottom.burgerBottomON = true;
    Collectible& top = rig.MakeFood("top");
    top.burgerTopON = true;
    rig.Frame();

    bottom.PlayerIsCollided();
    top.PlayerIsCollided();

    // Checked before any frame runs, so shadow casting has to be switched on inside
    // PlayerIsCollided itself. The bottom carries its renderer on the shape, the top on its child
    // parts.
    EXPECT_EQ(bottom.burgerBottom->transform().localScale(), Vec3(100));
    EXPECT_TRUE(bottom.burgerBottom->GetComponent<MeshRenderer>()->castShadows);
    EXPECT_EQ(top.burgerTop->transform().localScale(), Vec3(1));
    for (Transform* part : top.burgerTop->transform().children())
        EXPECT_TRUE(part->object().GetComponent<MeshRenderer>()->castShadows);
    rig.Run(0.2f);
    EXPECT_EQ(ActiveShapes(bottom.object()), std::vector<std::string>{"burgerBottom"});
    EXPECT_EQ(ActiveShapes(top.object()), std::vector<std::string>{"burgerTop"});
    EXPECT_GT(bottom.object().transform().localScale().x, 1.0f);  // only the bounce
}

TEST(Collectible, FedItemHidesOnceItSinksToTheMouth) {
    PileRig rig;
    Collectible& food = rig.MakeFood();
    food.onionON = true;
    rig.Frame();
    food.PlayerIsCollided();
    // Lets the swap finish, so that slicedOnion is the visible shape before feeding starts.
    rig.Run(0.2f);
    SceneObject& mouth = rig.engine.CreateObject("mouth");
    mouth.transform().SetPosition(Vec3(0, 2, 0));
    food.object().transform().SetPosition(Vec3(0, 2.5f, 0));

    // Does not hide the item at once: at height 2.5 it stays visible above the mouth at 2, and
    // being exactly level counts as arrived.
    food.StartDisappearing(&mouth.transform());
    rig.Frame();
    EXPECT_TRUE(food.slicedOnion->activeSelf());
    food.object().transform().SetPosition(Vec3(0, 2, 0));  // level with the mouth
    rig.Frame();
    EXPECT_FALSE(food.slicedOnion->activeSelf());
}

TEST(Collectible, ItemOnTheTrackOnlyTakesTheFlagAndThePulseFromAnObstacle) {
    PileRig rig;
    Collectible& food = rig.MakeFood();
    rig.Frame();
    Collider& spoon = rig.MakeZone("Obstacles");
    Collider& fork = rig.MakeZone("BottomObstacles");
    Collider& hands = rig.MakeZone("StealingHands");

    food.OnTriggerEnter(spoon);
    food.OnTriggerEnter(fork);
    food.OnTriggerEnter(spoon);
    food.OnTriggerEnter(hands);

    // Four contacts give one flag and one pop. The hands neither reparent the item nor change its
    // tag, as it is not on the pile.
    EXPECT_TRUE(food.isUnhinged);
    EXPECT_EQ(rig.haptics.pops, 1);
    EXPECT_EQ(food.object().transform().parent(), nullptr);
    EXPECT_EQ(food.object().tag(), "Collectibles");
}

TEST(Collectible, SecondObstacleContactOnThePileDoesNothing) {
    PileRig rig;
    std::vector<Collectible*> food;
    for (int i = 0; i < 2; ++i) {
        food.push_back(&rig.MakeFood());
        rig.runner->AddItemOnHead(food.back()->object());
    }
    rig.Frame();
    Collider& spoon = rig.MakeZone("Obstacles");
    Collider& fork = rig.MakeZone("BottomObstacles");
    // Taken after stacking, so pops from building the pile cannot affect the result.
    const int pops = rig.haptics.pops;

    // The top item of two is hit, so the height goes from 2 to 1 and food[0] becomes topmost.
    // Handling a later contact again would add pops or disturb the remaining item.
    food[1]->OnTriggerEnter(spoon);
    food[1]->OnTriggerEnter(spoon);
    food[1]->OnTriggerEnter(fork);

    EXPECT_EQ(rig.haptics.pops, pops + 1);
    EXPECT_EQ(rig.pileHeight(), 1);
    EXPECT_EQ(rig.runner->topmostItemOnHead.get(), &food[0]->object());
}

TEST(Collectible, StealingHandsTakeTheItemAndThoseAbove) {
    PileRig rig;
    std::vector<Collectible*> food;
    for (int i = 0; i < 3; ++i) {
        food.push_back(&rig.MakeFood());
        rig.runner->AddItemOnHead(food.back()->object());
    }
    rig.Frame();
    Collider& hands = rig.MakeZone("StealingHands");

    // Taking the middle of three moves food[1] and food[2] under the hands and leaves food[0].
    // Theft does not set isUnhinged, unlike an obstacle hit.
    food[1]->OnTriggerEnter(hands);

    EXPECT_EQ(hands.object().transform().childCount(), 2);
    EXPECT_EQ(rig.pileHeight(), 1);
    EXPECT_FALSE(food[1]->isUnhinged);
}

}  // namespace
}  // namespace gobble::testing
