#pragma once
// How a run ended, as `gobble simulate` prints it and `gobble play --record` keeps it at the
// end of its recording: scene, level, frames, outcome, stack height, runner position, score.
#include <nlohmann/json.hpp>
#include <string>

#include "channels/base_game_event.h"
#include "platform/scene/scene.h"

namespace gobble::app {

// The first live component of type T in the engine's scene, or nullptr.
template <class T>
T* FindInScene(Engine& engine) {
    for (const auto& o : engine.objects())
        if (!o->destroyPending())
            if (T* c = o->GetComponent<T>()) return c;
    return nullptr;
}

// Watches the two channels that end a level, so that the summary can tell how the run ended.
// Attach it before the first scene loads; it must outlive the engine's last raise or be
// detached first.
class OutcomeWatch {
  public:
    void Attach(Engine& engine);
    void Detach();
    const std::string& outcome() const { return outcome_; }

  private:
    static void OnComplete(void* self, const Void&);
    static void OnFailed(void* self, const Void&);
    std::string outcome_ = "running";
    Engine* engine_ = nullptr;
};

// The summary of the scene as it stands after `frames` frames; the score is added by
// AddScore once the quit has saved it.
nlohmann::json Summarize(Engine& engine, long frames, const OutcomeWatch& watch);
void AddScore(nlohmann::json& summary, Engine& engine);

}  // namespace gobble::app
