#pragma once
// How a run ended, as `gobble simulate` prints it and `gobble play --record` keeps it at the
// end of its recording: scene, level, frames, outcome, stack height, runner position, score.
#include <nlohmann/json.hpp>
#include <string>

#include "channels/base_game_event.h"
#include "platform/scene/scene.h"

namespace gobble {
class PlayerController;
}

namespace gobble::app {

// The first live component of type T in the engine's scene, or nullptr.
template <class T>
T* FindInScene(Engine& engine) {
    for (const auto& o : engine.objects())
        if (!o->destroyPending())
            if (T* c = o->GetComponent<T>()) return c;
    return nullptr;
}

// Watches the channels that end a level, so that the summary can tell how the run ended and
// which multiplier the finale reached. A level counts as complete once its level flow has
// completed it, which is looked at after the frame in which LevelComplete went out
// (AfterFrame). Attach it before the first scene loads; it must outlive the engine's last raise
// or be detached first.
class OutcomeWatch {
  public:
    void Attach(Engine& engine);
    void Detach();
    // Call after each frame.
    void AfterFrame(Engine& engine);
    const std::string& outcome() const { return outcome_; }
    int multiplier() const { return multiplier_; }  // the final mouth; 0 until a finale finds it
    // Game time at which the run ended (finish line or a fall) and at which the outcome came,
    // or below 0 while they have not; the pile the runner brought to the end, as the frame
    // before the run ended left it (the finale takes the pile off the head in the frame it
    // begins).
    double runEndedAt() const { return runEndedAt_; }
    double outcomeAt() const { return outcomeAt_; }
    int pileAtEnd() const { return pileAtEnd_; }

  private:
    static void OnComplete(void* self, const Void&);
    static void OnFailed(void* self, const Void&);
    static void OnMouthOpened(void* self, const int& k);
    static void OnFinalMultiplier(void* self, const Void&);
    std::string outcome_ = "running";
    bool completeRaised_ = false;
    int lastMouthOpened_ = 0;
    int multiplier_ = 0;
    double runEndedAt_ = -1, outcomeAt_ = -1;
    int pile_ = 0, pileAtEnd_ = 0;
    Ref<PlayerController> runner_;
    Engine* engine_ = nullptr;
};

// The summary of the scene as it stands after `frames` frames; the score is added by
// AddScore once the quit has saved it.
nlohmann::json Summarize(Engine& engine, long frames, OutcomeWatch& watch);
void AddScore(nlohmann::json& summary, Engine& engine);

}  // namespace gobble::app
