// Loading time of a scene as it grows: parsing and building should stay linear in its size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game_types.h"
#include "platform/content/content.h"
#include "platform/scene/engine.h"

namespace {

namespace fs = std::filesystem;

fs::path WriteContent(int objects) {
    fs::path root =
        fs::temp_directory_path() /
        ("gobble_content_bench_" + std::to_string(::getpid()) + "_" + std::to_string(objects));
    fs::create_directories(root / "scenes");
    std::ofstream(root / "scenes.json") << R"({"scenes": ["scenes/a.json"]})";
    std::ofstream(root / "channels.json") << R"({"channels": {"Score": "IntEvent"}})";
    std::string text = R"({"objects": [{"name": "Hud", "components": [{"type": "UiText"}]})";
    for (int i = 0; i < objects; ++i)
        // Apart on a grid, as a level's items are: stacked on one spot, every new collider
        // would overlap every other one in the broad phase.
        text += R"(, {"name": "Item)" + std::to_string(i) + R"(", "transform": {"position": [)" +
                std::to_string(3 * (i % 64)) + ", 0, " + std::to_string(3 * (i / 64)) +
                R"(]}, "collider": {"isTrigger": true},
                "mesh": {"shape": "sphere", "color": [1, 0.5, 0]},
                "children": [{"name": "Shape", "components": [{"type": "UiImage",
                "fields": {"position": [1, 2], "label": "x"}}]}]})";
    // A few listeners, as a level has: a channel's subscriber list is copied on every subscribe.
    for (int i = 0; i < 16; ++i)
        text += R"(, {"name": "Listener", "components": [{"type": "IntListener", "fields": {
                "gameEvent": "Score", "response": [{"target": "/Hud", "operation": "SetText",
                "value": "x"}]}}]})";
    text += "]}";
    std::ofstream(root / "scenes/a.json") << text;
    return root;
}

void BM_OpenAndBuildScene(benchmark::State& state) {
    gobble::RegisterGameTypes();
    fs::path root = WriteContent(int(state.range(0)));
    for (auto _ : state) {
        std::vector<gobble::content::Problem> problems;
        auto content = gobble::content::Content::Open(root, problems);
        auto engine = std::make_unique<gobble::Engine>();
        bool ok = content && content->BuildScene(*engine, 0, problems);
        if (!ok) state.SkipWithError("the scene did not build");
        benchmark::DoNotOptimize(engine->objects().size());
        // Tearing the scene down is the engine's cost, not loading's.
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    fs::remove_all(root);
}
// Tearing a built scene down (every component's hooks, the physics bodies, the objects): it too
// should stay linear in the scene's size.
void BM_TearDownScene(benchmark::State& state) {
    gobble::RegisterGameTypes();
    fs::path root = WriteContent(int(state.range(0)));
    std::vector<gobble::content::Problem> problems;
    auto content = gobble::content::Content::Open(root, problems);
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<gobble::Engine>();
        bool ok = content && content->BuildScene(*engine, 0, problems);
        if (!ok) state.SkipWithError("the scene did not build");
        engine->Step(1.0f / 60);
        state.ResumeTiming();
        engine.reset();
    }
    state.SetComplexityN(state.range(0));
    fs::remove_all(root);
}
// A response whose target path runs n steps through a parent of n children ("/P/Cn/../Cn/..."):
// each step looks a child up by name, so the whole costs the steps plus the children, not
// their product.
fs::path WriteCrowdedPath(int n) {
    fs::path root = fs::temp_directory_path() /
                    ("gobble_path_bench_" + std::to_string(::getpid()) + "_" + std::to_string(n));
    fs::create_directories(root / "scenes");
    std::ofstream(root / "scenes.json") << R"({"scenes": ["scenes/a.json"]})";
    std::ofstream(root / "channels.json") << R"({"channels": {"Score": "IntEvent"}})";
    const std::string last = "C" + std::to_string(n - 1);
    std::string text = R"({"objects": [{"name": "P", "children": [)";
    for (int i = 0; i < n - 1; ++i) text += R"({"name": "C)" + std::to_string(i) + R"("}, )";
    text += R"({"name": ")" + last + R"(", "components": [{"type": "UiText"}]}]})";
    std::string path = "/P/" + last;
    for (int i = 0; i < n; ++i) path += "/../" + last;
    text += R"(, {"name": "L", "components": [{"type": "IntListener", "fields": {
            "gameEvent": "Score", "response": [{"target": ")" +
            path + R"(", "operation": "SetText", "value": "x"}]}}]}]})";
    std::ofstream(root / "scenes/a.json") << text;
    return root;
}

void BM_PathThroughCrowdedParent(benchmark::State& state) {
    gobble::RegisterGameTypes();
    fs::path root = WriteCrowdedPath(int(state.range(0)));
    std::vector<gobble::content::Problem> problems;
    auto content = gobble::content::Content::Open(root, problems);
    for (auto _ : state) {
        auto engine = std::make_unique<gobble::Engine>();
        bool ok = content && content->BuildScene(*engine, 0, problems);
        if (!ok) state.SkipWithError("the scene did not build");
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    fs::remove_all(root);
}
BENCHMARK(BM_PathThroughCrowdedParent)
    ->RangeMultiplier(4)
    ->Range(1024, 16384)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_TearDownScene)
    ->RangeMultiplier(4)
    ->Range(256, 8192)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_OpenAndBuildScene)
    ->RangeMultiplier(4)
    ->Range(256, 8192)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
