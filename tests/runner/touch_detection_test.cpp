/*
 * Scripts a pointer frame by frame against a touch component and checks, as text, what it raises
 * on its start, move and stop channels. The fixture puts the component and a recording log on one
 * object and binds the log to the three channels, so a pointer change followed by one engine step
 * ends up as entries in a single ordered list. A table of scripts covers the ordinary gestures at
 * three frame times. Separate tests look at the component's stored position and delta, and at the
 * flag that makes it ignore input.
 */
#include "runner/touch_detection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "channels/listeners.h"
#include "game_types.h"
#include "support/bind_listener.h"

namespace gobble {
namespace {

// What the three touch channels carried, as text: "start", "move(x,y,z)", "stop(x,y,z)".
struct TouchLog : Component {
    // One list for all three channels, so a comparison checks the order between channels as well
    // as the values.
    std::vector<std::string> heard;
    static std::string Text(const char* what, Vec3 v) {
        char buf[96];
        // %g drops trailing zeros, so 30.0f prints as "30" and the expected strings can be written
        // with plain integers.
        std::snprintf(buf, sizeof buf, "%s(%g,%g,%g)", what, v.x, v.y, v.z);
        return buf;
    }
    void Started() { heard.push_back("start"); }
    void Moved(Vec3 v) { heard.push_back(Text("move", v)); }
    void Stopped(Vec3 v) { heard.push_back(Text("stop", v)); }
    // Bind finds the handlers by these strings, so they must match the ones SetUp passes.
    static void Describe(TypeInfo<TouchLog>& t) {
        t.Operation<&TouchLog::Started>("Started");
        t.Operation<&TouchLog::Moved>("Moved");
        t.Operation<&TouchLog::Stopped>("Stopped");
    }
};

// The leading :: is needed: inside gobble, plain testing finds gobble::testing, where BindListener
// lives, and not GoogleTest's namespace.
class TouchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterGameTypes();
        Registry::Global().Register<TouchLog>("TestTouchLog");
        engine.BeginBatch();
        SceneObject& o = engine.CreateObject("touch");
        touch = &o.AddComponent<TouchDetection>();
        touch->StartedTouching = &started;
        touch->ScreenTouchDelta = &delta;
        touch->StoppedTouching = &stopped;
        // Must come before the Bind calls, which dereference log.
        log = &o.AddComponent<TouchLog>();
        Bind<VoidListener>(o, started, "Started");
        Bind<Vector3Listener>(o, delta, "Moved");
        Bind<Vector3Listener>(o, stopped, "Stopped");
        engine.EndBatch();
    }
    template <class L, class E>
    void Bind(SceneObject& o, E& channel, const char* operation) {
        testing::BindListener<L>(o, channel, *log, operation);
    }

    // Declared before engine, which keeps its address; members are destroyed in reverse order, so
    // the pointer outlives the engine.
    ScriptedPointer pointer;
    Engine engine{Services{.pointer = &pointer}};
    VoidEvent& started = engine.assets().Create<VoidEvent>("started");
    Vector3Event& delta = engine.assets().Create<Vector3Event>("delta");
    Vector3Event& stopped = engine.assets().Create<Vector3Event>("stopped");
    TouchDetection* touch = nullptr;
    TouchLog* log = nullptr;
};

// One frame of pointer script: press at, move to, hold still, or release (moving to `at` on
// the release frame).
struct Frame {
    enum Kind { Press, Move, Hold, Release } kind;
    // Read for Press, Move and Release; a Hold entry leaves it out.
    Vec2 at{0, 0};
};

struct TouchCase {
    const char* name;
    std::vector<Frame> frames;
    std::vector<std::string> expected;
};

