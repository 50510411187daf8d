#pragma once
// A runner with a pile on its head, built in code:
//   body:   playerMain, kinematic RigidBody; its child "stack" is the pile's container
//   fallen: the container for knocked-off items
//   runner: PlayerController with the pile tuning below, channels for failure
// The runner does not move until a test sets canMove, so the pile only sways when a test asks.
// Food items are built with their eighteen shapes as inactive children.
#include <string>
#include <vector>

#include "channels/listeners.h"
#include "collecting/collecting.h"
#include "game_types.h"
#include "pile/pile.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "runner/runner.h"
#include "stack_loss/stack_loss.h"
#include "support/bind_listener.h"

namespace gobble::testing {

inline constexpr const char* kShapeNames[18] = {
    "fruit",        "fruit1",       "fruit2",        "burgerBottom", "burgerTop",   "cheese",
    "lettuce",      "onion",        "patty",         "tomato",       "slicedFruit", "slicedFruit1",
    "slicedFruit2", "meltedCheese", "slicedLettuce", "slicedOnion",  "cookedPatty", "slicedTomato"};

// The runner's pile settings.
struct PileTuning {
    float curviness;
    float heightCurvinessFactor;
    float stackSwayLimit;
    float heightAmplitudeSensitivity;
    float stackSwayFlexibility;
    float wiggliness;
    float displacementRotationRatio;
    float restorePositionIntensity;
    float restoreRotationIntensity;
    float fallOffThreshold;
    float thresholdSensitivity;
};

// Quiet: nothing sways unless a test says so (the runner does not move by itself, and
// DisplaceStackItems moves as far as asked), nothing sways back, nothing falls by sway.
inline constexpr PileTuning kQuietTuning{.curviness = 2,
                                         .heightCurvinessFactor = 1,
                                         .stackSwayLimit = 0,
                                         .heightAmplitudeSensitivity = 0,
                                         .stackSwayFlexibility = 1000,
                                         .wiggliness = 0.5f,
                                         .displacementRotationRatio = 10,
                                         .restorePositionIntensity = 0,
                                         .restoreRotationIntensity = 0,
                                         .fallOffThreshold = 1000,
                                         .thresholdSensitivity = 1};

// Realistic sway and return, on a steady pile: no item falls.
inline constexpr PileTuning kWeavingTuning{.curviness = 2,
                                           .heightCurvinessFactor = 1,
                                           .stackSwayLimit = 0.2f,
                                           .heightAmplitudeSensitivity = 0.5f,
                                           .stackSwayFlexibility = 2,
                                           .wiggliness = 0.9f,
                                           .displacementRotationRatio = 20,
                                           .restorePositionIntensity = 20,
                                           .restoreRotationIntensity = 5,
                                           .fallOffThreshold = 1000,
                                           .thresholdSensitivity = 1};

// Counts what the runner and its trigger announce.
struct PileLog : Component {
    int levelFailed = 0;
    int collected = 0;
    int pileAtCollect = -1;  // the pile's height while ItemCollected was being raised
    std::vector<SceneObject*> cameraTargets;
    SceneObject* stack = nullptr;
    void LevelFailed() { ++levelFailed; }
    void ItemCollected(int n) {
        collected += n;
        pileAtCollect = stack ? stack->transform().childCount() : -1;
    }
    void ChangeCameraTarget(SceneObject* o) { cameraTargets.push_back(o); }
    static void Describe(TypeInfo<PileLog>& t) {
        t.Operation<&PileLog::LevelFailed>("LevelFailed");
        t.Operation<&PileLog::ItemCollected>("ItemCollected");
        t.Operation<&PileLog::ChangeCameraTarget>("ChangeCameraTarget");
    }
};

struct PileRig {
    static constexpr float kDt = 0.02f;

    RecordingHaptics haptics;
    ScriptedPointer pointer;
    Engine engine{Services{.haptics = &haptics, .pointer = &pointer}};
    VoidEvent& levelFailed = engine.assets().Create<VoidEvent>("LevelFailed");
    IntEvent& itemCollected = engine.assets().Create<IntEvent>("ItemCollected");
    SceneObjectEvent& cameraTarget = engine.assets().Create<SceneObjectEvent>("ChangeCameraTarget");
    IntEvent& stackHeight = engine.assets().Create<IntEvent>("StackHeight");
    VoidEvent& gameStarted = engine.assets().Create<VoidEvent>("GameStarted");

    SceneObject* body = nullptr;
    SceneObject* stack = nullptr;
    SceneObject* fallen = nullptr;
    PlayerController* runner = nullptr;
    PileLog* log = nullptr;

    PileRig() {
        RegisterGameTypes();
        Registry::Global().Register<PileLog>("TestPileLog");
        body = &engine.CreateObject("body");
        body->AddComponent<RigidBody>().isKinematic = true;
        stack = &engine.CreateObject("stack", &body->transform());
        stack->transform().SetLocalPosition(Vec3(0, 1, 0));
        fallen = &engine.CreateObject("fallenOffItems");

        SceneObject& runnerObject = engine.CreateObject("runner");
        runner = &runnerObject.AddComponent<PlayerController>();
        runner->playerMain = body;
        runner->stack = stack;
        runner->fallenOffItems = fallen;
        runner->GameStarted = &gameStarted;
        runner->StackHeight = &stackHeight;
        runner->LevelFailed = &levelFailed;
        Tune(kQuietTuning);

        // Listeners subscribe when they come alive: their channels are set first.
        engine.BeginBatch();
        SceneObject& logObject = engine.CreateObject("log");
        log = &logObject.AddComponent<PileLog>();
        log->stack = stack;
        Bind<VoidListener>(logObject, levelFailed, "LevelFailed");
        Bind<IntListener>(logObject, itemCollected, "ItemCollected");
        Bind<SceneObjectListener>(logObject, cameraTarget, "ChangeCameraTarget");
        engine.EndBatch();
    }

