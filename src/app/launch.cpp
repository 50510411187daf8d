#include "app/launch.h"

#include <cstdio>
#include <system_error>

#include "platform/analytics/jsonl_analytics.h"
#include "platform/content/content.h"
#include "platform/haptics/null_haptics.h"
#include "platform/physics/physics_world.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/sqlite_preference_store.h"
#include "platform/time/system_clock.h"

namespace gobble::app {

Launch::Launch() = default;

Launch::~Launch() {
    if (engine_ && !quit_) Quit();
}

std::filesystem::path FindContent(const Options& o) {
    namespace fs = std::filesystem;
    if (o.contentDir) return *o.contentDir;
    std::error_code ec;
    if (fs::exists("content/scenes.json", ec)) return "content";
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path())
            if (fs::exists(dir / "content" / "scenes.json", ec)) return dir / "content";
    }
    return "content";
}

int Launch::Prepare(const Options& o, PointerInput* pointer, Haptics* haptics) {
    try {
        dataDir_ = ResolveDataDir(o.dataDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gobble: %s\n", e.what());
        return 1;
    }
    clock_ = std::make_unique<SystemClock>();
    prefs_ = OpenPrefs(dataDir_);
    analytics_ = OpenAnalytics(dataDir_, *clock_);
    if (!haptics) {
        haptics_ = std::make_unique<NullHaptics>();
        haptics = haptics_.get();
    }

    std::vector<content::Problem> problems;
    std::unique_ptr<content::Content> c = content::Content::Open(FindContent(o), problems);
    for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.ToString().c_str());
    if (!c) return 2;
    content_ = std::move(c);

    Services services;
    services.prefs = prefs_.get();
    services.analytics = analytics_.get();
    services.haptics = haptics;
    services.clock = clock_.get();
    services.pointer = pointer;
    engine_ = std::make_unique<Engine>(services, o.seed);
    std::vector<std::string> physicsErrors;
    PhysicsSettings physics =
        LoadPhysicsSettings((content_->root() / "physics.json").string(), physicsErrors);
    for (const auto& e : physicsErrors) std::fprintf(stderr, "%s\n", e.c_str());
    engine_->GetSubsystem<PhysicsWorld>().SetSettings(physics);
    content::InstallSceneLoader(*engine_, content_);
    return 0;
}

std::unique_ptr<PreferenceStore> Launch::OpenPrefs(const std::filesystem::path& dataDir) {
    return std::make_unique<SqlitePreferenceStore>(dataDir);
}

std::unique_ptr<AnalyticsReporter> Launch::OpenAnalytics(const std::filesystem::path& dataDir,
                                                         Clock& clock) {
    return std::make_unique<JsonlAnalytics>(dataDir, clock);
}

bool Launch::Start(std::optional<int> scene) {
    int index = scene.value_or(0);
    if (index >= content_->sceneCount()) {
        std::fprintf(stderr, "gobble: there is no scene %d (the content has %d)\n", index,
                     content_->sceneCount());
        return false;
    }
    return engine_->LoadSceneNow(index);
}

void Launch::Quit() {
    if (quit_) return;
    quit_ = true;
    engine_->ApplicationQuit();
    engine_->DestroyAllNow();
    prefs_->Save();
}

}  // namespace gobble::app
