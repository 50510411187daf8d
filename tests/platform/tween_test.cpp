#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene.h"
#include "support/alloc_counter.h"

namespace gobble {
namespace {

using tween::Options;

// A hand that slams and gets back up for ever, each stroke naming the other as its
// on-complete callback.
struct TweenTestHand : Component {
    float slamTurns = 0.25f;
    std::vector<std::pair<std::string, double>> calls;
    void SlamIt() {
        calls.emplace_back("SlamIt", engine().time());
        tween::RotateBy(object(), {0, 0, slamTurns},
                        {.duration = 0.5f, .ease = Ease::easeInQuad, .onComplete = "GetBackUp"});
    }
    void GetBackUp() {
        calls.emplace_back("GetBackUp", engine().time());
        tween::RotateBy(object(), {0, 0, -slamTurns},
                        {.duration = 0.3f, .ease = Ease::easeOutQuad, .onComplete = "SlamIt"});
    }
    std::vector<float> alphas;
    void AlphaValue(float a) { alphas.push_back(a); }
    int finished = 0;
    void Finished() { ++finished; }
    static void Describe(TypeInfo<TweenTestHand>& t) {
        t.Operation<&TweenTestHand::SlamIt>("SlamIt");
        t.Operation<&TweenTestHand::GetBackUp>("GetBackUp");
        t.Operation<&TweenTestHand::AlphaValue>("AlphaValue");
        t.Operation<&TweenTestHand::Finished>("Finished");
    }
};

// Something else that moves the object every frame, along world x.
struct SideMover : Component {
    float speed = 1;
    void Update(float dt) override { transform().Translate({speed * dt, 0, 0}, Space::World); }
};

void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Same rotation (q and -q are one rotation).
void ExpectSameRotation(Quat a, Quat b, float tol = 1e-4f) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, tol);
}

class TweenTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { Registry::Global().Register<TweenTestHand>("TweenTestHand"); }
    // Steps until the frame time has advanced by `seconds` (in frames of `dt`).
    void Run(double seconds, float dt = 0.02f) {
        int frames = int(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
    tween::TweenRunner& runner() { return engine.GetSubsystem<tween::TweenRunner>(); }
    Engine engine;
};

TEST_F(TweenTest, DefaultsAreOneSecondEaseOutExpoWorldSpace) {
    auto& parent = engine.CreateObject("parent");
    parent.transform().SetPosition({100, 0, 0});
    auto& o = engine.CreateObject("o", &parent.transform());
    int completedFrame = -1;
    auto h = tween::MoveTo(o, {0, 10, 0},
                           {.onCompleteFn = [&] { completedFrame = int(engine.frameCount()); }});
    Run(0.5);
    // easeOutExpo at half time: 1 - 2^-5 of the way.
    ExpectVec(o.transform().position(), {100 - 100 * 0.96875f, 10 * 0.96875f, 0}, 1e-3f);
    Run(0.48);  // frame 49: not yet
    EXPECT_TRUE(tween::IsRunning(engine, h));
    EXPECT_EQ(completedFrame, -1);
    engine.Step(0.02f);  // frame 50: 50 x 0.02 s counts as 1 s
    EXPECT_EQ(completedFrame, 50);
    EXPECT_FALSE(tween::IsRunning(engine, h));
    ExpectVec(o.transform().position(), {0, 10, 0});
}

TEST_F(TweenTest, SingleAxisMoveLeavesTheOtherAxesToOtherWriters) {
    auto& o = engine.CreateObject("o");
    o.transform().SetPosition({1, 2, 3});
    o.AddComponent<SideMover>().speed = 5;  // world x grows by 5 per second
    tween::MoveToY(o, 12, {.duration = 1, .ease = Ease::linear});
    Run(0.5);
    ExpectVec(o.transform().position(), {1 + 2.5f, 7, 3}, 1e-3f);
    Run(0.5);
    ExpectVec(o.transform().position(), {1 + 5, 12, 3}, 1e-3f);
    Run(1);  // the tween is over; the mover goes on
    ExpectVec(o.transform().position(), {1 + 10, 12, 3}, 1e-3f);
}

TEST_F(TweenTest, AxisMaskAnimatesOnlyTheNamedCoordinates) {
    // Two coordinates at once, in local space, while the third is written each frame.
    auto& parent = engine.CreateObject("parent");
    parent.transform().SetLocalRotation(math::AngleAxis(90, {0, 1, 0}));
    auto& o = engine.CreateObject("o", &parent.transform());
    o.transform().SetLocalPosition({4, 1, -6});
    tween::MoveTo(
        o, {0, 99, 0},
        {.duration = 0.6f, .ease = Ease::linear, .local = true, .axes = tween::kX | tween::kZ});
    Run(0.3);
    ExpectVec(o.transform().localPosition(), {2, 1, -3}, 1e-3f);
    Run(0.3);
    ExpectVec(o.transform().localPosition(), {0, 1, 0});
}

TEST_F(TweenTest, WorldAxisMoveUnderATurnedParentKeepsTheOtherWorldCoordinates) {
    // A bob to world y = 5 under a parent that is turned and scaled: world x and z stay.
    auto& parent = engine.CreateObject("parent");
    parent.transform().SetPosition({3, 1, 2});
    parent.transform().SetLocalRotation(math::AngleAxis(90, {0, 0, 1}));
    parent.transform().SetLocalScale({2, 2, 2});
    auto& spoon = engine.CreateObject("spoon", &parent.transform());
    spoon.transform().SetLocalPosition({1, 1, 1});
    Vec3 start = spoon.transform().position();
    tween::MoveToY(spoon, 5, {.duration = 1, .ease = Ease::linear, .loop = LoopType::pingPong});
    Run(0.5);
    ExpectVec(spoon.transform().position(), {start.x, (start.y + 5) / 2, start.z}, 1e-3f);
    Run(0.5);
    ExpectVec(spoon.transform().position(), {start.x, 5, start.z}, 1e-3f);
    Run(1);
    ExpectVec(spoon.transform().position(), start, 1e-3f);
}

TEST_F(TweenTest, WholeMoveOverridesPerFrameWrites) {
    // Tweens advance after the per-frame steps, so the tween is the last writer.
    auto& o = engine.CreateObject("o");
    o.AddComponent<SideMover>().speed = 5;
    tween::MoveTo(o, {0, 0, 10}, {.duration = 1, .ease = Ease::linear});
    Run(0.5);
    ExpectVec(o.transform().position(), {0, 0, 5}, 1e-3f);
}

TEST_F(TweenTest, ALaterMoveOnTheSameAxisWinsEvenWhenTheEarlierEnds) {
    // A move that starts before the previous one has arrived: the earlier one ends (writing
    // its end value) in a frame where the later one writes after it.
    auto& fork = engine.CreateObject("fork");
    tween::MoveToX(fork, 10, {.duration = 1, .ease = Ease::linear, .local = true});
    Run(0.6);
    tween::MoveToX(fork, 0, {.duration = 1, .ease = Ease::linear, .local = true});
    Run(0.4);  // the first move ends here
    EXPECT_NEAR(fork.transform().localPosition().x, 6 * 0.6f, 1e-3f);
    Run(0.6);
    EXPECT_NEAR(fork.transform().localPosition().x, 0, 1e-5f);
}

TEST_F(TweenTest, MoveToInLocalSpaceTargetsTheLocalPosition) {
    auto& parent = engine.CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalRotation(math::AngleAxis(90, {0, 1, 0}));
    parent.transform().SetLocalScale({2, 2, 2});
    auto& o = engine.CreateObject("o", &parent.transform());
    tween::MoveTo(o, {1, 2, 3}, {.duration = 0.5f, .local = true});
    Run(0.5);
    ExpectVec(o.transform().localPosition(), {1, 2, 3});
    // (1, 2, 3) doubled and turned a quarter about y: x' = z, z' = -x.
    ExpectVec(o.transform().position(), {10 + 6, 4, -2});
}

TEST_F(TweenTest, MoveByGoesAlongTheObjectsOwnAxes) {
    auto& o = engine.CreateObject("o");
    o.transform().SetPosition({1, 1, 1});
    o.transform().SetLocalRotation(math::AngleAxis(90, {0, 1, 0}));  // forward is world +x
    tween::MoveBy(o, {0, 0, 5}, {.duration = 1});
    // Turning the object during the move does not bend it: the axes are those at the start.
    o.transform().SetLocalRotation(math::Identity());
    Run(1);
    ExpectVec(o.transform().position(), {6, 1, 1});

    auto& tilted = engine.CreateObject("tilted");
    tilted.transform().SetLocalRotation(math::AngleAxis(90, {0, 0, 1}));  // up is world -x
    tween::MoveBy(tilted, {0, 30, 0}, {.duration = 2});
    Run(2);
    ExpectVec(tilted.transform().position(), {-30, 0, 0}, 1e-3f);
}

TEST_F(TweenTest, RotateByAddsTurnsAboutOwnAxesToTheStartOrientation) {
    Quat start = math::AngleAxis(30, {1, 0, 0});
    auto& spin = engine.CreateObject("spin");
    spin.transform().SetLocalRotation(start);
    tween::RotateBy(spin, {0, 1, 0}, {.duration = 1, .ease = Ease::linear});
    auto& quarter = engine.CreateObject("quarter");
    quarter.transform().SetLocalRotation(start);
    tween::RotateBy(quarter, {0, 0.25f, 0}, {.duration = 1, .ease = Ease::linear});

    Run(0.5);
    ExpectSameRotation(spin.transform().localRotation(), start * math::AngleAxis(180, {0, 1, 0}));
    ExpectSameRotation(quarter.transform().localRotation(), start * math::AngleAxis(45, {0, 1, 0}));
    Run(0.5);
    ExpectSameRotation(spin.transform().localRotation(), start);
    Quat q = quarter.transform().localRotation();
    ExpectSameRotation(q, start * math::AngleAxis(90, {0, 1, 0}));
    // About its own (tilted) y axis: the own forward turned to the own right.
    ExpectVec(q * Vec3(0, 0, 1), start * Vec3(1, 0, 0));
}

TEST_F(TweenTest, OpposedRotationsReturnADoorToWhereverItStarted) {
    auto& door = engine.CreateObject("door");
    Quat start = math::Euler({10, 20, 30});
    door.transform().SetLocalRotation(start);
    tween::RotateBy(door, {0, 0, -0.25f}, {.duration = 0.15f, .ease = Ease::linear});
    Run(0.2);
    ExpectSameRotation(door.transform().localRotation(), start * math::AngleAxis(-90, {0, 0, 1}));
    tween::RotateBy(door, {0, 0, 0.25f}, {.duration = 0.3f, .ease = Ease::linear});
    Run(0.3);
    ExpectSameRotation(door.transform().localRotation(), start);
}

TEST_F(TweenTest, LoopAndPingPongFollowTheirCycles) {
    struct Sample {
        double time;
        float loopX, pingPongX;
    };
    // Linear from x = 0 to x = 10 in 1 s.
    const Sample samples[] = {
        {0.25, 2.5f, 2.5f}, {0.5, 5, 5},  {1.0, 0, 10},        {1.25, 2.5f, 7.5f},  {2.0, 0, 0},
        {2.75, 7.5f, 7.5f}, {3.0, 0, 10}, {10.75, 7.5f, 7.5f}, {11.25, 2.5f, 7.5f},
    };
    for (float dt : {0.25f, 0.05f}) {
        SCOPED_TRACE(dt);
        Engine e;
        auto& looping = e.CreateObject("loop");
        auto& pingPong = e.CreateObject("pingPong");
        tween::MoveToX(looping, 10, {.duration = 1, .ease = Ease::linear, .loop = LoopType::loop});
        tween::MoveToX(pingPong, 10,
                       {.duration = 1, .ease = Ease::linear, .loop = LoopType::pingPong});
        double t = 0;
        for (const Sample& s : samples) {
            while (e.time() + 1e-6 < s.time) e.Step(dt);
            t = e.time();
            EXPECT_NEAR(t, s.time, 1e-4);
            EXPECT_NEAR(looping.transform().position().x, s.loopX, 1e-3f) << "at " << s.time;
            EXPECT_NEAR(pingPong.transform().position().x, s.pingPongX, 1e-3f) << "at " << s.time;
        }
        EXPECT_EQ(e.GetSubsystem<tween::TweenRunner>().count(), 2u);  // never complete
    }
}

TEST_F(TweenTest, PingPongRunsTheWayBackAsTheMirrorOfTheWayOut) {
    auto& o = engine.CreateObject("o");
    tween::MoveToY(o, 1, {.duration = 1, .ease = Ease::easeInQuad, .loop = LoopType::pingPong});
    Run(0.25, 0.25f);
    EXPECT_NEAR(o.transform().position().y, 0.0625f, 1e-5f);
    Run(1.5, 0.25f);  // 1.75 s: a quarter second before the start again
    EXPECT_NEAR(o.transform().position().y, 0.0625f, 1e-5f);
}

TEST_F(TweenTest, ScaleByMultipliesPerAxisAndPingPongsBack) {
    auto& o = engine.CreateObject("o");
    o.transform().SetLocalScale({1, 2, 4});
    tween::ScaleBy(o, {1.2f, 1.5f, 0.5f},
                   {.duration = 3, .ease = Ease::easeInOutCubic, .loop = LoopType::pingPong});
    Run(3, 0.1f);
    ExpectVec(o.transform().localScale(), {1.2f, 3, 2});
    Run(3, 0.1f);
    ExpectVec(o.transform().localScale(), {1, 2, 4});
}

TEST_F(TweenTest, TwoOperationsAlternateThroughOnCompleteNames) {
    auto& hand = engine.CreateObject("hand");
    Quat start = math::AngleAxis(15, {0, 1, 0});
    hand.transform().SetLocalRotation(start);
    auto& h = hand.AddComponent<TweenTestHand>();
    h.SlamIt();
    Run(2.0, 0.1f);
    // Each stroke starts in the frame the previous one ends: 0.5 s down, 0.3 s up.
    const std::pair<std::string, double> expected[] = {
        {"SlamIt", 0.0}, {"GetBackUp", 0.5}, {"SlamIt", 0.8}, {"GetBackUp", 1.3}, {"SlamIt", 1.6}};
    ASSERT_EQ(h.calls.size(), std::size(expected));
    for (size_t i = 0; i < h.calls.size(); ++i) {
        EXPECT_EQ(h.calls[i].first, expected[i].first) << i;
        EXPECT_NEAR(h.calls[i].second, expected[i].second, 1e-4) << i;
    }
    Run(0.1, 0.1f);  // 2.1 s: the third slam is down
    ExpectSameRotation(hand.transform().localRotation(), start * math::AngleAxis(90, {0, 0, 1}));
    Run(0.3, 0.1f);  // 2.4 s: back up where it started
    ExpectSameRotation(hand.transform().localRotation(), start);
    EXPECT_EQ(runner().count(), 1u);
}

TEST_F(TweenTest, StopAllStopsTheObjectsOwnTweensOnly) {
    auto& item = engine.CreateObject("item");
    auto& shape = engine.CreateObject("shape", &item.transform());
    tween::RotateBy(item, {0, 1, 0}, {.duration = 5, .ease = Ease::linear, .loop = LoopType::loop});
    tween::ScaleBy(item, Vec3(1.2f), {.duration = 3, .loop = LoopType::pingPong});
    auto shrink = tween::ScaleTo(shape, Vec3(0), {.duration = 0.1f});
    Run(0.04);
    Quat rotationAtStop = item.transform().localRotation();
    Vec3 scaleAtStop = item.transform().localScale();
    tween::StopAll(item);
    EXPECT_EQ(runner().CountOn(item), 0u);
    EXPECT_TRUE(tween::IsRunning(engine, shrink));
    Run(0.1);
    ExpectSameRotation(item.transform().localRotation(), rotationAtStop);
    ExpectVec(item.transform().localScale(), scaleAtStop);
    ExpectVec(shape.transform().localScale(), Vec3(0));
}

TEST_F(TweenTest, DelayPostponesTheStartAndItsStartValues) {
    auto& o = engine.CreateObject("o");
    tween::MoveToX(o, 10, {.duration = 1, .ease = Ease::linear, .delay = 0.5f});
    Run(0.3);
    o.transform().SetPosition({4, 0, 0});  // moved during the delay: the tween starts from here
    Run(0.2);
    EXPECT_NEAR(o.transform().position().x, 4, 1e-4f);
    Run(0.5);
    EXPECT_NEAR(o.transform().position().x, 7, 1e-3f);
    Run(0.5);
    EXPECT_NEAR(o.transform().position().x, 10, 1e-5f);
    EXPECT_EQ(runner().count(), 0u);
}

TEST_F(TweenTest, ATweenEndsWithItsObject) {
    auto& o = engine.CreateObject("o");
    auto& h = o.AddComponent<TweenTestHand>();
    (void)h;
    auto move = tween::MoveTo(o, {5, 5, 5}, {.onComplete = "Finished"});
    bool called = false;
    tween::Value(o, 0, 1, {.onUpdateFn = [&](float) { called = true; }});
    Run(0.2);
    engine.Destroy(o);
    engine.Step(0.02f);  // destroyed at the end of this frame
    called = false;
    Run(2);
    EXPECT_FALSE(called);
    EXPECT_FALSE(tween::IsRunning(engine, move));
    EXPECT_EQ(runner().count(), 0u);
}

TEST_F(TweenTest, UnknownCallbackIsReportedWhenTheTweenIsMade) {
    auto& o = engine.CreateObject("hands");
    auto& h = o.AddComponent<TweenTestHand>();
    ::testing::internal::CaptureStderr();
    auto move = tween::MoveToX(o, 3, {.duration = 0.5f, .onComplete = "MoveOutt"});
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"MoveOutt\""), std::string::npos) << err;
    EXPECT_NE(err.find("\"hands\""), std::string::npos) << err;

    // An operation whose argument the callback cannot give is refused as well.
    ::testing::internal::CaptureStderr();
    tween::MoveToY(o, 3, {.duration = 0.5f, .onComplete = "AlphaValue"});
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"AlphaValue\""), std::string::npos) << err;

    // The tween itself runs as asked, without the callback.
    Run(0.5);
    EXPECT_FALSE(tween::IsRunning(engine, move));
    ExpectVec(o.transform().position(), {3, 3, 0});
    EXPECT_TRUE(h.alphas.empty());
}

