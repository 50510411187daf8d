/*
 * Each frame derives the hint's visibility afresh from the runner's state, storing nothing between
 * frames.
 */
#include "runner/steer_hint.h"

#include "runner/player_controller.h"

namespace gobble {

void SteerHint::Update(float) {
    const PlayerController* r = runner.get();
    SceneObject* shown = hint.get();
    if (!r || !shown) return;
    // At the default 0.05 and forward speed 10, the limit is 0.5; a nonzero desired speed
    // overrides it.
    const bool stopped =
        r->desiredPlayerSpeed == 0 && r->playerSpeed <= stoppedBelow * r->playerForwardSpeed;
    const bool want = !r->gameOver && (!r->canMove || stopped);
    if (shown->activeSelf() != want) shown->SetActive(want);
}

void SteerHint::Describe(TypeInfo<SteerHint>& t) {
    t.Field("runner", &SteerHint::runner, Required);
    t.Field("hint", &SteerHint::hint, Required);
    t.Field("stoppedBelow", &SteerHint::stoppedBelow);
}

}  // namespace gobble
