/*
 * Raises the sauce request when an object tagged "Player" first enters the zone, setting the flag
 * before the raise so that an entry during it is ignored.
 */
#include "collecting/sauce_trigger.h"

#include "platform/physics/physics.h"

namespace gobble {

void SauceTrigger::OnTriggerEnter(Collider& other) {
    if (!other.object().CompareTag("Player") || imageIsActivated) return;
    imageIsActivated = true;
    if (ActivateSauceImage) ActivateSauceImage->Raise();
}

void SauceTrigger::Describe(TypeInfo<SauceTrigger>& t) {
    t.Field("ActivateSauceImage", &SauceTrigger::ActivateSauceImage, Required);
}

}  // namespace gobble
