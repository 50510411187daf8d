#pragma once
// A runner wired to its touch input through real channels and listeners, built in code:
//   touch object:  TouchDetection raising started / delta / stopped
//   runner object: PlayerController, and the three listeners binding the touch channels to it
//   body object:   playerMain, with a kinematic RigidBody; its child "stack" holds the pile
//   log object:    listeners recording GameStarted and StackHeight
// The touch component is created first, so its raises reach the runner before the runner's
// own frame step in the same frame.
#include <vector>

#include "channels/listeners.h"
#include "game_types.h"
#include "runner/runner.h"
#include "support/bind_listener.h"

namespace gobble::testing {

// Records what the runner announces. Counters only, so that it allocates nothing.
struct RunLog : Component {
    int gameStarted = 0;
    int stackHeightRaises = 0;
    int lastStackHeight = -1;
    void GameStarted() { ++gameStarted; }
    void StackHeight(int h) {
        ++stackHeightRaises;
        lastStackHeight = h;
    }
    void Touched() {}
    void Moved(Vec3) {}
    static void Describe(TypeInfo<RunLog>& t) {
        t.Operation<&RunLog::GameStarted>("GameStarted");
        t.Operation<&RunLog::StackHeight>("StackHeight");
        t.Operation<&RunLog::Touched>("Touched");
        t.Operation<&RunLog::Moved>("Moved");
    }
};

struct RunnerRig {
    static constexpr float kDt = 1.0f / 60.0f;

    ScriptedPointer pointer;
    Engine engine{Services{.pointer = &pointer}};
    VoidEvent& started = engine.assets().Create<VoidEvent>("StartedTouching");
    Vector3Event& delta = engine.assets().Create<Vector3Event>("ScreenTouchDelta");
    Vector3Event& stopped = engine.assets().Create<Vector3Event>("StoppedTouching");
    VoidEvent& gameStarted = engine.assets().Create<VoidEvent>("GameStarted");
    IntEvent& stackHeight = engine.assets().Create<IntEvent>("StackHeight");

    TouchDetection* touch = nullptr;
    PlayerController* runner = nullptr;
    SceneObject* body = nullptr;
    SceneObject* stack = nullptr;
    RigidBody* rigidBody = nullptr;
    RunLog* log = nullptr;

    // `listenersPerChannel` listeners on each touch channel, GameStarted and StackHeight: the
    // runner's (or the log's) own one, and the rest bound to a response that does nothing.
    explicit RunnerRig(float playerForwardSpeed = 2.0f, int listenersPerChannel = 1) {
        RegisterGameTypes();
        Registry::Global().Register<RunLog>("TestRunLog");
        engine.BeginBatch();

        SceneObject& touchObject = engine.CreateObject("touch");
        touch = &touchObject.AddComponent<TouchDetection>();
        touch->StartedTouching = &started;
        touch->ScreenTouchDelta = &delta;
        touch->StoppedTouching = &stopped;

        body = &engine.CreateObject("body");
        rigidBody = &body->AddComponent<RigidBody>();
        rigidBody->isKinematic = true;
        rigidBody->useGravity = false;  // no ground under the body: keep it at its height
        stack = &engine.CreateObject("stack", &body->transform());

        SceneObject& logObject = engine.CreateObject("log");
        log = &logObject.AddComponent<RunLog>();

        SceneObject& runnerObject = engine.CreateObject("runner");
        runner = &runnerObject.AddComponent<PlayerController>();
        runner->GameStarted = &gameStarted;
        runner->StackHeight = &stackHeight;
        runner->playerMain = body;
        runner->stack = stack;
        runner->playerForwardSpeed = playerForwardSpeed;

        Bind<VoidListener>(runnerObject, started, *runner, "StartedTouching");
        Bind<Vector3Listener>(runnerObject, delta, *runner, "ScreenTouchDelta");
        Bind<Vector3Listener>(runnerObject, stopped, *runner, "StoppedTouching");
        Bind<VoidListener>(logObject, gameStarted, *log, "GameStarted");
        Bind<IntListener>(logObject, stackHeight, *log, "StackHeight");
        for (int i = 1; i < listenersPerChannel; ++i) {
            Bind<VoidListener>(logObject, started, *log, "Touched");
            Bind<Vector3Listener>(logObject, delta, *log, "Moved");
            Bind<Vector3Listener>(logObject, stopped, *log, "Moved");
            Bind<VoidListener>(logObject, gameStarted, *log, "Touched");
            Bind<IntListener>(logObject, stackHeight, *log, "Touched");
        }
        engine.EndBatch();
    }

    template <class L, class E>
    L& Bind(SceneObject& on, E& channel, Component& target, const char* operation) {
        return BindListener<L>(on, channel, target, operation);
    }

    void Frame(float dt = kDt) { engine.Step(dt); }
    void Press(float x, float y) {
        pointer.Press(Vec2(x, y));
        Frame();
    }
    // One frame of the press with the pointer at (x, y).
    void DragTo(float x, float y) {
        pointer.MoveTo(Vec2(x, y));
        Frame();
    }
    void Hold(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    void Release() {
        pointer.Release();
        Frame();
    }
    // Press, then one frame of sideways movement: the run begins in that frame.
    void StartRun(float dx = 10.0f) {
        Press(100, 100);
        DragTo(100 + dx, 100);
    }
    void AddPileItems(int n) {
        for (int i = 0; i < n; ++i) engine.CreateObject("item", &stack->transform());
    }
    Vec3 position() const { return body->transform().position(); }
};

}  // namespace gobble::testing
