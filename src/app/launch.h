#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "app/cli.h"
#include "platform/scene/scene.h"

namespace gobble::content {
class Content;
}

namespace gobble::app {

// What a launch of the game needs, in the order it needs it: the data directory, the stored
// preferences, analytics, the clock, the content and an engine that builds scenes from it.
class Launch {
public:
    Launch();
    virtual ~Launch();
    // Opens the services and the content. Returns 0, or the exit code after printing why not.
    int Prepare(const Options& options, PointerInput* pointer, Haptics* haptics = nullptr);
    // Loads `scene`, or scene 0 (the start scene, which goes on to the stored level).
    bool Start(std::optional<int> scene);
    // The clean quit: the quit bookkeeping, the scene goes (adding its play time), a last save.
    void Quit();
    // Gives up before the first frame (no window could open): nothing is bookkept or saved.
    void Abandon() { quit_ = true; }
    Engine& engine() { return *engine_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

protected:
    // The preference store and the analytics reporter Prepare opens in the data directory
    // (prefs.db and analytics.jsonl); the browser build keeps them its own way.
    virtual std::unique_ptr<PreferenceStore> OpenPrefs(const std::filesystem::path& dataDir);
    virtual std::unique_ptr<AnalyticsReporter> OpenAnalytics(const std::filesystem::path& dataDir,
                                                             Clock& clock);

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<AnalyticsReporter> analytics_;
    std::unique_ptr<Haptics> haptics_;
    std::shared_ptr<content::Content> content_;
    std::unique_ptr<Engine> engine_;
    bool quit_ = false;
};

// The content folder: --content DIR, else ./content, else the one beside the build folder.
std::filesystem::path FindContent(const Options& options);

}  // namespace gobble::app
