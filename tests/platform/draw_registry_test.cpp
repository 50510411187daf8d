#include "platform/render/draw_registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/random.h"
#include "platform/render/hud_order.h"
#include "platform/scene/scene.h"
#include "support/alloc_counter.h"
#include "support/scene_walk.h"

namespace gobble {
namespace {

std::vector<const MeshRenderer*> MeshesByWalk(const Engine& engine) {
    std::vector<const MeshRenderer*> out;
    testing::MeshesByWalk(engine, out);
    return out;
}

std::vector<const Component*> HudByWalk(const Engine& engine) {
    std::vector<const Component*> out;
    testing::HudByWalk(engine, out);
    return out;
}

std::vector<const MeshRenderer*> MeshesFromRegistry(const Engine& engine) {
    const auto& drawn = Drawn<MeshRenderer>(engine);
    return {drawn.begin(), drawn.end()};
}

std::vector<const Component*> HudFromRegistry(HudOrder& order, const Engine& engine) {
    std::vector<const Component*> out;
    for (const HudElement& e : order.Gather(engine))
        out.push_back(e.image ? static_cast<const Component*>(e.image) : e.text);
    return out;
}

// A component that checks its own start: once, and only while it is live. It notes the frame
// it last became live in (the one to come, between frames).
struct StartProbe : Component {
    int starts = 0;
    uint64_t liveSince = 0;
    void OnEnable() override { liveSince = engine().frameCount(); }
    void Start() override {
        ++starts;
        EXPECT_EQ(starts, 1) << "started twice";
        EXPECT_TRUE(isActiveAndEnabled()) << "started while not live";
    }
};

// Changes the scene from inside the frame, as game code does: from its per-frame step and from
// its destroy hook, by the test's own random change.
std::function<void()> gMeddle;
struct Meddler : Component {
    void Update(float) override {
        if (gMeddle) gMeddle();
    }
    void OnDestroy() override {
        if (gMeddle) gMeddle();
    }
};

// What the engine keeps about the scene holds only what is in it: every object it lists is
// still whole, with its parent and children listed too; the start queue holds components of
// listed objects only, and every live probe that has not started yet waits in it.
void ExpectSoundBookkeeping(const Engine& engine, const std::string& where) {
    std::unordered_set<const SceneObject*> objects;
    std::unordered_set<const Component*> components;
    for (const auto& o : engine.objects()) {
        ASSERT_NE(o->handle().index, 0u) << where << ": a torn-down object is still listed";
        objects.insert(o.get());
        for (const auto& c : o->components()) components.insert(c.get());
    }
    for (const auto& o : engine.objects()) {
        if (const Transform* p = o->transform().parent()) {
            ASSERT_TRUE(objects.count(&p->object())) << where << ": a parent is gone";
        }
        for (const Transform* child : o->transform().children())
            ASSERT_TRUE(objects.count(&child->object())) << where << ": a child is gone";
    }
    const std::vector<Component*>& queue = engine.startQueue();
    std::unordered_set<const Component*> queued(queue.begin(), queue.end());
    for (const Component* c : queue)
        ASSERT_TRUE(components.count(c)) << where << ": the start queue holds a removed component";
    for (const Component* c : components) {
        if (auto* probe = dynamic_cast<const StartProbe*>(c);
            probe && probe->isActiveAndEnabled() && probe->starts == 0) {
            ASSERT_TRUE(queued.count(c)) << where << ": a live component will never start";
        }
    }
}

// A scene changed at random in every way a drawn component comes and goes: objects made under
// others, drawn components added to old objects, enabled and disabled, objects hidden, shown
// and moved under other parents (hidden ones among them), components and objects destroyed,
// frames ended; the same changes come from inside the frames too (per-frame steps and destroy
// hooks). After every change the registry holds what a walk of the whole scene finds, in the
// same order, and the engine's own lists hold only what is in the scene; after every frame
// nothing destroyed can be reached any more and every component live before it has started.
TEST(DrawRegistry, HoldsWhatAWalkOfTheSceneFindsInTheSameOrder) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        Engine engine;
        Random random(seed);
        HudOrder hud;
        std::vector<Ref<SceneObject>> goneObjects;   // destroyed, gone at the frame's end
        std::vector<Ref<Component>> goneComponents;  // removed, gone at the frame's end
        auto anyObject = [&]() -> SceneObject* {
            const auto& all = engine.objects();
            if (all.empty()) return nullptr;
            SceneObject* o = all[size_t(random.Range(0, int(all.size())))].get();
            return o->destroyPending() ? nullptr : o;
        };
        auto hiddenObject = [&]() -> SceneObject* {
            for (const auto& o : engine.objects())
                if (!o->destroyPending() && !o->activeInHierarchy()) return o.get();
            return nullptr;
        };
        auto addDrawn = [&](SceneObject& o) {
            switch (random.Range(0, 7)) {
                case 0:
                    o.AddComponent<MeshRenderer>();
                    break;
                case 1:
                    o.AddComponent<SkinnedMesh>();
                    break;
                case 2:
                    o.AddComponent<UiImage>();
                    break;
                case 3:
                    o.AddComponent<UiText>();
                    break;
                case 4:
                    o.AddComponent<StartProbe>();
                    break;
                case 5:
                    o.AddComponent<Meddler>();
                    break;
                default:
                    o.AddComponent<ActiveSwitch>();
                    break;
            }
        };
        // One change other than ending the frame.
        auto change = [&](int op) {
            SceneObject* o = anyObject();
            if (op <= 1 || !o) {
                SceneObject* parent = random.Range(0, 2) == 0 ? nullptr : o;
                SceneObject& made =
                    engine.CreateObject("o", parent ? &parent->transform() : nullptr);
                addDrawn(made);
            } else if (op == 2) {
                addDrawn(*o);  // later than components of newer objects
            } else if (op == 3 && !o->components().empty()) {
                Component& c =
                    *o->components()[size_t(random.Range(0, int(o->components().size())))];
                c.SetEnabled(!c.enabled());
            } else if (op == 4) {
                o->SetActive(!o->activeSelf());
            } else if (op == 5) {
                // One under `o` is refused.
                SceneObject* parent = random.Range(0, 2) == 0 ? hiddenObject() : anyObject();
                o->transform().SetParent(parent ? &parent->transform() : nullptr);
            } else if (op == 6 && !o->components().empty()) {
                goneComponents.emplace_back(o->components().front().get());
                engine.Destroy(*o->components().front());
            } else if (op == 7) {
                goneObjects.emplace_back(o);
                engine.Destroy(*o);
            }
        };
        int meddlesLeft = 0;  // in this frame: the scene stays small
        gMeddle = [&] {
            if (meddlesLeft > 0 && random.Range(0, 3) == 0) {
                --meddlesLeft;
                change(random.Range(0, 8));
            }
        };
        for (int step = 0; step < 400; ++step) {
            const int op = random.Range(0, 9);
            meddlesLeft = 6;
            if (op < 8)
                change(op);
            else
                engine.Step(0.02f);
            const std::string where =
                "seed " + std::to_string(seed) + ", step " + std::to_string(step);
            ASSERT_EQ(MeshesFromRegistry(engine), MeshesByWalk(engine)) << where;
            ASSERT_EQ(HudFromRegistry(hud, engine), HudByWalk(engine)) << where;
            ExpectSoundBookkeeping(engine, where);
            if (HasFatalFailure()) return;
            if (op < 8) continue;
            for (const Ref<SceneObject>& r : goneObjects)
                ASSERT_FALSE(r.present()) << where << ": a destroyed object is still reachable";
            for (const Ref<Component>& r : goneComponents)
                ASSERT_FALSE(r.present()) << where << ": a removed component is still reachable";
            for (const auto& obj : engine.objects()) {
                ASSERT_FALSE(obj->destroyPending()) << where << ": a destroy outlived its frame";
                for (const auto& c : obj->components()) {
                    if (auto* probe = dynamic_cast<const StartProbe*>(c.get());
                        probe && probe->isActiveAndEnabled() &&
                        probe->liveSince < engine.frameCount()) {
                        ASSERT_EQ(probe->starts, 1) << where << ": a live component never started";
                    }
                }
            }
        }
        meddlesLeft = 6;
        engine.DestroyAllNow();  // the destroy hooks' changes go too
        gMeddle = nullptr;
        EXPECT_TRUE(engine.objects().empty());
        EXPECT_TRUE(Drawn<MeshRenderer>(engine).empty());
        EXPECT_TRUE(hud.Gather(engine).empty());
        EXPECT_TRUE(engine.startQueue().empty());
    }
}

