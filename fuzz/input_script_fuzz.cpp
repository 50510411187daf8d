// Input scripts: any text is parsed into events or one InputScriptError; the events played back
// keep the pointer on a screen. A script that parses is then played on the first level, as
// `gobble simulate --input` plays it (its presses, pauses, resumes and restarts done before the
// step of their frame), with a starting pile of up to three food items when the script's length
// says so. Nothing may crash, hang or leak, whatever the script does when.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "app/input_commands.h"
#include "app/launch.h"
#include "game_types.h"
#include "platform/content/content.h"
#include "platform/input/input_script.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/services.h"

namespace {

std::shared_ptr<gobble::content::Content> g_content;

// Frames a run plays at most: the commands of later frames are not reached.
constexpr uint64_t kMaxFrames = 240;
// Restarts a run plays at most.
constexpr int kMaxRestarts = 16;

void Play(std::vector<gobble::InputEvent> events, int pile) {
    using namespace gobble;
    const uint64_t last = events.empty() ? 0 : events.back().frame;
    const long frames = long(std::min(last, kMaxFrames) + 20);
    MemoryPreferenceStore prefs;
    RecordingAnalytics analytics;
    RecordingHaptics haptics;
    FakeClock clock;
    InputScriptPointer script(std::move(events));
    Engine engine(Services{&prefs, &analytics, &haptics, &clock, &script});
    engine.GetSubsystem<PhysicsWorld>().SetSettings(g_content->physics());
    content::SceneBuilt onBuilt;
    if (pile > 0) onBuilt = [pile](Engine& e, int) { app::StartWithFoodPile(e, *g_content, pile); };
    // The shipped content builds: a failure is a fault.
    content::InstallSceneLoader(
        engine, g_content, [](Engine&, int, const auto&) { std::abort(); }, std::move(onBuilt));
    if (!engine.LoadSceneNow(std::min(1, g_content->sceneCount() - 1))) std::abort();
    for (long i = 0; i < frames; ++i) {
        app::RunDueInputCommands(engine, script, "fuzz.txt");
        engine.Step(1.0f / 60);
    }
    engine.ApplicationQuit();
    engine.DestroyAllNow();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gobble::RegisterGameTypes();
    std::vector<gobble::content::Problem> problems;
    g_content = gobble::content::Content::Open(std::filesystem::path(GOBBLE_SOURCE_DIR) / "content",
                                               problems);
    if (!g_content || !problems.empty()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gobble;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<InputEvent> events;
    try {
        events = ParseInputScript(text, "fuzz.txt");
    } catch (const InputScriptError&) {
        return 0;
    }
    uint64_t last = 0;
    for (const InputEvent& e : events) {
        if (e.frame < last || e.frame == 0) std::abort();
        last = e.frame;
        if (!(std::fabs(e.position.x) <= kMaxPointerCoordinate) ||
            !(std::fabs(e.position.y) <= kMaxPointerCoordinate))
            std::abort();
        if (e.kind == InputEvent::Kind::Press && !WritableButtonName(e.button)) std::abort();
    }
    // Play the first frames back (frame numbers may be huge: not all of them).
    {
        InputScriptPointer pointer(events);
        for (int i = 0; i < 256 && !pointer.finished(); ++i) {
            PointerState s = pointer.Sample();
            if (!std::isfinite(s.position.x) || !std::isfinite(s.position.y)) std::abort();
        }
    }
    // Each restart builds the level again (a tenth of a second under the sanitizers): past the
    // first few, more only make the run time out, so they are not played.
    int restarts = 0;
    std::erase_if(events, [&](const InputEvent& e) {
        return e.kind == InputEvent::Kind::Restart && ++restarts > kMaxRestarts;
    });
    if (!events.empty()) Play(std::move(events), int(size % 4));
    return 0;
}
