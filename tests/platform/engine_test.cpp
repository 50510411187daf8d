/*
 * Checks the engine's everyday rules: the order of lifecycle hooks, activation through parents,
 * batches, deferred destroys, the timing of sequences, and frames that allocate no memory. Short
 * tests of transforms, rotations and random numbers follow. Probe components write their hooks to
 * the vector behind gLog, which the EngineTest fixture sets up and clears, and the tests compare
 * that list as a whole. Time moves only through Step, here in frames of 0.02, so the expected
 * times can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/render.h"
#include "platform/scene/scene.h"
#include "support/alloc_counter.h"

namespace gobble {
namespace {

// Null outside the EngineTest fixtures, where Log then does nothing.
std::vector<std::string>* gLog = nullptr;
void Log(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

struct Probe : Component {
    // Set by the test after AddComponent returns. Hooks that run inside AddComponent therefore log
    // an empty id, unless a batch or an inactive object holds them back.
    std::string id;
    void Awake() override { Log(id + ".Awake"); }
    void OnEnable() override { Log(id + ".OnEnable"); }
    void Start() override { Log(id + ".Start"); }
    void Update(float) override { Log(id + ".Update"); }
    void OnDisable() override { Log(id + ".OnDisable"); }
    void OnDestroy() override { Log(id + ".OnDestroy"); }
};

struct Quiet : Component {
    void Start() override { Log("Quiet.Start"); }
};

struct Timed : Component {
    std::vector<double> resumedAt;
    SequenceHandle handle;
    // Records the time before each wait and once more after the last, so a run to the end leaves
    // count + 1 entries. The first entry is made inside StartSequence.
    Sequence Ticks(float wait, int count) {
        for (int i = 0; i < count; ++i) {
            resumedAt.push_back(engine().time());
            co_await Wait(wait);
        }
        resumedAt.push_back(engine().time());
    }
    Sequence StopSelfAfter(float wait) {
        co_await Wait(wait);
        resumedAt.push_back(engine().time());
        // Called from inside one of the sequences it stops. The body still runs on to its next
        // wait, but it is not resumed from there.
        StopAllSequences();
        co_await Wait(wait);
        resumedAt.push_back(-1);  // never reached
    }
};

// The engine is declared after the log and so is destroyed before it. TearDown has already cleared
// gLog by then, so hooks that run while the engine is destroyed write nothing.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
    Engine engine;
};

TEST_F(EngineTest, LifecycleHooksRunInOrder) {
    auto& o = engine.CreateObject("a");
    auto& p = o.AddComponent<Probe>();
    p.id = "p";  // Awake and OnEnable already ran, inside AddComponent
    engine.Step(0.02f);
    engine.Step(0.02f);
    engine.Destroy(o);
    engine.Step(0.02f);
    // The first two entries have an empty id because they were written before it was set. The
    // third p.Update belongs to the frame of the destroy, which takes effect only after that
    // frame's updates.
    EXPECT_EQ(log,
              (std::vector<std::string>{".Awake", ".OnEnable", "p.Start", "p.Update", "p.Update",
                                        "p.Update", "p.OnDisable", "p.OnDestroy"}));
}

// Being moved under a hidden parent hides an object as hiding it would, and being moved out
// from under it shows it again; between two shown (or two hidden) parents nothing changes.
TEST_F(EngineTest, MovingUnderAHiddenParentHidesAndMovingOutShows) {
    auto& hidden = engine.CreateObject("hidden");
    hidden.SetActive(false);
    auto& shown = engine.CreateObject("shown");
    auto& p = engine.CreateObject("child", &shown.transform()).AddComponent<Probe>();
    p.id = "p";
    log.clear();
    // Of the four moves (to no parent, under hidden, under an object inside hidden, under shown)
    // only the second and the fourth change whether the child is shown. That gives one OnDisable
    // and one OnEnable.
    p.transform().SetParent(nullptr);
    p.transform().SetParent(&hidden.transform());
    EXPECT_FALSE(p.isActiveAndEnabled());
    p.transform().SetParent(&engine.CreateObject("also hidden", &hidden.transform()).transform());
    p.transform().SetParent(&shown.transform());
    EXPECT_TRUE(p.isActiveAndEnabled());
    EXPECT_EQ(log, (std::vector<std::string>{"p.OnDisable", "p.OnEnable"}));
}

TEST_F(EngineTest, BatchDefersAwakeUntilFieldsAreSet) {
    // Without the batch, Awake and OnEnable would run inside AddComponent, before the id is set,
    // and log an empty name as in LifecycleHooksRunInOrder.
    engine.BeginBatch();
    auto& o = engine.CreateObject("a");
    auto& p = o.AddComponent<Probe>();
    p.id = "p";
    EXPECT_TRUE(log.empty());
    engine.EndBatch();
    EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

TEST_F(EngineTest, RefIsAbsentOnceDestroyedAtEndOfFrame) {
    auto& o = engine.CreateObject("a");
    auto& child = engine.CreateObject("b", &o.transform());
    auto& q = child.AddComponent<Quiet>();
    // Refs to the child and to a component on the child show that destroying the parent takes down
    // everything below it.
    Ref<SceneObject> ro(o), rc(child);
    Ref<Quiet> rq(q);
    engine.Destroy(o);
    EXPECT_TRUE(ro.present());  // deferred to the end of the frame
    engine.Step(0.02f);
    EXPECT_FALSE(ro.present());
    EXPECT_FALSE(rc.present());
    EXPECT_FALSE(rq.present());
    Ref<SceneObject> empty;
    EXPECT_FALSE(empty.present());
}

TEST_F(EngineTest, DelayedDestroyAndComponentRemoval) {
    auto& o = engine.CreateObject("a");
    auto& q = o.AddComponent<Quiet>();
    Ref<Quiet> rq(q);
    Ref<SceneObject> ro(o);
    engine.Destroy(q, 0.1f);
    engine.Destroy(o, 0.2f);
    // Four frames end at t = 0.08, short of both delays. The component goes in the fifth frame,
    // and its object, due at 0.2, outlives it by five more.
    for (int i = 0; i < 4; ++i) engine.Step(0.02f);
    EXPECT_TRUE(rq.present());
    engine.Step(0.02f);  // t = 0.1
    EXPECT_FALSE(rq.present());
    EXPECT_TRUE(ro.present());
    for (int i = 0; i < 5; ++i) engine.Step(0.02f);  // t = 0.2
    EXPECT_FALSE(ro.present());
}

TEST_F(EngineTest, OnlyStartedComponentsOfActiveObjectsUpdate) {
    auto& o = engine.CreateObject("a");
    o.SetActive(false);
    auto& p = o.AddComponent<Probe>();
    p.id = "p";
    engine.Step(0.02f);
    EXPECT_TRUE(log.empty());
    // An object that has been inactive since before the component was added still owes it Awake
    // and OnEnable. Both come with the first activation, and Start and the first Update follow in
    // the next frame.
    o.SetActive(true);
    engine.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update"}));
}

TEST_F(EngineTest, WaitResumesOnFirstFrameAtOrAfterItsTime) {
    auto& t = engine.CreateObject("a").AddComponent<Timed>();
    t.StartSequence(t.Ticks(0.05f, 2));
    ASSERT_EQ(t.resumedAt.size(), 1u);  // first step inside StartSequence
    for (int i = 0; i < 6; ++i) engine.Step(0.02f);
    ASSERT_EQ(t.resumedAt.size(), 3u);
    // The wait begins at t = 0 and is due at 0.05, so the frame at 0.06 is the first to resume it.
    // The second wait counts from 0.06, not from 0.05: it is due at 0.11 and resumes at 0.12.
    EXPECT_NEAR(t.resumedAt[1], 0.06, 1e-6);
    EXPECT_NEAR(t.resumedAt[2], 0.12, 1e-6);
}

TEST_F(EngineTest, ShortWaitResumesNextFrame) {
    auto& t = engine.CreateObject("a").AddComponent<Timed>();
    // Each wait is over long before the next frame, yet the sequence moves on by just one wait per
    // Step. One entry at the start and one for each of the three frames make 4.
    t.StartSequence(t.Ticks(0.0001f, 3));
    engine.Step(0.02f);
    EXPECT_EQ(t.resumedAt.size(), 2u);
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_EQ(t.resumedAt.size(), 4u);
}

TEST_F(EngineTest, SequenceStopsItselfAndWithDeactivation) {
    auto& o = engine.CreateObject("a");
    auto& t = o.AddComponent<Timed>();
    // Resumes once, records that time and stops itself, which leaves one entry and an empty
    // scheduler.
    t.StartSequence(t.StopSelfAfter(0.02f));
    for (int i = 0; i < 5; ++i) engine.Step(0.02f);
    EXPECT_EQ(t.resumedAt.size(), 1u);
    EXPECT_EQ(engine.scheduler().count(), 0u);

    t.resumedAt.clear();
    t.StartSequence(t.Ticks(0.02f, 10));
    // Hiding the object ends the sequence for good. Showing it again does not bring the sequence
    // back, so the entry made inside StartSequence stays the only one.
    o.SetActive(false);
    o.SetActive(true);
    for (int i = 0; i < 5; ++i) engine.Step(0.02f);
    EXPECT_EQ(t.resumedAt.size(), 1u);
}

TEST_F(EngineTest, SequenceDiesWithItsComponent) {
    auto& o = engine.CreateObject("a");
    auto& t = o.AddComponent<Timed>();
    t.StartSequence(t.Ticks(0.02f, 100));
    engine.Destroy(o);
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_EQ(engine.scheduler().count(), 0u);
}

TEST_F(EngineTest, StartingSequencesAgainAllocatesNothing) {
    auto& t = engine.CreateObject("a").AddComponent<Timed>();
    // Room for more than the 55 entries of the test, so that growth of this vector is not counted
    // as an allocation of the engine.
    t.resumedAt.reserve(200);
    auto round = [&] {
        t.StartSequence(t.Ticks(0.02f, 2));
        t.StartSequence(t.Ticks(0.02f, 1));
        // Two waits of 0.02 are over well within four frames, so both sequences have ended before
        // the next round starts new ones.
        for (int i = 0; i < 4; ++i) engine.Step(0.02f);
    };
    round();  // the first round may size the scheduler's lists and its pool of frames
    testing::AllocationScope scope;
    for (int i = 0; i < 10; ++i) round();
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(t.resumedAt.size(), 55u);  // 3 + 2 a round: every sequence ran to its end
    EXPECT_EQ(engine.scheduler().count(), 0u);
}

// Hides and shows another object whenever its own object is hidden or shown.
struct Switcher : Component {
    // Still null while AddComponent runs the first OnEnable, so adding a switcher changes nothing
    // until the test sets this.
    SceneObject* other = nullptr;
    void OnEnable() override {
        if (other) other->SetActive(true);
    }
    void OnDisable() override {
        if (other) other->SetActive(false);
    }
};

// a (a1 (a1's switcher of b), a2) and b (b1): hiding a hides b from inside a1's OnDisable.
class NestedActivationTest : public EngineTest {
  protected:
    Probe& MakeProbe(const std::string& id, Transform* parent) {
        Probe& p = engine.CreateObject(id, parent).AddComponent<Probe>();
        p.id = id;
        return p;
    }
    void SetUp() override {
        // Must run first: it points gLog at the fixture's log, and without it no hook would be
        // recorded.
        EngineTest::SetUp();
        a = &MakeProbe("a", nullptr).object();
        Probe& a1 = MakeProbe("a1", &a->transform());
        Probe& a2 = MakeProbe("a2", &a->transform());
        b = &MakeProbe("b", nullptr).object();
        Probe& b1 = MakeProbe("b1", &b->transform());
        aTicks = &a2.object().AddComponent<Timed>();
        bTicks = &b1.object().AddComponent<Timed>();
        // Added after a1's Probe, so a1's own entry is logged before the switcher reaches b.
        a1.object().AddComponent<Switcher>().other = b;
        // Gets the Start and first Update entries out of the way before the log is cleared, which
        // leaves the tests with just the entries they cause themselves.
        engine.Step(0.02f);
        log.clear();
    }
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    Timed* aTicks = nullptr;
    Timed* bTicks = nullptr;
};

TEST_F(NestedActivationTest, AHookThatHidesAnotherSubtreeHidesItWholeInTheMiddleOfItsOwn) {
    aTicks->StartSequence(aTicks->Ticks(0.02f, 100));
    bTicks->StartSequence(bTicks->Ticks(0.02f, 100));
    a->SetActive(false);
    // The switcher on a1 hides b while the engine is still working through a. The inner pass
    // finishes b and b1 first, and the outer one then has to carry on with a2 where it left off.
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable", "a1.OnDisable", "b.OnDisable",
                                             "b1.OnDisable", "a2.OnDisable"}));
    EXPECT_FALSE(b->activeSelf());
    for (int i = 0; i < 3; ++i) engine.Step(0.02f);
    EXPECT_EQ(aTicks->resumedAt.size(), 1u);  // both stopped at their first wait
    EXPECT_EQ(bTicks->resumedAt.size(), 1u);
    EXPECT_EQ(engine.scheduler().count(), 0u);

    log.clear();
    a->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable", "a1.OnEnable", "b.OnEnable",
                                             "b1.OnEnable", "a2.OnEnable"}));
}

TEST_F(NestedActivationTest, HidingAndShowingSubtreesAgainAllocatesNothing) {
    a->SetActive(false);  // the first time may size the engine's buffers
    a->SetActive(true);
    // Ten rounds add 100 entries, 5 for hiding and 5 for showing in each, so the vector does not
    // grow. The entries have at most 12 characters, which the common standard libraries store
    // inside the string itself without allocating.
    log.reserve(log.size() + 200);
    testing::AllocationScope scope;
    for (int i = 0; i < 10; ++i) {
        a->SetActive(false);
        a->SetActive(true);
    }
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_TRUE(b->activeSelf());
}

// Destroys its partner when it is destroyed itself: a destroy asked for in the end of frame.
struct TakesPartner : Component {
    SceneObject* partner = nullptr;
    void Update(float) override {}
    void OnDestroy() override {
        // Asked for while the engine is already destroying things at the end of a frame. The
        // object count at the end of the test holds only if the partner goes in that same end of
        // frame.
        if (partner) engine().Destroy(*partner);
    }
};

// Frames that destroy objects (with children, drawn components and destroy hooks that destroy
// more) and remove components allocate nothing: the engine's lists of what goes at the end of
// the frame keep their room from one frame to the next, the first destroy after an end of
// frame included.
TEST(EngineAllocation, FramesThatDestroyAllocateNothing) {
    Engine engine;
    // Makes three objects for each item: the item, its partner and its child. The Step lets the
    // new components start before anything is destroyed.
    auto make = [&](int count) {
        std::vector<SceneObject*> made;
        for (int i = 0; i < count; ++i) {
            SceneObject& o = engine.CreateObject("item");
            o.AddComponent<MeshRenderer>();
            o.AddComponent<TakesPartner>().partner = &engine.CreateObject("partner");
            engine.CreateObject("child", &o.transform()).AddComponent<MeshRenderer>();
            made.push_back(&o);
        }
        engine.Step(0.02f);
        return made;
    };
    auto destroyAll = [&](const std::vector<SceneObject*>& items) {
        for (size_t i = 0; i + 1 < items.size(); i += 2) {
            engine.Destroy(*items[i]);
            // The front component is the MeshRenderer, which was added first. The odd items thus
            // keep their TakesPartner, and their partners stay alive.
            engine.Destroy(*items[i + 1]->components().front());
            engine.Step(0.02f);
        }
    };
    // The first round sizes the lists (and the process's table of handles).
    destroyAll(make(40));
    // Made before the scope opens, so that creating objects is not counted, only destroying them.
    const std::vector<SceneObject*> items = make(40);
    const size_t objectsBefore = engine.objects().size();
    testing::AllocationScope scope;
    destroyAll(items);
    EXPECT_EQ(scope.count(), 0u);
    // Each destroyed item went with its child and, through its destroy hook, its partner.
    EXPECT_EQ(engine.objects().size(), objectsBefore - 20 * 3);
}

TEST(TransformTest, ReparentKeepsWorldPose) {
    Engine engine;
    auto& a = engine.CreateObject("a");
    auto& b = engine.CreateObject("b");
    a.transform().SetPosition({1, 2, 3});
    a.transform().SetRotation(math::Euler({0, 90, 0}));
    a.transform().SetLocalScale({2, 2, 2});
    b.transform().SetPosition({5, 0, 0});
    // The world pose is kept by changing the local one. Under a parent scaled by 2, b needs a
    // local scale of 0.5 to keep its world scale of 1.
    b.transform().SetParent(&a.transform());
    EXPECT_NEAR(glm::distance(b.transform().position(), Vec3(5, 0, 0)), 0, 1e-5);
    EXPECT_NEAR(b.transform().lossyScale().x, 1, 1e-5);
    // +z of an object turned 90 degrees about y points along world +x.
    EXPECT_NEAR(glm::distance(a.transform().forward(), Vec3(1, 0, 0)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(a.transform().right(), Vec3(0, 0, -1)), 0, 1e-5);
    // A world-space move is not turned by a's rotation, and b follows by the same distance of 1,
    // not by 2, although a is scaled.
    a.transform().Translate({1, 0, 0}, Space::World);
    EXPECT_NEAR(glm::distance(b.transform().position(), Vec3(6, 0, 0)), 0, 1e-5);
    EXPECT_EQ(a.transform().childCount(), 1);
}

TEST(MathTest, EulerRoundTripAndLookRotation) {
    Quat q = math::Euler({30, 40, 50});
    Quat back = math::Euler(math::ToEuler(q));
    // A quaternion and its negative describe the same rotation, so the dot product may come out as
    // 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1, 1e-5);
    Quat look = math::LookRotation({1, 0, 0});
    EXPECT_NEAR(glm::distance(look * Vec3(0, 0, 1), Vec3(1, 0, 0)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(look * Vec3(0, 1, 0), Vec3(0, 1, 0)), 0, 1e-5);
}

TEST(RandomTest, RangesStayInsideAndRepeatWithSeed) {
    Random a(7), b(7);
    // The two overloads treat the upper bound differently: the float range may return 3, while the
    // whole-number range stops before 6 and gives 0 to 5.
    for (int i = 0; i < 1000; ++i) {
        float f = a.Range(-2.0f, 3.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 3.0f);
        int n = b.Range(0, 6);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 6);
    }
    Random c(7), d(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(c.NextU32(), d.NextU32());
}

}  // namespace
}  // namespace gobble

namespace gobble {
namespace {

struct Woken : Component {
    bool awake = false;
    void Awake() override { awake = true; }
};

TEST(EngineBatchTest, NestedBatchesWakeAtTheOutermostEnd) {
    Engine engine;
    engine.BeginBatch();
    auto& a = engine.CreateObject("a").AddComponent<Woken>();
    engine.BeginBatch();
    // Created in the inner batch, yet it has to wait for the outer one like a, because the first
    // EndBatch closes only the inner batch.
    auto& b = engine.CreateObject("b").AddComponent<Woken>();
    engine.EndBatch();
    EXPECT_FALSE(a.awake);
    EXPECT_FALSE(b.awake);
    engine.EndBatch();
    EXPECT_TRUE(a.awake);
    EXPECT_TRUE(b.awake);
}

TEST(EngineBatchTest, ExistingObjectActivatedDuringABatchWakesAtOnce) {
    Engine engine;
    auto& o = engine.CreateObject("hidden");
    o.SetActive(false);
    // Added before the batch begins, to a hidden object, so it still waits for its Awake. A batch
    // holds back what is created in it, not the waking of objects that were there before.
    auto& w = o.AddComponent<Woken>();
    engine.BeginBatch();
    o.SetActive(true);
    EXPECT_TRUE(w.awake);
    EXPECT_TRUE(w.isActiveAndEnabled());
    engine.EndBatch();
}

}  // namespace
}  // namespace gobble