TEST_F(TweenTest, PunchScaleSwellsAndEndsWhereItStarted) {
    auto& o = engine.CreateObject("o");
    o.transform().SetLocalScale({0.7f, 0.7f, 0.7f});
    tween::PunchScale(o, Vec3(0.5f), 2);
    float biggest = 0, smallest = 10;
    for (int i = 0; i < 99; ++i) {
        engine.Step(0.02f);
        biggest = std::max(biggest, o.transform().localScale().x);
        smallest = std::min(smallest, o.transform().localScale().x);
    }
    EXPECT_NEAR(biggest, 1.2f, 0.02f);  // the first swing reaches the full amount
    EXPECT_LT(smallest, 0.7f);          // and swings back past the start
    engine.Step(0.02f);
    ExpectVec(o.transform().localScale(), Vec3(0.7f), 0);
    EXPECT_EQ(runner().count(), 0u);
}

// A score label punches on every pickup, often several times within one punch: the swings
// stay about its resting scale and it comes back to it.
TEST_F(TweenTest, OverlappingPunchesSwingAboutTheRestingScale) {
    auto& o = engine.CreateObject("score");
    float biggest = 0;
    for (int i = 0; i < 60; ++i) {
        if (i % 3 == 0) tween::PunchScale(o, Vec3(0.3f), 0.5f);
        engine.Step(0.02f);
        biggest = std::max(biggest, o.transform().localScale().x);
    }
    EXPECT_LT(biggest, 1.3f + 0.02f);
    Run(0.5);
    ExpectVec(o.transform().localScale(), Vec3(1), 0);
    EXPECT_EQ(runner().count(), 0u);
}