TEST(DrawRegistry, TheCameraIsTheDeepestLiveOneAndTheFirstMadeAmongEquals) {
    Engine engine;
    EXPECT_EQ(FindActiveCamera(engine), nullptr);  // nothing drawn yet: no registry
    SceneObject& holder = engine.CreateObject("holder");
    Camera& late = engine.CreateObject("late").AddComponent<Camera>();
    Camera& first = holder.AddComponent<Camera>();  // made later, on the older object
    Camera& deep = engine.CreateObject("deep").AddComponent<Camera>();
    late.depth = first.depth = 1;
    deep.depth = 2;
    EXPECT_EQ(FindActiveCamera(engine), &deep);
    deep.SetEnabled(false);
    EXPECT_EQ(FindActiveCamera(engine), &first);
    holder.SetActive(false);
    EXPECT_EQ(FindActiveCamera(engine), &late);
    engine.Destroy(late.object());  // gone from the view at once, though freed at the frame's end
    EXPECT_EQ(FindActiveCamera(engine), nullptr);
}

// Hiding and showing drawn objects over and over while nothing draws (a headless run) keeps
// the lists from growing: once warmed up it allocates nothing.
TEST(DrawRegistry, HidingAndShowingWithoutDrawingAllocatesNothing) {
    Engine engine;
    std::vector<SceneObject*> items;
    for (int i = 0; i < 50; ++i) {
        SceneObject& o = engine.CreateObject("item");
        o.AddComponent<MeshRenderer>();
        items.push_back(&o);
    }
    auto flicker = [&] {
        for (int round = 0; round < 20; ++round)
            for (SceneObject* o : items) {
                o->SetActive(false);
                o->SetActive(true);
            }
    };
    flicker();
    testing::AllocationScope scope;
    flicker();
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(Drawn<MeshRenderer>(engine).size(), items.size());
}

}  // namespace
}  // namespace gobble
