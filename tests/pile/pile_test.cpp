// What every pile item carries, on a pile built by hand: its links to its neighbours, the walk
// along them, and the sway back toward the pile's axis.
#include "pile/pile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/scene/engine.h"

namespace gobble {
namespace {

// A container with `n` items piled 0.25 apart from local height 0.1, each linked to its
// neighbours as a runner links them.
struct HandPile {
    Engine engine;
    SceneObject& container = engine.CreateObject("pile");
    std::vector<SceneObject*> items;

    explicit HandPile(int n) {
        for (int i = 0; i < n; ++i) {
            SceneObject& item =
                engine.CreateObject("item" + std::to_string(i), &container.transform());
            item.transform().SetLocalPosition(Vec3(0, 0.1f + 0.25f * float(i), 0));
            StackItem& link = item.AddComponent<StackItem>();
            if (!items.empty()) {
                link.itemBelowMe = items.back();
                Link(*items.back()).itemAboveMe = &item;
            }
            items.push_back(&item);
        }
    }
    static StackItem& Link(SceneObject& item) { return *item.GetComponent<StackItem>(); }
    // Every item sways back as the item of height i + 1 of the pile.
    void RestoreAll(float wiggliness, float positionIntensity, float rotationIntensity) {
        for (size_t i = 0; i < items.size(); ++i)
            items[i]->AddComponent<RestorePosition>().Init(wiggliness, positionIntensity,
                                                           rotationIntensity, int(i) + 1);
    }
    void Frame(float dt) { engine.Step(dt); }
    void Run(float seconds, float dt) {
        for (int i = 0, n = int(seconds / dt + 0.5f); i < n; ++i) Frame(dt);
    }
    std::vector<std::string> Walk(SceneObject* from, Along way, Links links, int upTo = 99) {
        std::vector<std::string> seen;
        WalkChain(from, way, links, [&](SceneObject& o) {
            seen.push_back(o.name());
            return int(seen.size()) < upTo;
        });
        return seen;
    }
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(StackItem, ClosingTheLinkOfAMiddleItemJoinsItsNeighbours) {
    HandPile pile(3);
    HandPile::Link(*pile.items[1]).CloseTheBrokenLink();

    EXPECT_EQ(HandPile::Link(*pile.items[0]).itemAboveMe.get(), pile.items[2]);
    EXPECT_EQ(HandPile::Link(*pile.items[2]).itemBelowMe.get(), pile.items[0]);
    // The leaving item keeps its own links.
    EXPECT_EQ(HandPile::Link(*pile.items[1]).itemBelowMe.get(), pile.items[0]);
    EXPECT_EQ(HandPile::Link(*pile.items[1]).itemAboveMe.get(), pile.items[2]);
}

TEST(StackItem, ClosingALinkSkipsNeighboursWithoutLinks) {
    HandPile pile(3);
    pile.engine.Destroy(HandPile::Link(*pile.items[0]));
    pile.Frame(0.02f);

    HandPile::Link(*pile.items[1]).CloseTheBrokenLink();

    EXPECT_EQ(HandPile::Link(*pile.items[2]).itemBelowMe.get(), pile.items[0]);
}

TEST(WalkChain, GoesEitherWayToTheEndOrUntilTheVisitSaysStop) {
    HandPile pile(4);
    using List = std::vector<std::string>;
    EXPECT_EQ(pile.Walk(pile.items[1], Along::Up, Links::Keep), (List{"item1", "item2", "item3"}));
    EXPECT_EQ(pile.Walk(pile.items[2], Along::Down, Links::Keep),
              (List{"item2", "item1", "item0"}));
    EXPECT_EQ(pile.Walk(pile.items[0], Along::Up, Links::Keep, 2), (List{"item0", "item1"}));
}

TEST(WalkChain, TakingTheLinksOffStillReachesTheEndAndLeavesNoLinkBehind) {
    HandPile pile(3);
    EXPECT_EQ(pile.Walk(pile.items[0], Along::Up, Links::TakeOff),
              (std::vector<std::string>{"item0", "item1", "item2"}));
    pile.Frame(0.02f);
    for (SceneObject* item : pile.items) EXPECT_EQ(item->GetComponent<StackItem>(), nullptr);
}

TEST(WalkChain, AVisitThatMendsTheLinksAroundItGoesOnAlongTheOldOnes) {
    HandPile pile(3);
    std::vector<std::string> seen;
    WalkChain(pile.items[0], Along::Up, Links::Keep, [&](SceneObject& o) {
        seen.push_back(o.name());
        HandPile::Link(o).CloseTheBrokenLink();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"item0", "item1", "item2"}));
}

TEST(RestorePosition, SwayedItemSwingsBackPastItsPlaceAndSettles) {
    HandPile pile(1);
    pile.RestoreAll(/*wiggliness*/ 0.5f, /*position*/ 100, /*rotation*/ 5);  // 1 unit a second
    SceneObject& item = *pile.items[0];
    pile.Frame(0.1f);  // the restoring component takes its starting rotation
    item.transform().SetLocalPosition(Vec3(0.5f, 0.1f, 0.2f));
    item.transform().SetLocalRotation(math::AngleAxis(40, Vec3(0, 0, 1)));

    pile.Frame(0.1f);
    // 0.1 of movement toward (0, 0.1, 0); half of the move is carried over, the other way.
    ExpectNear(item.transform().localPosition(), Vec3(0.40715f, 0.1f, 0.16286f));
    EXPECT_NEAR(item.GetComponent<RestorePosition>()->accumulatedDisplacementX, -0.04642f, 1e-5f);

    pile.Run(20.0f, 0.1f);
    ExpectNear(item.transform().localPosition(), Vec3(0, 0.1f, 0), 1e-3f);
    EXPECT_NEAR(std::abs(item.transform().localRotation().w), 1.0f, 1e-4f);
}

TEST(RestorePosition, HigherItemsReturnFaster) {
    HandPile pile(3);
    pile.RestoreAll(/*wiggliness*/ 0, /*position*/ 10, /*rotation*/ 0);
    pile.Frame(0.1f);
    for (SceneObject* item : pile.items) {
        Vec3 p = item->transform().localPosition();
        item->transform().SetLocalPosition(Vec3(1, p.y, 0));
    }
    pile.Frame(0.1f);
    // Item i + 1 of the pile moves back 0.01 x (i + 1) in the 0.1 s frame.
    EXPECT_NEAR(pile.items[0]->transform().localPosition().x, 0.99f, 1e-5f);
    EXPECT_NEAR(pile.items[1]->transform().localPosition().x, 0.98f, 1e-5f);
    EXPECT_NEAR(pile.items[2]->transform().localPosition().x, 0.97f, 1e-5f);
}

}  // namespace
}  // namespace gobble
