// The drawer's gather step on a level with a big pile (bench/pile_level.h): finding the meshes to
// draw (with their world matrices), the light, the camera and the HUD elements in drawing order.
// Read from the engine's DrawRegistry, against the walk over every object and every component
// on it that the drawer made before the registry. Both run on the same scene in one process.
#include <benchmark/benchmark.h>

#include <vector>

#include "pile_level.h"
#include "platform/render/draw_registry.h"
#include "platform/render/hud_order.h"
#include "platform/render/render.h"
#include "support/scene_walk.h"

namespace gobble {
namespace {

using bench::PileLevel;

struct Gathered {
    std::vector<const MeshRenderer*> meshes;
    std::vector<Mat4> models;
    std::vector<const Component*> hud;
    const DirectionalLight* light = nullptr;
    const Camera* camera = nullptr;
};

// The way the drawer used to find its work: every object, every component, dynamic_cast.
void GatherByWalk(const Engine& engine, Gathered& out) {
    testing::MeshesByWalk(engine, out.meshes, false);
    out.models.clear();
    for (const MeshRenderer* mesh : out.meshes)
        out.models.push_back(mesh->transform().localToWorld());
    out.light = nullptr;
    for (const auto& o : engine.objects()) {
        if (o->destroyPending() || !o->activeInHierarchy()) continue;
        if (auto* l = o->GetComponent<DirectionalLight>(); l && l->enabled()) {
            out.light = l;
            break;
        }
    }
    out.camera = nullptr;
    for (const auto& o : engine.objects()) {
        if (o->destroyPending()) continue;
        auto* cam = o->GetComponent<Camera>();
        if (cam && cam->enabled() && o->activeInHierarchy() &&
            (!out.camera || cam->depth > out.camera->depth))
            out.camera = cam;
    }
    testing::HudByWalk(engine, out.hud);
}

void GatherFromRegistry(const Engine& engine, HudOrder& order, Gathered& out) {
    out.models.clear();
    for (const MeshRenderer* mesh : Drawn<MeshRenderer>(engine))
        if (!mesh->object().destroyPending())
            out.models.push_back(mesh->transform().localToWorld());
    out.light = nullptr;
    for (const DirectionalLight* l : Drawn<DirectionalLight>(engine))
        if (!l->object().destroyPending()) {
            out.light = l;
            break;
        }
    out.camera = FindActiveCamera(engine);
    out.hud.clear();
    for (const HudElement& e : order.Gather(engine))
        out.hud.push_back(e.image ? static_cast<const Component*>(e.image) : e.text);
}

// `hideOne`: each gather follows a change (one item hidden or shown again), so that the
// registry puts its lists back in order every time, as after a frame with a pickup.
void MeasureGather(benchmark::State& state, bool fromRegistry, bool hideOne) {
    PileLevel level(int(state.range(0)));
    if (!level.ok) {
        state.SkipWithError("the pile level did not build");
        return;
    }
    Gathered gathered;
    HudOrder order;
    SceneObject& flicker = level.stack->transform().children().front()->object();
    for (auto _ : state) {
        if (hideOne) flicker.SetActive(!flicker.activeSelf());
        if (fromRegistry)
            GatherFromRegistry(*level.engine, order, gathered);
        else
            GatherByWalk(*level.engine, gathered);
        benchmark::DoNotOptimize(gathered.models.data());
    }
    state.counters["meshes"] = double(gathered.models.size());
    state.counters["hud"] = double(gathered.hud.size());
    state.counters["objects"] = double(level.engine->objects().size());
}

void BM_GatherByWalk(benchmark::State& state) {
    MeasureGather(state, false, false);
}
void BM_GatherFromRegistry(benchmark::State& state) {
    MeasureGather(state, true, false);
}
void BM_GatherFromRegistryAfterAChange(benchmark::State& state) {
    MeasureGather(state, true, true);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("items")
        ->Arg(200)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}
BENCHMARK(BM_GatherByWalk)->Apply(Sizes);
BENCHMARK(BM_GatherFromRegistry)->Apply(Sizes);
BENCHMARK(BM_GatherFromRegistryAfterAChange)->Apply(Sizes);

}  // namespace
}  // namespace gobble