TEST_F(TweenTest, ValueTweenReportsValuesFromStartToEnd) {
    auto& o = engine.CreateObject("text");
    auto& h = o.AddComponent<TweenTestHand>();
    tween::Value(o, 1, 0, {.duration = 2, .onUpdate = "AlphaValue"});
    std::vector<float> linear;
    tween::Value(o, 3, 5, {.duration = 1, .ease = Ease::linear, .onUpdateFn = [&](float v) {
                               linear.push_back(v);
                           }});
    Run(2);
    ASSERT_EQ(h.alphas.size(), 100u);  // one call per frame, the last at 2 s
    EXPECT_EQ(h.alphas.back(), 0.0f);
    for (size_t i = 1; i < h.alphas.size(); ++i) EXPECT_LE(h.alphas[i], h.alphas[i - 1]);
    EXPECT_NEAR(h.alphas[49], 1 - 0.96875f, 1e-4f);  // easeOutExpo halfway
    ASSERT_EQ(linear.size(), 50u);
    EXPECT_NEAR(linear.front(), 3.04f, 1e-4f);
    EXPECT_NEAR(linear[24], 4.0f, 1e-4f);
    EXPECT_EQ(linear.back(), 5.0f);
}

TEST_F(TweenTest, FloatAndFadeEndTogetherInOneFrame) {
    // A move-by and a value tween of the same length started together end in the same frame,
    // the move's on-complete first.
    auto& o = engine.CreateObject("label");
    auto& h = o.AddComponent<TweenTestHand>();
    tween::MoveBy(o, {0, 30, 0}, {.duration = 2, .onComplete = "Finished"});
    tween::Value(o, 1, 0, {.duration = 2, .onUpdate = "AlphaValue"});
    Run(1.98);
    EXPECT_EQ(h.finished, 0);
    engine.Step(0.02f);
    EXPECT_EQ(h.finished, 1);
    EXPECT_EQ(h.alphas.back(), 0.0f);
    ExpectVec(o.transform().position(), {0, 30, 0});
}

