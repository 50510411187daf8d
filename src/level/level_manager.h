#pragma once
#include <string>

#include "channels/listeners.h"
#include "platform/scene/scene.h"

namespace gobble {

// One in every scene. Decides which scene is loaded at launch, after a won level, on a replay
// and on a restart; keeps the scene reached ("CurrentLevel") and the level number ("NewLevel")
// in the preference store; reports level start, completion and failure; announces the level
// number; counts the scene's play time and closes the session at quit.
//
// Scene 0 is the start scene; scenes 1 to firstRepeatedScene - 1 are played once, scenes
// firstRepeatedScene to totalScenes over and over. The level number grows by one with every
// completed level and never wraps.
class LevelManager : public Component {
  public:
    // ---- set in the scene ----
    int totalScenes = 0;  // index of the last level scene
    // Where play goes on after the last level scene (a level scene of the list).
    int firstRepeatedScene = 1;
    StringEvent* LevelNumberString = nullptr;

    // ---- set by the code ----
    int currentLevelNumber = 0;  // read from "NewLevel" before the first frame
    int timeSpent = 0;           // seconds of play counted in this scene
    SequenceHandle TimeTrackingRoutine;

    // Resumes at the stored scene ("CurrentLevel", 1 when absent) when it is a level scene
    // (1 to totalScenes), otherwise at firstRepeatedScene, the start of the repeated range.
    void LoadGame();
    // The scene after the active one; after totalScenes, firstRepeatedScene.
    void LoadNextLevel();
    // The active scene again, from its beginning.
    void ReplayLevel();
    // The start scene, which runs the launch again.
    void RestartGame();
    // Reports the level's start.
    void OnLevelStarted();
    // The level is won for certain (the finale knows its last mouth): stores the progress, so
    // that the next launch resumes at the following scene with the next level number. It comes
    // in the frame the finale pays its bonus, so the bonus and the progress are stored in one
    // commit: a game quit or killed before the level-complete panel neither loses the level
    // nor pays it twice. Only the first call in a scene's life counts.
    void OnLevelWon();
    // Reports the win, and stores the progress if OnLevelWon has not. Only the first call in a
    // scene's life counts, so a level won twice in one play advances once and reports once.
    void OnLevelComplete();
    // Reports the loss; stores nothing. Only the first call in a scene's life counts.
    void OnLevelFail();

    // The level has been completed in this play of its scene.
    bool levelCompleted() const { return levelCompleteReported; }
    // The level has been lost in this play of its scene.
    bool levelFailed() const { return levelFailReported; }

    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    static void Describe(TypeInfo<LevelManager>& t);

  private:
    void TrackTime();
    Sequence TrackTimeSequence();
    std::string ProgressionName() const;
    int RepeatedFrom() const;

    // One report per outcome per play of the level.
    bool levelCompleteReported = false;
    bool levelFailReported = false;
    bool progressStored = false;
};

// Begins the scene's level again, as its TRY AGAIN does (the LevelManager's ReplayLevel); a
// scene without a level manager is simply built again. The new scene comes at the end of the
// frame.
void RestartLevel(Engine& engine);

}  // namespace gobble
