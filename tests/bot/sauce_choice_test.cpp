// The built-in player and the sauce request: it steers for the bottle asked for, clear of the
// others, until its one bottle is taken, on a small fixture and on a shipped level.
#include "bot/sauce_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bot/autoplay.h"
#include "collecting/sauce_item.h"
#include "game_types.h"
#include "platform/physics/physics.h"
#include "runner/collect_item.h"
#include "runner/player_controller.h"
#include "support/shipped_level.h"

namespace gobble::bot {
namespace {

// A runner at the origin with its trigger (1 unit wide) and nothing on its head, between
// bounds at x = +-3.6, and bottles 10 units ahead.
class SauceFixture : public ::testing::Test {
  protected:
    SauceFixture() {
        RegisterGameTypes();
        runner.SetTag("Player");
        controller.stack = &engine.CreateObject("stack", &runner.transform());
        trigger.playerController = &controller;
        for (float x : {-3.6f, 3.6f}) {
            SceneObject& side = engine.CreateObject("side");
            side.SetTag("BoundingBox");
            side.transform().SetPosition(Vec3(x, 1, 50));
            side.AddComponent<Collider>().size = Vec3(1, 4, 120);
        }
    }
    SceneObject& Bottle(const char* name, float x) {
        SceneObject& b = engine.CreateObject(name);
        b.SetTag("Collectibles");
        b.transform().SetPosition(Vec3(x, 0.15f, 10));
        auto& c = b.AddComponent<Collider>();
        c.size = Vec3(0.7f, 1.0f, 0.7f);
        c.center = Vec3(0, 0.5f, 0);
        b.AddComponent<SauceItem>();
        return b;
    }
    void Food(float x, float z) {
        SceneObject& f = engine.CreateObject("food");
        f.SetTag("Collectibles");
        f.transform().SetPosition(Vec3(x, 0.45f, z));
    }
    Engine engine;
    SceneObject& runner = engine.CreateObject("runner");
    PlayerController& controller = runner.AddComponent<PlayerController>();
    CollectItem& trigger = [this]() -> CollectItem& {
        SceneObject& sensor = engine.CreateObject("sensor", &runner.transform());
        sensor.AddComponent<Collider>().size = Vec3(1.0f, 1.2f, 0.8f);
        return sensor.AddComponent<CollectItem>();
    }();
};

// A food line runs into the middle bottle; whichever bottle is asked for is the one steered for,
// along the straight line to it: the aim is `bottleLead` units ahead on that line.
TEST_F(SauceFixture, SteersForTheBottleAskedFor) {
    const struct {
        const char* request;
        float x;
    } cases[] = {{"Sauce1", -1.6f}, {"Sauce2", 0}, {"Sauce3", 1.6f}};
    Bottle("Sauce1", -1.6f);
    Bottle("Sauce2", 0);
    Bottle("Sauce3", 1.6f);
    Food(0, 5);
    Food(0, 14);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        controller.activeSauceImage = c.request;
        AutoplayPointer a(engine, Vec2(540, 960));
        EXPECT_FLOAT_EQ(a.SteerX(runner), c.x * a.bottleLead / 10);
        a.bottleLead = 10;  // aiming at the bottle itself
        EXPECT_FLOAT_EQ(a.SteerX(runner), c.x);
    }
}

// Once the trigger has taken its bottle, those left on the track no longer matter: back to the
// food line, even right past them.
TEST_F(SauceFixture, BackToTheFoodOnceABottleIsTaken) {
    Bottle("Sauce1", -1.6f);
    Bottle("Sauce3", 1.6f);
    Food(0.9f, 8);
    controller.activeSauceImage = "Sauce1";
    AutoplayPointer a(engine, Vec2(540, 960));
    a.bottleLead = 10;
    EXPECT_FLOAT_EQ(a.SteerX(runner), -1.6f);
    trigger.sauceCollected = true;
    EXPECT_FLOAT_EQ(a.SteerX(runner), 0.9f);
}

// Without a request (or with one no bottle answers) every bottle is wrong: the food beyond a
// bottle is given up for a place the bottle cannot touch, its spin and pulse included.
TEST_F(SauceFixture, KeepsClearOfBottlesNotAskedFor) {
    const SceneObject& bottle = Bottle("Sauce2", 0);
    Food(0.2f, 12);
    for (const char* request : {"", "Sauce1"}) {
        SCOPED_TRACE(std::string("request '") + request + "'");
        controller.activeSauceImage = request;
        AutoplayPointer a(engine, Vec2(540, 960));
        const float reach = 1.2f * std::hypot(0.35f, 0.35f);  // the bottle's corner, pulsed
        const float steer = a.SteerX(runner);
        EXPECT_GE(std::abs(steer - bottle.transform().position().x), reach + 0.5f);
        EXPECT_LT(std::abs(steer), 2.8f) << "inside the bounds";
    }
}

TEST_F(SauceFixture, BottlesAreNoFoodTarget) {
    Bottle("Sauce2", 0.5f);
    AutoplayPointer a(engine, Vec2(540, 960));
    EXPECT_EQ(a.Target(runner), nullptr);
}

// Level 2 played by the built-in player, with each of the three sauces asked for in turn (the
// request drawn is replaced by the one under test as soon as it is named): the first bottle
// taken is the one asked for, and the verdict is "yes".
TEST(SauceChoicePlaythrough, TakesTheRequestedBottleOnAShippedLevel) {
    for (const char* request : {"Sauce1", "Sauce2", "Sauce3"}) {
        SCOPED_TRACE(request);
        testing::ShippedLevel level(2, nullptr);
        AutoplayPointer bot(*level.engine, Vec2(540, 960));
        level.engine->SetPointerInput(&bot);
        std::string verdict;
        level.engine->assets()
            .FindAs<StringEvent>("CorrectSauceCollected")
            ->AddListener({&verdict, [](void* out, const std::string& yesOrNo) {
                               *static_cast<std::string*>(out) = yesOrNo;
                           }});
        bool asked = false;
        for (int frame = 0; frame < 60 * 30 && !level.trigger->sauceCollected; ++frame) {
            level.Play(1);
            if (!asked && !level.runner->activeSauceImage.empty()) {
                level.runner->NameOfActiveSauce(request);
                asked = true;
            }
        }
        ASSERT_TRUE(asked);
        ASSERT_TRUE(level.trigger->sauceCollected);
        EXPECT_EQ(level.runner->sauceCollected, request);
        EXPECT_EQ(verdict, "yes");
    }
}

}  // namespace
}  // namespace gobble::bot