TEST_F(TweenTest, TweensMadeDuringCallbacksStartSafely) {
    // A completion that starts many tweens (growing the list under the pass) and stops its
    // own object's others.
    auto& o = engine.CreateObject("o");
    std::vector<SceneObject*> others;
    for (int i = 0; i < 300; ++i) others.push_back(&engine.CreateObject("other"));
    tween::ScaleTo(o, Vec3(2), {.duration = 0.5f, .loop = LoopType::pingPong});
    tween::MoveToX(o, 1, {.duration = 0.1f, .onCompleteFn = [&] {
                              tween::StopAll(o);
                              for (SceneObject* x : others)
                                  tween::MoveToY(*x, 1, {.duration = 0.2f});
                          }});
    Run(0.1);
    EXPECT_EQ(runner().count(), 300u);
    Run(0.2);
    EXPECT_EQ(runner().count(), 0u);
    for (SceneObject* x : others) EXPECT_FLOAT_EQ(x->transform().position().y, 1);
}

TEST_F(TweenTest, ZeroLengthTweenEndsInTheFrameItIsMade) {
    struct Snapper : Component {
        bool go = false;
        void Update(float) override {
            if (go) tween::MoveTo(object(), {1, 2, 3}, {.duration = 0});
            go = false;
        }
    };
    auto& o = engine.CreateObject("o");
    auto& s = o.AddComponent<Snapper>();
    engine.Step(0.02f);
    s.go = true;
    engine.Step(0.02f);
    ExpectVec(o.transform().position(), {1, 2, 3});

    // A repeating tween without length cannot repeat: reported, and run once.
    ::testing::internal::CaptureStderr();
    tween::MoveTo(o, {0, 0, 0}, {.duration = 0, .loop = LoopType::loop});
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("duration"), std::string::npos);
    engine.Step(0.02f);
    ExpectVec(o.transform().position(), {0, 0, 0});
    EXPECT_EQ(runner().count(), 0u);
}

