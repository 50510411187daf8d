#include "collecting/sauce_item.h"

#include "collecting/item_motion.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

namespace gobble {

void SauceItem::Start() {
    StartIdleMotion(object());
    // Nothing to do each frame until the bottle is on its way into a mouth.
    SetUpdatePaused(!disappear);
}

void SauceItem::Update(float dt) {
    if (disappear && SunkToMouth(transform(), mouth.get()))
        if (SceneObject* shape = appliedSauce.get()) shape->SetActive(false);
}

void SauceItem::OnTriggerEnter(Collider& other) {
    // As for food, but a bottle knocked off gives no haptic pulse.
    HazardContact(object(), isUnhinged, other.object(), /*pulse=*/false);
}

void SauceItem::PlayerIsCollided() {
    StartSequence(StackAnimation(sauceBottle, appliedSauce));
    // The idle spin and pulse stop; the shrink just started runs on the bottle shape, a child,
    // and goes on. The bottle keeps the scale the pulse had reached.
    tween::StopAll(object());
}

void SauceItem::StartDisappearingSauce(Transform* mouthPoint) {
    mouth = mouthPoint;
    disappear = true;
    SetUpdatePaused(false);
}

Sequence SauceItem::StackAnimation(Ref<SceneObject> item1, Ref<SceneObject> item2) {
    if (SceneObject* shape = item1.get()) ShrinkShape(*shape);
    co_await Wait(kPickupShrinkSeconds);
    if (SceneObject* shape = item1.get()) shape->SetActive(false);
    if (SceneObject* shape = item2.get()) shape->SetActive(true);
    Bounce(object());
}

void SauceItem::Describe(TypeInfo<SauceItem>& t) {
    t.Field("sauceBottle", &SauceItem::sauceBottle, Required);
    t.Field("appliedSauce", &SauceItem::appliedSauce, Required);
    t.Operation<&SauceItem::PlayerIsCollided>("PlayerIsCollided");
    t.Operation<&SauceItem::StartDisappearingSauce>("StartDisappearingSauce");
}

}  // namespace gobble
