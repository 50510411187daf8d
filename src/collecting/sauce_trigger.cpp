/*
 * Raises ActivateSauceImage when a player-tagged collider first enters, setting the latch before
 * the raise so that an entry during it returns early.
 */
#include "collecting/sauce_trigger.h"

#include "channels/tags.h"
#include "platform/physics/physics.h"

namespace gobble {

void SauceTrigger::OnTriggerEnter(Collider& other) {
    if (!other.object().CompareTag(tags::kPlayer) || imageIsActivated) return;
    imageIsActivated = true;
    if (ActivateSauceImage) ActivateSauceImage->Raise();
}

void SauceTrigger::Describe(TypeInfo<SauceTrigger>& t) {
    t.Field("ActivateSauceImage", &SauceTrigger::ActivateSauceImage, Required);
}

}  // namespace gobble