// Each move is measured from the previous frame, not from the press: (10,10) to (4,25) gives
// (-6,15), then on to (4,20) gives (0,-5). The press frame itself yields only "start".
const TouchCase kTouchCases[] = {
    {"one-frame tap",
     {{Frame::Press, {100, 200}}, {Frame::Release, {100, 200}}},
     {"start", "stop(0,0,0)"}},
    {"still press of 5 frames",
     {{Frame::Press, {40, 50}}, {Frame::Hold}, {Frame::Hold}, {Frame::Hold}, {Frame::Hold}},
     {"start", "move(0,0,0)", "move(0,0,0)", "move(0,0,0)", "move(0,0,0)"}},
    {"30 px drag to the right in one frame",
     {{Frame::Press, {100, 300}}, {Frame::Move, {130, 300}}},
     {"start", "move(30,0,0)"}},
    {"drag in both axes, frame by frame",
     {{Frame::Press, {10, 10}}, {Frame::Move, {4, 25}}, {Frame::Move, {4, 20}}},
     {"start", "move(-6,15,0)", "move(0,-5,0)"}},
    {"movement on the release frame is not reported",
     {{Frame::Press, {10, 10}}, {Frame::Move, {20, 10}}, {Frame::Release, {80, 90}}},
     {"start", "move(10,0,0)", "stop(0,0,0)"}},
    {"press at the bottom-left pixel is an ordinary press",
     {{Frame::Press, {0, 0}},
      {Frame::Hold},
      {Frame::Move, {5, 0}},
      {Frame::Move, {0, 0}},
      {Frame::Release, {0, 0}}},
     {"start", "move(0,0,0)", "move(5,0,0)", "move(-5,0,0)", "stop(0,0,0)"}},
    {"a new press after a release starts afresh",
     {{Frame::Press, {10, 10}},
      {Frame::Release, {10, 10}},
      {Frame::Press, {50, 10}},
      {Frame::Move, {60, 10}}},
     {"start", "stop(0,0,0)", "start", "move(10,0,0)"}},
    {"a release seen while idle is still announced", {{Frame::Release, {5, 5}}}, {"stop(0,0,0)"}},
};

TEST_F(TouchTest, PointerScriptsRaiseTheirChannels) {
    // Movements are raw pixel differences: the frame time changes nothing.
    for (float dt : {0.001f, 1.0f / 60.0f, 0.25f}) {
        for (const TouchCase& c : kTouchCases) {
            SCOPED_TRACE(std::string(c.name) + ", dt " + std::to_string(dt));
            // All cases share one component and log; this also drops the "stop" raised when the
            // previous case was cleaned up.
            log->heard.clear();
            for (const Frame& f : c.frames) {
                switch (f.kind) {
                    case Frame::Press:
                        pointer.Press(f.at);
                        break;
                    case Frame::Move:
                        pointer.MoveTo(f.at);
                        break;
                    case Frame::Hold:
                        break;
                    case Frame::Release:
                        // Moves before releasing, so both changes fall in the same step; the
                        // expected stop still carries zeros.
                        pointer.MoveTo(f.at);
                        pointer.Release();
                        break;
                }
                // One step per script entry, so a Hold while pressed yields one "move(0,0,0)".
                engine.Step(dt);
            }
            EXPECT_EQ(log->heard, c.expected);
            // Leave the component idle for the next case.
            if (pointer.state.held) {
                // Needed for scripts without a final Release, such as the still press; otherwise
                // the next case would begin in mid-press.
                pointer.Release();
                engine.Step(dt);
            }
            engine.Step(dt);
        }
    }
}

TEST_F(TouchTest, ReleaseClearsPositionAndDelta) {
    pointer.Press(Vec2(10, 10));
    engine.Step(0.02f);
    pointer.MoveTo(Vec2(40, 10));
    engine.Step(0.02f);
    EXPECT_EQ(touch->delta, Vec3(30, 0, 0));
    EXPECT_EQ(touch->lastMousePosition, Vec3(40, 10, 0));
    pointer.Release();
    engine.Step(0.02f);
    // The last move left a delta of 30 and a position of (40,10), and no MoveTo comes with this
    // release, so both must be reset by the release frame.
    EXPECT_EQ(touch->delta, Vec3(0, 0, 0));
    EXPECT_EQ(touch->lastMousePosition, Vec3(0, 0, 0));
}

TEST_F(TouchTest, IgnoresThePointerUntilAllowed) {
    touch->canTakeInput = false;
    pointer.Press(Vec2(10, 10));
    engine.Step(0.02f);
    pointer.MoveTo(Vec2(20, 10));
    engine.Step(0.02f);
    EXPECT_TRUE(log->heard.empty());

    touch->StartTakingInput();
    engine.Step(0.02f);
    pointer.MoveTo(Vec2(25, 10));
    engine.Step(0.02f);
    // The press happened while input was off, yet "start" comes once it is allowed, because the
    // pointer is still held. The move counts from where the pointer was in that frame: 25 - 20 =
    // 5, not 25 - 10 = 15.
    EXPECT_EQ(log->heard, (std::vector<std::string>{"start", "move(5,0,0)"}));
}

TEST_F(TouchTest, TakesInputFromTheFirstFrame) {
    // SetUp never sets this flag, so the default is what is tested.
    EXPECT_TRUE(touch->canTakeInput);
    pointer.Press(Vec2(3, 4));
    engine.Step(0.02f);
    EXPECT_EQ(log->heard, (std::vector<std::string>{"start"}));
}

}  // namespace
}  // namespace gobble
