#include "app/launch.h"

#include <stdlib.h>

#include <cstdio>
#include <system_error>

#include "app/load_error_scene.h"
#include "channels/pref_keys.h"
#include "platform/analytics/jsonl_analytics.h"
#include "platform/content/content.h"
#include "platform/haptics/null_haptics.h"
#include "platform/physics/physics_world.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/instance_lock.h"
#include "platform/storage/sqlite_preference_store.h"
#include "platform/time/system_clock.h"
#include "runner/starting_pile.h"

namespace gobble::app {

namespace {

// `--scene N` plays level N: the level number read from the save is N, unless the save is on
// that scene itself (a later lap over the repeated levels keeps its own number). A look at an
// earlier level does not take the save back: while the levels played this way are behind the
// save's own progress, the scene to resume at and the level number the game stores as they are
// won are kept here, not in the save. The first one past the save's level is stored as usual,
// and from there on the game plays and stores as without --scene.
class ChosenLevelPrefs : public PreferenceStore {
  public:
    ChosenLevelPrefs(PreferenceStore& store, int level) : store_(store), level_(level) {}
    int GetInt(const std::string& key, int defaultValue) override {
        if (level_ && key == prefkeys::kNewLevel) return level_;
        if (level_ && scene_ && key == prefkeys::kCurrentLevel) return scene_;
        return store_.GetInt(key, defaultValue);
    }
    void SetInt(const std::string& key, int value) override {
        if (level_ && key == prefkeys::kCurrentLevel) {
            scene_ = value;  // stored with the level number it goes with, below
            return;
        }
        if (level_ && key == prefkeys::kNewLevel) {
            if (value <= store_.GetInt(prefkeys::kNewLevel, 1)) {
                level_ = value;
                return;
            }
            level_ = 0;
            if (scene_) store_.SetInt(prefkeys::kCurrentLevel, scene_);
        }
        store_.SetInt(key, value);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue) override {
        return store_.GetString(key, defaultValue);
    }
    void SetString(const std::string& key, const std::string& value) override {
        store_.SetString(key, value);
    }
    bool HasKey(const std::string& key) override {
        return (level_ && key == prefkeys::kNewLevel) ||
               (level_ && scene_ && key == prefkeys::kCurrentLevel) || store_.HasKey(key);
    }
    void Save() override { store_.Save(); }
    void Flush() override { store_.Flush(); }
    void FlushBeforeExit() override { store_.FlushBeforeExit(); }

  private:
    PreferenceStore& store_;
    int level_;      // the level number shown; 0 once the game's own are stored
    int scene_ = 0;  // the scene to resume at, kept with level_; 0 before a level is won
};

}  // namespace

// Defined here, not in the header, because InstanceLock and Content are only forward declared
// there and the unique_ptr members need the complete types.
Launch::Launch() = default;

Launch::~Launch() {
    // After a failed Prepare there is no engine, and Quit would dereference a null pointer.
    if (engine_ && !quit_) Quit();
}

std::filesystem::path FindContent(const Options& o) {
    namespace fs = std::filesystem;
    // An explicit folder is returned unchecked, so a wrong one shows up as problems when the
    // content is opened rather than as a silent fallback.
    if (o.contentDir) return *o.contentDir;
    std::error_code ec;
    // With /opt/g/bin/gobble the two parent steps give /opt/g, and the installed folder is
    // /opt/g/share/gobble-run/content. The error_code overloads keep a failed lookup from
    // throwing; it just moves on to the next candidate.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Installed: PREFIX/bin/gobble beside PREFIX/share/gobble-run/content.
        fs::path installed = exe.parent_path().parent_path() / kInstalledContent;
        if (fs::is_regular_file(installed / "scenes.json", ec)) return installed;
        // A build tree: the content folder of the checkout the build folder is in.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path())
            if (fs::is_regular_file(dir / "content" / "scenes.json", ec)) return dir / "content";
    }
    return "content";
}

