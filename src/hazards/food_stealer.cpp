/*
 * Plays a timed show when the player enters the trigger. OnTriggerEnter shows the sign, raises the
 * event and starts StealWarningOff, a sequence that opens the doors, waits and shuts them again.
 * Each object is looked up and tested just before use, so a missing one skips only its own step.
 */
#include "hazards/food_stealer.h"

#include "channels/tags.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

namespace gobble {

static constexpr float kPulseFactor = 1.5f;
static constexpr float kPulseSeconds = 0.5f;
static constexpr float kBeforeOpening = 0.5f;
static constexpr float kDoorTurn = 0.25f;  // turns
static constexpr float kOpenSeconds = 0.15f;
static constexpr float kOpenFor = 2.0f;
static constexpr float kCloseSeconds = 0.3f;

void FoodStealer::OnTriggerEnter(Collider& other) {
    if (!other.object().CompareTag(tags::kPlayer)) return;
    if (SceneObject* sign = stealWarning.get()) {
        sign->SetActive(true);
        tween::ScaleBy(
            *sign, Vec3(kPulseFactor),
            {.duration = kPulseSeconds, .ease = Ease::easeInOutCubic, .loop = LoopType::pingPong});
    }
    // Unlike the four objects, the event is not marked Required in Describe, so it may be null.
    if (StealerWarning) StealerWarning->Raise();
    StartSequence(StealWarningOff());
}

// Counted from the entry, the doors start to open at 0.5 s, and at 2.5 s the sign goes and they
// start to shut, which takes until 2.8 s.
Sequence FoodStealer::StealWarningOff() {
    co_await Wait(kBeforeOpening);
    if (SceneObject* hands = stealingHands.get()) hands->SetActive(true);
    // Turns relative to wherever the doors stand, so they shut at the angle they started from.
    const tween::Options open{.duration = kOpenSeconds, .ease = Ease::linear};
    if (SceneObject* door = leftDoor.get()) tween::RotateBy(*door, Vec3(0, 0, -kDoorTurn), open);
    if (SceneObject* door = rightDoor.get()) tween::RotateBy(*door, Vec3(0, 0, kDoorTurn), open);
    // Runs from the start of the opening, so the doors stand fully open for 2.0 - 0.15 = 1.85 s.
    co_await Wait(kOpenFor);
    if (SceneObject* sign = stealWarning.get()) sign->SetActive(false);
    const tween::Options close{.duration = kCloseSeconds, .ease = Ease::linear};
    if (SceneObject* door = leftDoor.get()) tween::RotateBy(*door, Vec3(0, 0, kDoorTurn), close);
    if (SceneObject* door = rightDoor.get()) tween::RotateBy(*door, Vec3(0, 0, -kDoorTurn), close);
}

void FoodStealer::Describe(TypeInfo<FoodStealer>& t) {
    t.Field("stealingHands", &FoodStealer::stealingHands, Required);
    t.Field("stealWarning", &FoodStealer::stealWarning, Required);
    t.Field("leftDoor", &FoodStealer::leftDoor, Required);
    t.Field("rightDoor", &FoodStealer::rightDoor, Required);
    t.Field("StealerWarning", &FoodStealer::StealerWarning);
}

}  // namespace gobble
