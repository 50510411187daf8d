#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli.h"
#include "platform/scene/scene.h"

namespace gobble {
class InstanceLock;
}
namespace gobble::content {
class Content;
struct Problem;
}  // namespace gobble::content

namespace gobble::app {

// What a launch of the game needs, in the order it needs it: the data directory, the stored
// preferences, analytics, the clock, the content and an engine that builds scenes from it.
class Launch {
  public:
    Launch();
    virtual ~Launch();
    // Opens the services and the content. Returns 0, or the exit code after printing why not.
    // With `options.play.pile` above 0 every level it builds starts with that many food items
    // on the runner's head (StartWithFoodPile).
    int Prepare(const Options& options, PointerInput* pointer, Haptics* haptics = nullptr);
    // Called by Prepare with the services just before the engine is made, so that an observer
    // from outside the game (the trace) can stand in front of them.
    void SetServiceTap(std::function<void(Services&)> tap) { serviceTap_ = std::move(tap); }
    // Loads `scene`, or scene 0 (the start scene, which goes on to the stored level).
    bool Start(std::optional<int> scene);
    // The clean quit, once per launch (later calls do nothing): the quit bookkeeping, the scene
    // goes (adding its play time), a last save. A launch that ran no frame (no window could
    // open, `simulate --frames 0`) opened no session, so nothing is bookkept or saved.
    void Quit();
    // `play --watch`: reads the content folder again and checks all of it (as `validate`
    // does); when it is sound, plays it from now on and loads the current scene again from
    // its start. Returns the problems found, and then keeps the content and the scene as they
    // were. Call between frames.
    std::vector<content::Problem> ReloadContent();
    Engine& engine() { return *engine_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

  protected:
    // The preference store and the analytics reporter Prepare opens in the data directory
    // (prefs.db and analytics.jsonl); the browser build keeps them its own way.
    virtual std::unique_ptr<PreferenceStore> OpenPrefs(const std::filesystem::path& dataDir);
    virtual std::unique_ptr<AnalyticsReporter> OpenAnalytics(const std::filesystem::path& dataDir,
                                                             Clock& clock);

  private:
    // Makes the engine build its scenes from content_ (the load error screen, the pile).
    void InstallContent();

    std::filesystem::path dataDir_;
    std::filesystem::path contentRoot_;
    int pile_ = 0;
    std::unique_ptr<InstanceLock> lock_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<PreferenceStore> chosenLevel_;  // --scene N: the level number shown is N
    std::unique_ptr<AnalyticsReporter> analytics_;
    std::unique_ptr<Haptics> haptics_;
    std::shared_ptr<content::Content> content_;
    std::unique_ptr<Engine> engine_;
    std::function<void(Services&)> serviceTap_;
    bool quit_ = false;
};

// A fresh private folder under the system's temporary folder, removed with everything in it
// when this goes: the data directory of runs that must not touch a player's save.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }  // empty if it could not be made

  private:
    std::filesystem::path path_;
};

// The prefab of the food the runner collects.
inline constexpr const char* kFoodPrefab = "food_item";

// `--pile N`: `count` items of the food prefab on the head of the runner of the scene just
// built, collected when the level starts (runner/starting_pile.h). Prints the problems of a
// prefab that does not build. Returns how many items were made (0 in a scene without a runner).
int StartWithFoodPile(Engine& engine, content::Content& content, int count);

// Where an installed copy keeps its content, relative to the install prefix.
inline constexpr const char* kInstalledContent = "share/gobble-run/content";

// The content folder: --content DIR, else the one installed with the executable
// (PREFIX/share/gobble-run/content beside PREFIX/bin/gobble), else the content folder of the
// checkout the executable was built in, else ./content. The working directory does not matter.
std::filesystem::path FindContent(const Options& options);

}  // namespace gobble::app
