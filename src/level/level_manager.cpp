#include "level/level_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "channels/pref_keys.h"

namespace gobble {

using namespace prefkeys;

namespace {

constexpr int kFirstLevelScene = 1;

int ClampToInt(int64_t v) {
    return int(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void LevelManager::Describe(TypeInfo<LevelManager>& t) {
    t.Field("totalScenes", &LevelManager::totalScenes, LastSceneIndex);
    t.Field("firstRepeatedScene", &LevelManager::firstRepeatedScene, LevelSceneIndex);
    t.Field("LevelNumberString", &LevelManager::LevelNumberString);
    t.Operation<&LevelManager::LoadGame>("LoadGame");
    t.Operation<&LevelManager::LoadNextLevel>("LoadNextLevel");
    t.Operation<&LevelManager::ReplayLevel>("ReplayLevel");
    t.Operation<&LevelManager::RestartGame>("RestartGame");
    t.Operation<&LevelManager::OnLevelStarted>("OnLevelStarted");
    t.Operation<&LevelManager::OnLevelWon>("OnLevelWon");
    t.Operation<&LevelManager::OnLevelComplete>("OnLevelComplete");
    t.Operation<&LevelManager::OnLevelFail>("OnLevelFail");
}

// Before the first frame, in every scene.
void LevelManager::Start() {
    TrackTime();
    engine().haptics().Init();
    currentLevelNumber = engine().prefs().GetInt(kNewLevel, 1);
    if (LevelNumberString) LevelNumberString->Raise(std::to_string(currentLevelNumber));
}

void LevelManager::LoadGame() {
    const int stored = engine().prefs().GetInt(kCurrentLevel, kFirstLevelScene);
    int scene = stored;
    // The stored scene itself when it is a level scene, the last one included. A value below
    // the first level (never written by the game) would reload the start scene for ever, so it
    // starts over at the first level instead.
    if (stored < kFirstLevelScene)
        scene = kFirstLevelScene;
    else if (stored > totalScenes)
        scene = RepeatedFrom();
    engine().LoadScene(scene);
}

// Validation holds the field to a level scene of the list; should a scene that was not
// validated name none, play goes on at the first level rather than at a scene that is not there.
int LevelManager::RepeatedFrom() const {
    if (firstRepeatedScene < kFirstLevelScene || firstRepeatedScene > totalScenes)
        return kFirstLevelScene;
    return firstRepeatedScene;
}

void LevelManager::LoadNextLevel() {
    const int active = engine().activeSceneIndex();
    engine().LoadScene(active >= totalScenes ? RepeatedFrom() : active + 1);
}

void LevelManager::ReplayLevel() {
    engine().LoadScene(engine().activeSceneIndex());
}

void RestartLevel(Engine& engine) {
    for (const auto& o : engine.objects()) {
        if (o->destroyPending()) continue;
        if (auto* level = o->GetComponent<LevelManager>()) {
            level->ReplayLevel();
            return;
        }
    }
    engine.LoadScene(engine.activeSceneIndex());
}

void LevelManager::RestartGame() {
    engine().LoadScene(0);
}

std::string LevelManager::ProgressionName() const {
    return "Level " + std::to_string(currentLevelNumber);
}

void LevelManager::OnLevelStarted() {
    engine().analytics().ProgressionEvent(ProgressionStatus::Start, ProgressionName(), 0);
}

void LevelManager::OnLevelWon() {
    if (progressStored) return;
    progressStored = true;
    PreferenceStore& prefs = engine().prefs();
    prefs.SetInt(kCurrentLevel, engine().activeSceneIndex() + 1);
    prefs.SetInt(kNewLevel, ClampToInt(int64_t(currentLevelNumber) + 1));
    prefs.Save();
}

void LevelManager::OnLevelComplete() {
    if (levelCompleteReported) return;
    levelCompleteReported = true;
    engine().analytics().ProgressionEvent(ProgressionStatus::Complete, ProgressionName(), 0);
    OnLevelWon();
}

void LevelManager::OnLevelFail() {
    if (levelFailReported) return;
    levelFailReported = true;
    engine().analytics().ProgressionEvent(ProgressionStatus::Fail, ProgressionName(), 0);
}

// ---- play time ----

void LevelManager::TrackTime() {
    timeSpent = 0;
    TimeTrackingRoutine = StartSequence(TrackTimeSequence());
}

Sequence LevelManager::TrackTimeSequence() {
    for (;;) {
        co_await Wait(1.0f);
        ++timeSpent;
    }
}

// A paused application counts no time; on resume counting starts a fresh second, so the
// fraction counted before the pause is dropped.
void LevelManager::OnApplicationPause(bool paused) {
    StopSequence(TimeTrackingRoutine);
    if (!paused) TimeTrackingRoutine = StartSequence(TrackTimeSequence());
}

// Adds this scene's play time to the total. It is saved with the store's next save.
void LevelManager::OnDestroy() {
    StopSequence(TimeTrackingRoutine);
    PreferenceStore& prefs = engine().prefs();
    const int64_t total = int64_t(prefs.GetInt(kTimeSpentSinceFirstLaunch, 0)) + timeSpent;
    prefs.SetInt(kTimeSpentSinceFirstLaunch, ClampToInt(total));
}

// Closes the session.
void LevelManager::OnApplicationQuit() {
    PreferenceStore& prefs = engine().prefs();
    prefs.SetString(kSessionStarted, kNo);
    const int n = prefs.GetInt(kSessionNumber, 1);
    const int32_t now = engine().clock().NowUtcSeconds();
    const int start = prefs.GetInt(kCurrentSessionStartTime, 0);
    if (start > 0 && n <= kLastReportedSession) {
        engine().analytics().DesignEvent("Session:" + std::to_string(n) + ":Played",
                                         float(int64_t(now) - start));
    }
    prefs.SetInt(kPreviousSessionEndTime, now);
    prefs.SetInt(kSessionNumber, ClampToInt(int64_t(n) + 1));
    prefs.Save();
}

}  // namespace gobble
