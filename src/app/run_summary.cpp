/*
 * Tells how a run ended by listening to the game's channels and by looking at the scene after each
 * frame, then puts the findings into a JSON summary. The channel callbacks only note what was
 * raised. AfterFrame samples the runner and settles a noted completion against the level flow, so
 * it has to run once after each step. Summarize reads the watch and the live scene together.
 */
#include "app/run_summary.h"

#include <cmath>

#include "channels/channel_names.h"
#include "channels/listeners.h"
#include "channels/pref_keys.h"
#include "level/level_manager.h"
#include "runner/player_controller.h"

namespace gobble::app {

void OutcomeWatch::OnComplete(void* self, const Void&) {
    static_cast<OutcomeWatch*>(self)->completeRaised_ = true;
}

void OutcomeWatch::OnFailed(void* self, const Void&) {
    auto* w = static_cast<OutcomeWatch*>(self);
    // The first outcome stands: a failure raised after a completion changes nothing.
    if (w->outcome_ == "running") w->outcome_ = "failed";
}

// The finale opens mouths 1, 2, ... M, and announces the final one after opening it.
void OutcomeWatch::OnMouthOpened(void* self, const int& k) {
    static_cast<OutcomeWatch*>(self)->lastMouthOpened_ = k;
}

void OutcomeWatch::OnFinalMultiplier(void* self, const Void&) {
    auto* w = static_cast<OutcomeWatch*>(self);
    // Counts on the mouth's own raise having come first: mouths 1, 2, 3 and then this raise give a
    // multiplier of 3.
    w->multiplier_ = w->lastMouthOpened_;
}

void OutcomeWatch::Attach(Engine& engine) {
    engine_ = &engine;
    auto& a = engine.assets();
    // A channel that the assets do not hold is skipped, and what it would have told keeps its
    // starting value.
    if (auto* c = a.FindAs<VoidEvent>(channels::kLevelComplete))
        c->AddListener({this, &OnComplete});
    if (auto* f = a.FindAs<VoidEvent>(channels::kLevelFailed)) f->AddListener({this, &OnFailed});
    if (auto* m = a.FindAs<IntEvent>(channels::kOpenEaterMouth))
        m->AddListener({this, &OnMouthOpened});
    if (auto* r = a.FindAs<VoidEvent>(channels::kReachedFinalMultiplier))
        r->AddListener({this, &OnFinalMultiplier});
}

void OutcomeWatch::Detach() {
    // Without an Attach, or on a second call, there is nothing to leave.
    if (!engine_) return;
    auto& a = engine_->assets();
    if (auto* c = a.FindAs<VoidEvent>(channels::kLevelComplete))
        c->RemoveListener({this, &OnComplete});
    if (auto* f = a.FindAs<VoidEvent>(channels::kLevelFailed)) f->RemoveListener({this, &OnFailed});
    if (auto* m = a.FindAs<IntEvent>(channels::kOpenEaterMouth))
        m->RemoveListener({this, &OnMouthOpened});
    if (auto* r = a.FindAs<VoidEvent>(channels::kReachedFinalMultiplier))
        r->RemoveListener({this, &OnFinalMultiplier});
    engine_ = nullptr;
}

void OutcomeWatch::AfterFrame(Engine& engine) {
    const double now = engine.time();
    if (runEndedAt_ < 0) {
        PlayerController* r = runner_.get();
        if (!r) runner_ = r = FindInScene<PlayerController>(engine);
        if (r) {
            if (r->gameOver) {
                runEndedAt_ = now;
                // pile_ still holds the height from the frame before, as it is refreshed only
                // further down: a height of 7, then 0 in the frame that sets gameOver, gives 7.
                pileAtEnd_ = pile_;
            }
            pile_ = r->stackHeight;
        }
    }
    if (completeRaised_) {
        // Cleared whether or not the level flow agrees, so a raise it did not act on cannot count
        // in a later frame.
        completeRaised_ = false;
        const LevelManager* flow = FindInScene<LevelManager>(engine);
        if (flow && flow->levelCompleted() && outcome_ == "running") outcome_ = "complete";
    }
    if (outcomeAt_ < 0 && outcome_ != "running") outcomeAt_ = now;
}

nlohmann::json Summarize(Engine& engine, long frames, OutcomeWatch& watch) {
    nlohmann::json summary;
    summary["scene"] = engine.activeSceneIndex();
    LevelManager* level = FindInScene<LevelManager>(engine);
    // Before its first frame a level's manager has not read its number yet.
    summary["level"] = level && level->currentLevelNumber > 0
                           ? level->currentLevelNumber
                           : engine.prefs().GetInt(prefkeys::kNewLevel, 1);
    summary["frames"] = frames;
    summary["outcome"] = watch.outcome();
    summary["multiplier"] = watch.multiplier();
    // Game time sums float frame times; to a tenth of a millisecond it reads as the frames
    // times the frame time, which is what a reader expects.
    auto timeOrNull = [](double t) {
        // Below 0 means not yet and becomes null; 1.23456 becomes 1.2346.
        return t < 0 ? nlohmann::json() : nlohmann::json(std::round(t * 1e4) / 1e4);
    };
    summary["runEndedAt"] = timeOrNull(watch.runEndedAt());
    summary["pileAtEnd"] = watch.pileAtEnd();
    summary["outcomeAt"] = timeOrNull(watch.outcomeAt());
    PlayerController* runner = FindInScene<PlayerController>(engine);
    summary["stackHeight"] = runner ? runner->stackHeight : 0;
    Vec3 at{0, 0, 0};
    if (runner && runner->playerMain) at = runner->playerMain->transform().position();
    summary["runner"] = {{"x", at.x}, {"y", at.y}, {"z", at.z}};
    return summary;
}

void AddScore(nlohmann::json& summary, Engine& engine) {
    summary["score"] = engine.prefs().GetInt(prefkeys::kScore, 0);
}

}  // namespace gobble::app
