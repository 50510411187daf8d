#include "platform/render/draw_registry.h"

#include <gtest/gtest.h>

#include <string>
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

// A scene changed at random in every way a drawn component comes and goes: objects made under
// others, drawn components added to old objects, enabled and disabled, objects hidden, shown
// and moved under other parents, components and objects destroyed, frames ended. After every
// change the registry holds what a walk of the whole scene finds, in the same order.
TEST(DrawRegistry, HoldsWhatAWalkOfTheSceneFindsInTheSameOrder) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        Engine engine;
        Random random(seed);
        HudOrder hud;
        auto anyObject = [&]() -> SceneObject* {
            const auto& all = engine.objects();
            if (all.empty()) return nullptr;
            SceneObject* o = all[size_t(random.Range(0, int(all.size())))].get();
            return o->destroyPending() ? nullptr : o;
        };
        auto addDrawn = [&](SceneObject& o) {
            switch (random.Range(0, 5)) {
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
                default:
                    o.AddComponent<ActiveSwitch>();
                    break;
            }
        };
        for (int step = 0; step < 400; ++step) {
            SceneObject* o = anyObject();
            const int op = random.Range(0, 9);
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
                SceneObject* parent = anyObject();  // one under `o` is refused
                o->transform().SetParent(parent ? &parent->transform() : nullptr);
            } else if (op == 6 && !o->components().empty()) {
                engine.Destroy(*o->components().front());
            } else if (op == 7) {
                engine.Destroy(*o);
            } else {
                engine.Step(0.02f);
            }
            ASSERT_EQ(MeshesFromRegistry(engine), MeshesByWalk(engine))
                << "seed " << seed << ", step " << step;
            ASSERT_EQ(HudFromRegistry(hud, engine), HudByWalk(engine))
                << "seed " << seed << ", step " << step;
        }
        engine.DestroyAllNow();
        EXPECT_TRUE(Drawn<MeshRenderer>(engine).empty());
        EXPECT_TRUE(hud.Gather(engine).empty());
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