ScratchDir::ScratchDir(const std::string& prefix) {
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern then holds the real folder name. Without the
    // test of ec, a failed temp folder lookup would leave a relative pattern and create the folder
    // in the working directory.
    if (!ec && ::mkdtemp(pattern.data())) path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // path_ is empty when nothing was made, and then there is nothing to remove. The error_code
    // overload keeps the destructor from throwing on a failed removal.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

int Launch::Prepare(const Options& o, PointerInput* pointer, Haptics* haptics) {
    try {
        dataDir_ = ResolveDataDir(o.dataDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gobble: %s\n", e.what());
        // A --data-dir that cannot be one is a bad argument; no place for a default, a failure.
        return o.dataDir ? kExitUsage : kExitFailure;
    }
    // One game per data dir: a second one would save over the first one's progress.
    lock_ = std::make_unique<InstanceLock>(dataDir_);
    if (lock_->state() == InstanceLock::State::Busy) {
        std::fprintf(stderr,
                     "gobble: another gobble is already running with the data dir %s; quit it "
                     "first or use another --data-dir\n",
                     dataDir_.c_str());
        return kExitBusy;
    }
    if (lock_->state() == InstanceLock::State::Broken) {
        std::fprintf(stderr,
                     "gobble: cannot take the lock %s (%s), so a second game could share this "
                     "save; remove %s, or use another --data-dir\n",
                     lock_->path().c_str(), lock_->error().c_str(), lock_->path().c_str());
        return kExitBusy;
    }
    if (!lock_->replaced().empty())
        std::fprintf(stderr, "gobble: %s was %s; replaced it with a fresh lock file\n",
                     lock_->path().c_str(), lock_->replaced().c_str());
    clock_ = std::make_unique<SystemClock>();
    prefs_ = OpenPrefs(dataDir_);
    analytics_ = OpenAnalytics(dataDir_, *clock_);
    if (!haptics) {
        haptics_ = std::make_unique<NullHaptics>();
        haptics = haptics_.get();
    }

    std::vector<content::Problem> problems;
    contentRoot_ = FindContent(o);
    pile_ = o.play.pile;
    std::unique_ptr<content::Content> c = content::Content::Open(contentRoot_, problems);
    content::PrintProblems(stderr, problems);
    if (!c) return kExitUsage;
    content_ = std::move(c);

    Services services;
    services.prefs = prefs_.get();
    if (o.scene && *o.scene >= 1 && prefs_->GetInt(prefkeys::kCurrentLevel, 1) != *o.scene) {
        chosenLevel_ = std::make_unique<ChosenLevelPrefs>(*prefs_, *o.scene);
        services.prefs = chosenLevel_.get();
    }
    services.analytics = analytics_.get();
    services.haptics = haptics;
    services.clock = clock_.get();
    services.pointer = pointer;
    if (serviceTap_) serviceTap_(services);
    engine_ = std::make_unique<Engine>(services, o.seed);
    content::PrintProblems(stderr, content_->physicsProblems());
    engine_->GetSubsystem<PhysicsWorld>().SetSettings(content_->physics());
    InstallContent();
    return 0;
}

void Launch::InstallContent() {
    content::SceneBuilt onBuilt;
    if (pile_ > 0)
        onBuilt = [content = content_, pile = pile_](Engine& e, int) {
            StartWithFoodPile(e, *content, pile);
        };
    content::InstallSceneLoader(*engine_, content_, BuildLoadErrorScene, std::move(onBuilt));
}

std::vector<content::Problem> Launch::ReloadContent() {
    std::vector<content::Problem> problems;
    std::shared_ptr<content::Content> fresh = content::Content::Load(contentRoot_, problems);
    // Everything is checked, as `validate` checks it: a level that would fail later (the next
    // one, a prefab it places) is better known now.
    if (fresh) problems = fresh->ValidateAll();
    const int scene = engine_->activeSceneIndex();
    if (fresh && problems.empty() && scene >= fresh->sceneCount())
        problems.push_back(
            {"scenes.json", "", "the scene being played (" + std::to_string(scene) + ") is gone"});
    if (!fresh || !problems.empty()) return problems;
    content_ = std::move(fresh);
    engine_->GetSubsystem<PhysicsWorld>().SetSettings(content_->physics());
    InstallContent();
    engine_->LoadSceneNow(scene);
    return problems;
}

std::unique_ptr<PreferenceStore> Launch::OpenPrefs(const std::filesystem::path& dataDir) {
    return std::make_unique<SqlitePreferenceStore>(dataDir);
}

std::unique_ptr<AnalyticsReporter> Launch::OpenAnalytics(const std::filesystem::path& dataDir,
                                                         Clock& clock) {
    return std::make_unique<JsonlAnalytics>(dataDir, clock);
}

int StartWithFoodPile(Engine& engine, content::Content& content, int count) {
    // Collects the problems of all the items made, so that they are printed together after the
    // pile is built.
    std::vector<content::Problem> problems;
    int made = StartWithPile(
        engine, count, [&] { return content.Instantiate(engine, kFoodPrefab, nullptr, problems); });
    content::PrintProblems(stderr, problems);
    return made;
}

bool Launch::Start(std::optional<int> scene) {
    int index = scene.value_or(0);
    // Scenes are numbered from 0, so with 3 scenes the last index is 2 and 3 is refused.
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
    // A launch that ran no frame opened no session (that happens in the first frame): there is
    // nothing to close and nothing to save.
    if (engine_->frameCount() == 0) return;
    engine_->ApplicationQuit();
    engine_->DestroyAllNow();
    prefs_->Save();
    prefs_->FlushBeforeExit();
}

}  // namespace gobble::app
