#include "app/run_summary.h"

#include "channels/listeners.h"
#include "level/level_manager.h"
#include "runner/player_controller.h"

namespace gobble::app {

void OutcomeWatch::OnComplete(void* self, const Void&) {
    auto* w = static_cast<OutcomeWatch*>(self);
    if (w->outcome_ == "running") w->outcome_ = "complete";
}

void OutcomeWatch::OnFailed(void* self, const Void&) {
    auto* w = static_cast<OutcomeWatch*>(self);
    if (w->outcome_ == "running") w->outcome_ = "failed";
}

void OutcomeWatch::Attach(Engine& engine) {
    engine_ = &engine;
    if (auto* c = engine.assets().FindAs<VoidEvent>("LevelComplete"))
        c->AddListener({this, &OutcomeWatch::OnComplete});
    if (auto* f = engine.assets().FindAs<VoidEvent>("LevelFailed"))
        f->AddListener({this, &OutcomeWatch::OnFailed});
}

void OutcomeWatch::Detach() {
    if (!engine_) return;
    if (auto* c = engine_->assets().FindAs<VoidEvent>("LevelComplete"))
        c->RemoveListener({this, &OutcomeWatch::OnComplete});
    if (auto* f = engine_->assets().FindAs<VoidEvent>("LevelFailed"))
        f->RemoveListener({this, &OutcomeWatch::OnFailed});
    engine_ = nullptr;
}

nlohmann::json Summarize(Engine& engine, long frames, const OutcomeWatch& watch) {
    nlohmann::json summary;
    summary["scene"] = engine.activeSceneIndex();
    LevelManager* level = FindInScene<LevelManager>(engine);
    // Before its first frame a level's manager has not read its number yet.
    summary["level"] = level && level->currentLevelNumber > 0
                           ? level->currentLevelNumber
                           : engine.prefs().GetInt("NewLevel", 1);
    summary["frames"] = frames;
    summary["outcome"] = watch.outcome();
    PlayerController* runner = FindInScene<PlayerController>(engine);
    summary["stackHeight"] = runner ? runner->stackHeight : 0;
    Vec3 at{0, 0, 0};
    if (runner && runner->playerMain) at = runner->playerMain->transform().position();
    summary["runner"] = {{"x", at.x}, {"y", at.y}, {"z", at.z}};
    return summary;
}

void AddScore(nlohmann::json& summary, Engine& engine) {
    summary["score"] = engine.prefs().GetInt("score", 0);
}

}  // namespace gobble::app
