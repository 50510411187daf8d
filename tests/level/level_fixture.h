#pragma once
// A small game for the level-flow tests: every scene holds a LevelManager on "Level" (with
// listeners binding the scene's GameStarted, LevelComplete and LevelFailed channels to it), and
// scene 0 a StartGameCanvas on "Canvas" as well. A launch is one Game; a relaunch is a new
// Game made from what the last one left in its store.
#include <memory>
#include <string>
#include <vector>

#include "channels/listeners.h"
#include "channels/pref_keys.h"
#include "game_types.h"
#include "level/level.h"
#include "platform/scene/scene.h"

namespace gobble::testing {

inline constexpr int32_t kT0 = 1'700'000'000;
inline constexpr float kDt = 0.02f;

class Game {
  public:
    explicit Game(MemoryPreferenceStore store = {}, int32_t now = kT0, int totalScenes = 9,
                  bool withNumberChannel = true)
        : prefs(std::move(store)), clock(now), totalScenes(totalScenes) {
        RegisterGameTypes();
        engine = std::make_unique<Engine>(Services{&prefs, &analytics, &haptics, &clock});
        auto& assets = engine->assets();
        if (withNumberChannel) {
            levelNumber = &assets.Create<StringEvent>("LevelNumberString");
            levelNumber->AddListener({&shown, [](void* r, const std::string& v) {
                                          static_cast<std::vector<std::string>*>(r)->push_back(v);
                                      }});
        }
        gameStarted = &assets.Create<VoidEvent>("GameStarted");
        levelComplete = &assets.Create<VoidEvent>("LevelComplete");
        levelFailed = &assets.Create<VoidEvent>("LevelFailed");
        engine->SetSceneLoader([this](Engine& e, int index) { return Build(e, index); });
    }
    ~Game() { engine.reset(); }  // the scene's destroy hooks still see the store

    // Opens the start scene and runs until the stored level has started.
    void Launch() {
        engine->LoadSceneNow(0);
        Step(2);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(kDt);
    }
    void StepSeconds(float seconds) { Step(int(seconds / kDt + 0.5f)); }
    // A clean quit: the quit step, then the engine goes with its scene.
    void Quit(int32_t at) {
        clock.now = at;
        engine->ApplicationQuit();
        engine.reset();
    }
    // Killed by the system: no quit step; only what was saved is left.
    MemoryPreferenceStore Kill() {
        engine.reset();
        return prefs.SavedCopy();
    }
    // What the next launch finds after a clean quit.
    MemoryPreferenceStore SavedStore() const { return prefs.SavedCopy(); }

    LevelManager& Manager() const { return *engine->Find("Level")->GetComponent<LevelManager>(); }
    int Scene() const { return engine->activeSceneIndex(); }
    std::vector<std::string> DesignEvents() const {
        std::vector<std::string> out;
        for (const auto& e : analytics.events)
            if (!e.progression) out.push_back(e.name + "=" + std::to_string(int(e.value)));
        return out;
    }
    std::vector<std::string> ProgressionEvents() const {
        std::vector<std::string> out;
        for (const auto& e : analytics.events)
            if (e.progression)
                out.push_back(std::string(ToString(e.status)) + " " + e.name + " " +
                              std::to_string(int(e.value)));
        return out;
    }

    MemoryPreferenceStore prefs;
    RecordingAnalytics analytics;
    RecordingHaptics haptics;
    FakeClock clock;
    int totalScenes;
    int firstRepeatedScene = 4;  // as the shipped levels have it
    std::unique_ptr<Engine> engine;
    StringEvent* levelNumber = nullptr;
    VoidEvent* gameStarted = nullptr;
    VoidEvent* levelComplete = nullptr;
    VoidEvent* levelFailed = nullptr;
    std::vector<std::string> shown;  // every raise of LevelNumberString
    std::vector<int> loads;          // every scene built, in order

  private:
    bool Build(Engine& e, int index) {
        loads.push_back(index);
        e.BeginBatch();
        auto& level = e.CreateObject("Level");
        auto& lm = level.AddComponent<LevelManager>();
        lm.totalScenes = totalScenes;
        lm.firstRepeatedScene = firstRepeatedScene;
        lm.LevelNumberString = levelNumber;
        Bind(e, gameStarted, lm, "OnLevelStarted");
        Bind(e, levelComplete, lm, "OnLevelComplete");
        Bind(e, levelFailed, lm, "OnLevelFail");
        if (index == 0) {
            auto& canvas = e.CreateObject("Canvas").AddComponent<StartGameCanvas>();
            canvas.levelManager = lm;
        }
        e.EndBatch();
        return true;
    }
    static void Bind(Engine& e, VoidEvent* channel, LevelManager& lm, const char* op) {
        auto& l = e.CreateObject(std::string("On") + op).AddComponent<VoidListener>();
        l.gameEvent = channel;
        l.response.Add(lm, op);
    }
};

inline MemoryPreferenceStore StoreWith(
    std::initializer_list<std::pair<const char*, int>> ints,
    std::initializer_list<std::pair<const char*, const char*>> strings = {}) {
    MemoryPreferenceStore s;
    for (auto& [k, v] : ints) s.SetInt(k, v);
    for (auto& [k, v] : strings) s.SetString(k, v);
    s.Save();
    return s;
}

}  // namespace gobble::testing
