#pragma once
// The sauce bottles of a scene as the built-in player sees them. Once the runner knows which
// sauce was asked for (its `activeSauceImage`, the name the game judges a bottle against), the
// bottle of that name is the one to collect and the others are to be kept away from, until the
// runner's trigger has taken its one bottle of the level; before the request every bottle is
// kept away from (a bottle taken then is always wrong), and after the collection none matters
// (the trigger takes no second bottle). The bottles are read once per runner, that is once
// per scene load.
#include <vector>

#include "bot/hazard_map.h"
#include "platform/scene/scene.h"

namespace gobble {
class CollectItem;
class PlayerController;
}  // namespace gobble

namespace gobble::bot {

class SauceChoice {
  public:
    // Reads the scene again when `runner` is not the one it was read for.
    void Refresh(const Engine& engine, const SceneObject& runner);

    // The object carries a SauceItem: a bottle, never food to steer for.
    static bool IsBottle(const SceneObject& o);

    // The runner's trigger has not taken a bottle yet (and there are bottles to take).
    bool open() const;
    // The bottle named as the request, still on the track, while the choice is open; or
    // nullptr (no request yet, a request no bottle answers, or already collected).
    const SceneObject* wanted() const;
    // Where the other bottles still on the track can touch, while the choice is open: the
    // world box each one's spin and pulse sweep.
    std::vector<Box> unwanted() const;
    // Half the width of the runner's trigger: how near a bottle's box it may pass and not take
    // it.
    float reachHalfWidth() const { return reachHalfWidth_; }

  private:
    void Read(const Engine& engine, const SceneObject& runner);
    bool OnTrack(const SceneObject* bottle) const;

    Ref<SceneObject> runner_;
    Ref<PlayerController> controller_;
    Ref<CollectItem> trigger_;
    struct Bottle {
        Ref<SceneObject> object;
        Box reach;  // where it can touch on the track
    };
    std::vector<Bottle> bottles_;
    float reachHalfWidth_ = 0.5f;
};

}  // namespace gobble::bot