TEST_F(TweenTest, SceneUnloadDropsAllTweens) {
    auto& o = engine.CreateObject("o");
    tween::MoveTo(o, {1, 1, 1}, {.loop = LoopType::pingPong});
    engine.LoadSceneNow(1);
    EXPECT_EQ(runner().count(), 0u);
    engine.Step(0.02f);
}

TEST_F(TweenTest, SteadyFramesDoNotAllocate) {
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 200; ++i) {
        auto& o = engine.CreateObject("o");
        tween::RotateBy(o, {0, 1, 0},
                        {.duration = 5, .ease = Ease::linear, .loop = LoopType::loop});
        tween::ScaleBy(o, Vec3(1.2f), {.duration = 3, .loop = LoopType::pingPong});
        objects.push_back(&o);
    }
    Run(0.1);
    testing::AllocationScope scope;
    Run(1);
    EXPECT_EQ(scope.count(), 0u);
    // Short tweens that end and are replaced reuse their records.
    for (int round = 0; round < 3; ++round) {
        for (SceneObject* o : objects) tween::MoveToY(*o, float(round), {.duration = 0.1f});
        Run(0.12);
    }
    testing::AllocationScope reuse;
    for (SceneObject* o : objects) tween::MoveToY(*o, 9, {.duration = 0.1f});
    Run(0.12);
    EXPECT_EQ(reuse.count(), 0u);
}

}  // namespace
}  // namespace gobble
