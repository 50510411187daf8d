/*
 * Puts the engine under hooks that add, move, start or load things in the middle of a destroy, a
 * deactivation or a scene change. A test fills the callbacks of a Hooked component, asks for the
 * teardown and then calls Step, because destroys and deferred loads are carried out at the end of
 * a frame. Afterwards a Ref tells whether an object is gone and the scheduler's count tells
 * whether a sequence was left behind. Many tests step the engine once more, so that a leftover
 * entry would be used and show itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/scene.h"

// Hooks that change the scene while the engine is tearing part of it down: the engine must
// neither walk freed memory nor leave anything behind that refers to what it freed.
namespace gobble {
namespace {

// Both callbacks and the log are optional. A hook writes its log entry before it runs its
// callback, so the log gives the order in which hooks began, even when a callback sets off further
// hooks.
struct Hooked : Component {
    std::vector<std::string>* log = nullptr;
    std::string id;
    std::function<void(Hooked&)> onDisable, onDestroy;
    int steps = 0;
    void OnDisable() override {
        if (log) log->push_back(id + ".OnDisable");
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        if (log) log->push_back(id + ".OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
    // Has no end of its own, so the scheduler's count can return to zero only if the engine stops
    // it. The wait is far shorter than the 0.02 frames used here, which makes the sequence due
    // again at the next Step.
    Sequence Count() {
        for (;;) {
            ++steps;
            co_await Wait(0.0001f);
        }
    }
};

TEST(EngineTeardownTest, ComponentAddedByOnDisableGoesWithItsObject) {
    std::vector<std::string> log;
    Engine engine;
    auto& o = engine.CreateObject("a");
    // Enough components that adding one more reallocates their list.
    for (int i = 0; i < 4; ++i) {
        auto& h = o.AddComponent<Hooked>();
        h.log = &log;
        h.id = "h" + std::to_string(i);
    }
    auto& first = static_cast<Hooked&>(*o.components()[0]);
    // Runs while the engine is disabling the components of this same object, so the list grows
    // during the teardown that covers it.
    first.onDisable = [&](Hooked& self) {
        auto& extra = self.object().AddComponent<Hooked>();
        extra.log = &log;
        extra.id = "extra";
        // Gives the late component a sequence too, so the count of 0 below also proves that its
        // sequence was stopped.
        extra.StartSequence(extra.Count());
    };
    Ref<SceneObject> ro(o);
    engine.Destroy(o);
    engine.Step(0.02f);
    EXPECT_FALSE(ro.present());
    EXPECT_EQ(engine.scheduler().count(), 0u);
    // The late component is disabled and destroyed like its siblings.
    EXPECT_NE(std::find(log.begin(), log.end(), "extra.OnDisable"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "extra.OnDestroy"), log.end());
    engine.Step(0.02f);
}

TEST(EngineTeardownTest, ChildCreatedByOnDestroyGoesWithItsParent) {
    std::vector<std::string> log;
    Engine engine;
    auto& o = engine.CreateObject("a");
    auto& h = o.AddComponent<Hooked>();
    Ref<SceneObject> child;
    h.onDestroy = [&](Hooked& self) {
        // The new object is hung under the transform of an object whose destruction has already
        // begun, so it has to be taken down in the same end of frame.
        auto& c = engine.CreateObject("late", &self.transform());
        auto& hc = c.AddComponent<Hooked>();
        hc.log = &log;
        hc.id = "late";
        hc.StartSequence(hc.Count());
        child = Ref<SceneObject>(c);
    };
    engine.Destroy(o);
    engine.Step(0.02f);
    EXPECT_FALSE(child.present());
    EXPECT_EQ(engine.scheduler().count(), 0u);
    // The hook's own component has no log, so only the late child writes here. Comparing the whole
    // list also proves that each of its two hooks ran exactly once, disable before destroy.
    EXPECT_EQ(log, (std::vector<std::string>{"late.OnDisable", "late.OnDestroy"}));
    for (const auto& obj : engine.objects()) EXPECT_NE(obj->name(), "late");
    engine.Step(0.02f);
}

TEST(EngineTeardownTest, ChildMovedAwayByOnDestroyIsNotLeftDangling) {
    Engine engine;
    auto& keeper = engine.CreateObject("keeper");
    auto& o = engine.CreateObject("a");
    auto& c = engine.CreateObject("c", &o.transform());
    auto& h = o.AddComponent<Hooked>();
    h.onDestroy = [&](Hooked&) { c.transform().SetParent(&keeper.transform()); };
    // The plain reference c may refer to a freed object after the Step. The Ref can still be
    // asked, so the checks below go through it.
    Ref<SceneObject> rc(c);
    engine.Destroy(o);
    engine.Step(0.02f);
    // Whether or not the child survives, its new parent must not list a freed transform.
    if (rc.present()) {
        EXPECT_EQ(&keeper.transform().GetChild(0), &rc->transform());
    } else {
        EXPECT_EQ(keeper.transform().childCount(), 0);
    }
    engine.Step(0.02f);
}

TEST(EngineTeardownTest, SequenceStartedOnAnAlreadyDestroyedSiblingDoesNotOutliveIt) {
    Engine engine;
    auto& o = engine.CreateObject("a");
    auto& early = o.AddComponent<Hooked>();
    auto& late = o.AddComponent<Hooked>();
    // Both hooks start an endless sequence on the other component. Clearing sequences only between
    // the disable and the destroy phase would leave the second one in the count.
    late.onDestroy = [&](Hooked&) { early.StartSequence(early.Count()); };
    late.onDisable = [&](Hooked&) { early.StartSequence(early.Count()); };
    engine.Destroy(o);
    engine.Step(0.02f);
    EXPECT_EQ(engine.scheduler().count(), 0u);
    engine.Step(0.02f);  // would resume a sequence of a freed component
}

TEST(EngineTeardownTest, SequenceStartedOnADeactivatedSiblingStopsWithTheDeactivation) {
    Engine engine;
    auto& o = engine.CreateObject("a");
    auto& child = engine.CreateObject("c", &o.transform());
    auto& early = o.AddComponent<Hooked>();
    auto& late = child.AddComponent<Hooked>();
    // Hiding the parent reaches the child's hook, which then starts a sequence on the parent's
    // component while the parent is being hidden.
    late.onDisable = [&](Hooked&) { early.StartSequence(early.Count()); };
    o.SetActive(false);
    EXPECT_EQ(engine.scheduler().count(), 0u);
    // Read after the deactivation rather than taken as 0, because StartSequence runs a sequence up
    // to its first wait before it returns, and the hook may have counted that step.
    int before = early.steps;
    for (int i = 0; i < 3; ++i) engine.Step(0.02f);
    EXPECT_EQ(early.steps, before);  // nothing runs on an inactive object
}

TEST(EngineTeardownTest, SequenceStartedByAnotherComponentsOnDestroyDiesWithItsOwnerRemoval) {
    Engine engine;
    auto& o = engine.CreateObject("a");
    auto& h = o.AddComponent<Hooked>();
    // The component starts a sequence on itself as its last act. Only the component is removed
    // here, so its object stays and cannot be what ends the sequence.
    h.onDestroy = [](Hooked& self) { self.StartSequence(self.Count()); };
    engine.Destroy(h);
    engine.Step(0.02f);
    EXPECT_EQ(engine.scheduler().count(), 0u);
    engine.Step(0.02f);
}

TEST(EngineTeardownTest, ObjectsMadeWhileTheSceneIsUnloadingGoWithIt) {
    for (bool viaLoad : {true, false}) {
        SCOPED_TRACE(viaLoad ? "scene load" : "engine destruction");
        // Held on the heap so that reset() can end the engine in the middle of the test, while the
        // Ref is still there to be asked.
        auto engine = std::make_unique<Engine>();
        Engine& e = *engine;
        Ref<SceneObject> spawned;
        auto& o = e.CreateObject("a");
        auto& h = o.AddComponent<Hooked>();
        h.onDestroy = [&](Hooked&) {
            auto& s = e.CreateObject("spawned");
            auto& hs = s.AddComponent<Hooked>();
            hs.StartSequence(hs.Count());
            spawned = Ref<SceneObject>(s);
        };
        if (viaLoad) {
            // No scene loader is set, so the new scene brings no objects and whatever is still in
            // the list would come from the old one.
            e.LoadScene(1);
            e.Step(0.02f);
            EXPECT_FALSE(spawned.present());
            EXPECT_TRUE(e.objects().empty());
            EXPECT_EQ(e.scheduler().count(), 0u);
            e.Step(0.02f);
        } else {
            engine.reset();
            // The engine is gone by now, so a Ref has to be able to answer without it.
            EXPECT_FALSE(spawned.present());
        }
    }
}

TEST(EngineTeardownTest, LoadAskedForByTheOutgoingSceneIsDropped) {
    Engine engine;
    std::vector<int> loads;
    // Scene 0 is built at once and scene 1 replaces it at the end of the first Step. Tearing down
    // scene 0 asks for scene 7, and the two further Steps give that request time to run if it had
    // been kept. The list therefore has to stop at 0, 1.
    engine.SetSceneLoader([&](Engine& e, int index) {
        loads.push_back(index);
        auto& h = e.CreateObject("x").AddComponent<Hooked>();
        // The outgoing scene asks for another load while it is being torn down.
        h.onDestroy = [](Hooked& self) { self.engine().LoadScene(7); };
        return true;
    });
    engine.LoadSceneNow(0);
    engine.LoadScene(1);
    engine.Step(0.02f);
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_EQ(loads, (std::vector<int>{0, 1}));
    EXPECT_EQ(engine.activeSceneIndex(), 1);
}

TEST(EngineTeardownTest, LoadAskedForByTheIncomingSceneHappensAtTheNextFrameEnd) {
    Engine engine;
    std::vector<int> loads;
    engine.SetSceneLoader([&](Engine& e, int index) {
        loads.push_back(index);
        if (index == 0) e.LoadScene(2);  // a start-up scene that hands over at once
        return true;
    });
    // The request for scene 2 is made inside the loader of scene 0, so it belongs to the incoming
    // scene and is kept until the end of the next Step.
    engine.LoadSceneNow(0);
    engine.Step(0.02f);
    EXPECT_EQ(loads, (std::vector<int>{0, 2}));
}

TEST(EngineTeardownTest, ComponentRemovedBeforeItsStartNeverStarts) {
    Engine engine;
    // The counter lives in the test, so it can be read after a component has been removed.
    struct Starter : Component {
        int* starts;
        explicit Starter(int* s) : starts(s) {}
        void Start() override { ++*starts; }
    };
    int starts = 0;
    auto& o = engine.CreateObject("a");
    auto& s = o.AddComponent<Starter>(&starts);
    auto& keep = o.AddComponent<Starter>(&starts);
    (void)keep;
    engine.Destroy(s);
    // Removal happens at the end of this frame, after Start ran: a removal asked for before
    // the first frame still lets the frame's Start run.
    engine.Step(0.02f);
    EXPECT_EQ(starts, 2);
    o.SetActive(false);
    // Added to an inactive object and removed at the end of a frame in which it could not start.
    // Showing the object again must then leave the count at 2: one start from each of the first
    // two components and none repeated.
    auto& never = o.AddComponent<Starter>(&starts);
    engine.Destroy(never);
    engine.Step(0.02f);
    o.SetActive(true);
    engine.Step(0.02f);
    EXPECT_EQ(starts, 2);
}

}  // namespace
}  // namespace gobble

namespace gobble {
namespace {

struct LoadsFromUpdate : Component {
    int target = 1;
    int updates = 0;
    void Update(float) override {
        engine().LoadSceneNow(target);  // this component is running: it must not be freed now
        // Writes to the component after the load was asked for, which is valid only because the
        // load waits until the frame's updates are done.
        ++updates;
    }
};

TEST(EngineTeardownTest, LoadNowAskedForDuringAFrameWaitsForItsEnd) {
    Engine engine;
    std::vector<int> loads;
    engine.SetSceneLoader([&](Engine& e, int index) {
        loads.push_back(index);
        if (index == 0) {
            e.CreateObject("loader").AddComponent<LoadsFromUpdate>();
            // Two components ask for scene 1 in the same frame, and the expected list shows a
            // single load of it.
            e.CreateObject("loader 2").AddComponent<LoadsFromUpdate>();
        }
        return true;
    });
    engine.LoadSceneNow(0);
    engine.Step(0.02f);
    EXPECT_EQ(loads, (std::vector<int>{0, 1}));
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(engine.Find("loader"), nullptr);
}

}  // namespace
}  // namespace gobble
