// A level that starts with food on the runner's head: the shipped content's first level, with
// items of the shipped food prefab collected through the runner's trigger in its first frame.
#include "runner/starting_pile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "collecting/collecting.h"
#include "game_types.h"
#include "pile/pile.h"
#include "platform/content/content.h"
#include "platform/physics/physics_world.h"
#include "runner/runner.h"
#include "stack_loss/unhinge.h"
#include "support/shipped_level.h"

namespace gobble::testing {
namespace {

constexpr float kDt = 1.0f / 60;

// Scene `scene` of the shipped content, built as a launch builds it, not yet stepped.
struct PileLevel {
    ScriptedPointer pointer;
    std::shared_ptr<content::Content> content;
    std::unique_ptr<Engine> engine;
    std::vector<content::Problem> problems;
    int made = 0;       // how many food items the pile asked for were made
    int collected = 0;  // what ItemCollected carried

    PileLevel(int scene, int pile) {
        RegisterGameTypes();
        content = content::Content::Open(kShippedContent, problems);
        EXPECT_TRUE(content) << Problems(problems);
        engine = std::make_unique<Engine>(Services{.pointer = &pointer});
        engine->GetSubsystem<PhysicsWorld>().SetSettings(content->physics());
        content::InstallSceneLoader(*engine, content);
        EXPECT_TRUE(engine->LoadSceneNow(scene));
        engine->assets()
            .FindAs<IntEvent>("ItemCollected")
            ->AddListener({this, [](void* self, const int& n) {
                               static_cast<PileLevel*>(self)->collected += n;
                           }});
        made = StartWithPile(*engine, pile, [this] { return Food(); });
    }
    SceneObject* Food() { return content->Instantiate(*engine, "food_item", nullptr, problems); }
    PlayerController& runner() { return *engine->Find("Player")->GetComponent<PlayerController>(); }
    std::vector<SceneObject*> Pile() {
        std::vector<SceneObject*> items;
        for (Transform* t : runner().stack->transform().children()) items.push_back(&t->object());
        return items;
    }
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) engine->Step(kDt);
    }
};

TEST(StartingPile, IsOnTheHeadAfterTheFirstFrameAsIfCollected) {
    PileLevel level(1, 5);
    ASSERT_EQ(level.made, 5);
    EXPECT_EQ(level.collected, 0) << "nothing happens before the level's first frame";
    level.Play(1);
    EXPECT_EQ(level.collected, 5) << "each item is announced as the trigger announces food";
    std::vector<SceneObject*> pile = level.Pile();
    ASSERT_EQ(pile.size(), 5u);
    PlayerController& runner = level.runner();
    EXPECT_EQ(runner.bottomMostItemOnHead.get(), pile.front());
    EXPECT_EQ(runner.topmostItemOnHead.get(), pile.back());
    const Vec3 head = runner.stack->transform().position();
    for (size_t i = 0; i < pile.size(); ++i) {
        SCOPED_TRACE(i);
        SceneObject& item = *pile[i];
        EXPECT_TRUE(item.GetComponent<Collectible>()->isCollided);
        EXPECT_NE(item.GetComponent<RestorePosition>(), nullptr);
        EXPECT_NE(item.GetComponent<Unhinge>(), nullptr);
        auto* link = item.GetComponent<StackItem>();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->itemBelowMe.get(), i == 0 ? nullptr : pile[i - 1]);
        EXPECT_EQ(link->itemAboveMe.get(), i + 1 == pile.size() ? nullptr : pile[i + 1]);
        // Stacked a quarter unit apart from 0.1 above the head, the runner standing still.
        EXPECT_NEAR(item.transform().position().y, head.y + 0.1f + 0.25f * float(i), 1e-3f);
    }
    EXPECT_EQ(level.engine->Find("Starting Pile"), nullptr) << "its work is done";
}

// Each item went through its track look first, so the pickup turns it into its stack look,
// stops its spin and pulse and ends its bounce at its own size.
TEST(StartingPile, ItemsTakeTheirStackLookAndStopTheirIdleMotion) {
    PileLevel level(1, 12);
    level.Play(10);
    std::vector<SceneObject*> pile = level.Pile();
    ASSERT_EQ(pile.size(), 12u);
    std::vector<Quat> turned;
    for (SceneObject* item : pile) turned.push_back(item->transform().rotation());
    level.Play(80);  // past the 0.1 s swap and the 1 s bounce
    for (size_t i = 0; i < pile.size(); ++i) {
        SCOPED_TRACE(i);
        SceneObject& item = *pile[i];
        const Collectible& food = *item.GetComponent<Collectible>();
        int shown = 0;
        for (Transform* shape : item.transform().children()) shown += shape->object().activeSelf();
        EXPECT_EQ(shown, 1);
        for (const Ref<SceneObject>& track : {food.cheese, food.onion, food.patty, food.tomato})
            EXPECT_FALSE(track->activeSelf()) << track->name() << " is swapped for its stack look";
        EXPECT_LT(glm::length(item.transform().localScale() - Vec3(1)), 1e-3f);
        EXPECT_GT(std::abs(glm::dot(item.transform().rotation(), turned[i])), 0.9999f) << "no spin";
    }
}

// Once the run begins the pile sways with the runner's sideways motion and comes back, as a
// pile gathered on the track does.
TEST(StartingPile, SwaysWithTheRunner) {
    PileLevel level(1, 10);
    level.pointer.Press(Vec2(270, 300));
    level.Play(1);
    float trail = 0;  // the top item's farthest local x against the move
    for (int frame = 0; frame < 40; ++frame) {
        level.pointer.MoveTo(level.pointer.state.position + Vec2(3, 0));
        level.Play(1);
        trail = std::min(trail, level.runner().topmostItemOnHead->transform().localPosition().x);
    }
    EXPECT_LT(trail, -0.05f) << "the top trails a move to the right";
    level.Play(120);  // the finger held still
    EXPECT_GT(level.runner().topmostItemOnHead->transform().localPosition().x, trail / 2)
        << "and swings back";
    EXPECT_GE(level.runner().stackHeight, 10) << "a gentle drag loses nothing";
}

TEST(StartingPile, NeedsARunner) {
    PileLevel start(0, 5);  // the start scene: no runner
    EXPECT_EQ(start.made, 0);
    for (const auto& o : start.engine->objects())
        EXPECT_EQ(o->GetComponent<Collectible>(), nullptr) << "no food was made";
}

TEST(StartingPile, FoodThatCannotBeMadeShortensIt) {
    PileLevel level(1, 0);
    int calls = 0;
    int made = StartWithPile(
        *level.engine, 6, [&]() -> SceneObject* { return ++calls <= 2 ? level.Food() : nullptr; });
    EXPECT_EQ(made, 2);
    EXPECT_EQ(calls, 3) << "it stops at the first failure";
    level.Play(1);
    EXPECT_EQ(level.Pile().size(), 2u);
}

}  // namespace
}  // namespace gobble::testing
