// The content loader: a copy of the shipped content with one file replaced by the input (its
// first byte picks the file). The file is validated as `gobble validate FILE` does; when it is
// valid, a scene (its own, for a scene) is built and played for a few frames. Nothing may crash,
// hang or leak, whatever the file holds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_types.h"
#include "platform/content/content.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/services.h"

namespace fs = std::filesystem;

namespace {

fs::path g_root;                   // the copy
std::vector<std::string> g_files;  // its .json files, relative, sorted

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gobble::RegisterGameTypes();
    std::string pattern = (fs::temp_directory_path() / "gobble-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    g_root = fs::path(pattern) / "content";
    fs::copy(fs::path(GOBBLE_SOURCE_DIR) / "content", g_root, fs::copy_options::recursive);
    for (const auto& e : fs::recursive_directory_iterator(g_root))
        if (e.is_regular_file() && e.path().extension() == ".json")
            g_files.push_back(e.path().lexically_relative(g_root).generic_string());
    std::sort(g_files.begin(), g_files.end());
    // The temporary copy goes when the fuzzer exits.
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_root.parent_path(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gobble;
    if (size == 0) return 0;
    const std::string& relative = g_files[data[0] % g_files.size()];
    const fs::path file = g_root / relative;
    const std::string original = Slurp(file);
    Put(file, std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    std::vector<content::Problem> problems = content::ValidateFiles(g_root, {file});
    if (problems.empty()) {
        std::shared_ptr<content::Content> c = content::Content::Open(g_root, problems);
        if (!c || !problems.empty()) std::abort();  // validate and open disagree
        // The scene of the replaced file, or the first level.
        int scene = std::min(1, c->sceneCount() - 1);
        bool isScene = false;
        for (int i = 0; i < c->sceneCount() && !isScene; ++i)
            if (c->scenePath(i) == relative) scene = i, isScene = true;
        MemoryPreferenceStore prefs;
        RecordingAnalytics analytics;
        RecordingHaptics haptics;
        FakeClock clock;
        ScriptedPointer pointer;
        Engine engine(Services{&prefs, &analytics, &haptics, &clock, &pointer});
        engine.GetSubsystem<PhysicsWorld>().SetSettings(c->physics());
        bool failed = false;
        content::InstallSceneLoader(engine, c, [&](Engine&, int, const auto&) { failed = true; });
        if (engine.LoadSceneNow(scene)) {
            // A press, a drag to the side and back, a release.
            for (int frame = 0; frame < 40; ++frame) {
                if (frame == 2) pointer.Press(Vec2(270, 300));
                if (frame > 2 && frame < 30) pointer.MoveTo(Vec2(270 + 8.0f * (frame % 10), 300));
                if (frame == 30) pointer.Release();
                engine.Step(1.0f / 60);
            }
        } else if (!failed || isScene) {
            // A scene that validates but does not build. (Another file checked alone, such as
            // a prefab, leaves what it means for the scenes unchecked: those may then fail.)
            std::abort();
        }
    }
    Put(file, original);
    return 0;
}
