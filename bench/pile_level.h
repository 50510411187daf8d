#pragma once
// The first level with its food replaced by `items` food items (the real food prefab) in a line
// along the track, every 0.2 units from z = 2 (closer for more than 400, so that the whole pile
// is built within the first 82 units of the 170-unit track); a finger held near the middle of
// the screen, swaying a little, runs the runner through all of them. Built from the shipped
// content, for benchmarks of a level with a big pile. Once built and a second later (the last
// pickups' animations over), kFramesBeforeFinish frames (64 units at the runner's 8 units a
// second) still carry the whole pile before the finish line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game_types.h"
#include "platform/content/content.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "runner/player_controller.h"
#include "support/alloc_counter.h"

namespace gobble::bench {

constexpr float kDt = 1.0f / 60;
// Frames a benchmark may time after the pile is built, all of them before the finish line.
constexpr int kFramesBeforeFinish = 480;

struct PileLevel {
    ScriptedPointer pointer;
    std::unique_ptr<Engine> engine;
    std::shared_ptr<content::Content> content;
    PlayerController* runner = nullptr;
    SceneObject* stack = nullptr;
    bool ok = false;
    PhysicsSettings settings;

    // `run`: run the runner through the items until they are all on the pile; otherwise they
    // wait on the track, spinning and pulsing, the runner standing still.
    explicit PileLevel(int items, bool run = true) {
        RegisterGameTypes();
        engine = std::make_unique<Engine>(Services{.pointer = &pointer});
        const std::filesystem::path root = std::filesystem::path(GOBBLE_SOURCE_DIR) / "content";
        content = content::Content::Open(root, problems);
        if (!content) return;
        std::vector<std::string> errors;
        settings = LoadPhysicsSettings((root / "physics.json").string(), errors);
        engine->GetSubsystem<PhysicsWorld>().SetSettings(settings);
        if (!content->BuildScene(*engine, 1, problems)) return;
        SceneObject* food = engine->Find("Food");
        if (!food) return;
        for (Transform* t : food->transform().children()) engine->Destroy(t->object());
        engine->Step(kDt);
        const float spacing = std::min(0.2f, 80.0f / float(items));
        for (int i = 0; i < items; ++i) {
            SceneObject* item =
                content->Instantiate(*engine, "food_item", &food->transform(), problems);
            if (!item) return;
            // Running: one line the runner goes through. Waiting: five lanes, a unit apart.
            item->transform().SetPosition(run ? Vec3(0, 0.5f, 2 + spacing * float(i))
                                              : Vec3(float(i % 5) - 2, 0.5f, 2 + float(i / 5)));
        }
        for (const auto& o : engine->objects())
            if (auto* p = o->GetComponent<PlayerController>()) runner = p;
        if (!runner || !runner->stack) return;
        stack = &*runner->stack;
        if (!run) {
            for (int frame = 0; frame < 120; ++frame) engine->Step(kDt);
            ok = true;
            return;
        }
        pointer.Press(Vec2(270, 300));
        // Run until every item is on the pile (or the track ends).
        testing::AllocationScope collecting;
        for (int frame = 0; frame < 60 * 60 && stack->transform().childCount() < items; ++frame)
            Frame();
        collectingAllocations = collecting.count();
        // A second more, so that the last pickups' animations have ended before timing starts.
        for (int frame = 0; frame < 60; ++frame) Frame();
        ok = stack->transform().childCount() > 0;
        if (!ok) {
            Vec3 at = runner->playerMain->transform().position();
            std::fprintf(stderr,
                         "pile level: nothing was collected; runner at %g %g %g, %zu objects\n",
                         at.x, at.y, at.z, engine->objects().size());
        }
    }
    ~PileLevel() {
        if (!ok && !problems.empty())
            std::fprintf(stderr, "pile level: %s\n", problems.front().ToString().c_str());
    }
    std::vector<content::Problem> problems;
    int frames = 0;
    uint64_t collectingAllocations = 0;  // in the frames that built the pile

    // Whether the whole pile is still on the runner's head and the finish line not reached:
    // what a benchmark of the big pile checks after its timed frames.
    bool PileIntact(int items) const {
        return stack->transform().childCount() == items && !runner->gameOver;
    }

    // One frame, the finger swaying a little about the middle (a drag starts the run).
    void Frame() {
        pointer.MoveTo(Vec2(270 + ((++frames / 8) % 2 ? 3.0f : -3.0f), 300));
        engine->Step(kDt);
    }
};

}  // namespace gobble::bench