    template <class L, class E>
    void Bind(SceneObject& on, E& channel, const char* operation) {
        BindListener<L>(on, channel, *log, operation);
    }

    void Tune(const PileTuning& t) {
        runner->curviness = t.curviness;
        runner->heightCurvinessFactor = t.heightCurvinessFactor;
        runner->stackSwayLimit = t.stackSwayLimit;
        runner->heightAmplitudeSensitivity = t.heightAmplitudeSensitivity;
        runner->stackSwayFlexibility = t.stackSwayFlexibility;
        runner->wiggliness = t.wiggliness;
        runner->displacementRotationRatio = t.displacementRotationRatio;
        runner->restorePositionIntensity = t.restorePositionIntensity;
        runner->restoreRotationIntensity = t.restoreRotationIntensity;
        runner->fallOffThreshold = t.fallOffThreshold;
        runner->thresholdSensitivity = t.thresholdSensitivity;
    }

    void Frame(float dt = kDt) { engine.Step(dt); }
    void Run(float seconds, float dt = kDt) {
        for (int i = 0, n = int(seconds / dt + 0.5f); i < n; ++i) Frame(dt);
    }

    // A bare item (no food component) tagged as collectable, on the track.
    SceneObject& MakeItem(const std::string& name = "item") {
        SceneObject& item = engine.CreateObject(name);
        item.SetTag("Collectibles");
        return item;
    }
    // A food item with its eighteen shapes as inactive children, each with a mesh; the burger
    // top is made of two parts. Set the flags on the returned component before the first frame.
    Collectible& MakeFood(const std::string& name = "food") {
        SceneObject& item = MakeItem(name);
        item.AddComponent<Collider>().isTrigger = true;
        Collectible& food = item.AddComponent<Collectible>();
        for (const char* shapeName : kShapeNames) {
            SceneObject& shape = engine.CreateObject(shapeName, &item.transform());
            shape.AddComponent<MeshRenderer>();
            shape.SetActive(false);
            Shape(food, shapeName) = &shape;
        }
        for (const char* part : {"bun", "seeds"})
            engine.CreateObject(part, &food.burgerTop->transform()).AddComponent<MeshRenderer>();
        return food;
    }
    static Ref<SceneObject>& Shape(Collectible& c, const std::string& name) {
        Ref<SceneObject>* all[18] = {
            &c.fruit,       &c.fruit1,       &c.fruit2,       &c.burgerBottom, &c.burgerTop,
            &c.cheese,      &c.lettuce,      &c.onion,        &c.patty,        &c.tomato,
            &c.slicedFruit, &c.slicedFruit1, &c.slicedFruit2, &c.meltedCheese, &c.slicedLettuce,
            &c.slicedOnion, &c.cookedPatty,  &c.slicedTomato};
        for (int i = 0; i < 18; ++i)
            if (name == kShapeNames[i]) return *all[i];
        return *all[0];
    }

    // Items put straight on the pile, as the trigger would.
    SceneObject& AddToPile(const std::string& name = "item") {
        SceneObject& item = MakeItem(name);
        runner->AddItemOnHead(item);
        return item;
    }
    std::vector<SceneObject*> Pile(int n) {
        std::vector<SceneObject*> items;
        for (int i = 0; i < n; ++i) items.push_back(&AddToPile("item" + std::to_string(i)));
        return items;
    }

    // A hazard (or zone) the items or the trigger may touch.
    Collider& MakeZone(const std::string& tag) {
        SceneObject& zone = engine.CreateObject(tag);
        zone.SetTag(tag);
        Collider& c = zone.AddComponent<Collider>();
        c.isTrigger = true;
        return c;
    }

    int pileHeight() const { return stack->transform().childCount(); }
    static StackItem* Link(SceneObject* o) { return o->GetComponent<StackItem>(); }
};

}  // namespace gobble::testing

namespace gobble::testing {

// A runner weaving along with a pile of `items` food items on its head, for steady-frame
// measurements: realistic sway tuning, nothing falls, nothing is picked up. As in the game's
// content, the items are on a layer whose members do not test each other.
struct WeavingPile : PileRig {
    static constexpr int kItemLayer = 2;
    explicit WeavingPile(int items) {
        PhysicsSettings settings;
        settings.layers = {"Default", "Runner", "Item"};
        settings.SetLayersCollide(kItemLayer, kItemLayer, false);
        engine.GetSubsystem<PhysicsWorld>().SetSettings(settings);
        Tune(kWeavingTuning);
        for (int i = 0; i < items; ++i) {
            Collectible& food = MakeFood();
            food.pattyON = true;
            food.object().SetLayer(kItemLayer);
        }
        Frame();  // the items take their shapes and start their idle motion
        for (const auto& o : engine.objects()) {
            auto* food = o->GetComponent<Collectible>();
            if (!food) continue;
            food->isCollided = true;
            food->PlayerIsCollided();
            o->transform().SetLocalScale(Vec3(1));
            runner->AddItemOnHead(*o);
        }
        runner->canMove = true;
        runner->playerSpeed = runner->desiredPlayerSpeed = 1;
        Run(1.5f);  // the pickup animations end
    }
    // One frame of the weave: 0.5 s to the right, 0.5 s to the left.
    void Weave() {
        runner->deltaX = (frame_++ / 25) % 2 ? -3.0f : 3.0f;
        Frame();
    }

  private:
    int frame_ = 0;
};

}  // namespace gobble::testing
