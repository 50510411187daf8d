#include "runner/player_controller.h"

#include <cmath>

#include "collecting/sauce_image.h"

namespace gobble {

// Per-frame easing factors; they act per frame, not per second.
static constexpr float kSpeedEasing = 0.05f;
static constexpr float kSmoothingStep = 0.01f;
// Forward motion per second is playerSpeed x 10 world units.
static constexpr float kForwardScale = 10.0f;
// Sideways speed per pixel of horizontal drag in one frame.
static constexpr float kDragToSpeed = 1.5f;
// Shorter than any frame: the smoothing steps resume on the next frame.
static constexpr float kNextFrame = 0.0001f;

// Far below the track, or beyond any track sideways: the runner is out of the world.
static constexpr float kWorldFloor = -25.0f;
static constexpr float kWorldSide = 1000.0f;

bool PlayerController::LeftTheWorld(Vec3 p) {
    return !(p.y >= kWorldFloor) || !(std::abs(p.x) <= kWorldSide) || !std::isfinite(p.z);
}

void PlayerController::Awake() {
    canMove = false;
    if (playerMain) rBody = playerMain->GetComponent<RigidBody>();
    // The pile's items move together: the physics meets them through one box around the pile.
    if (stack && !stack->GetComponent<TriggerGroup>()) stack->AddComponent<TriggerGroup>();
}

void PlayerController::Update(float dt) {
    stackHeight = stack ? stack->transform().childCount() : 0;

    if (desiredDeltaX != 0 && !canMove) {
        canMove = true;
        if (GameStarted) GameStarted->Raise();
    }
    if (!canMove) return;

    if (!gameOver && playerMain) {
        Transform& body = playerMain->transform();
        currentPosition = body.position();
        playerSpeed = playerSpeed + (desiredPlayerSpeed - playerSpeed) * kSpeedEasing;
        body.Translate(Vec3(0, 0, playerSpeed * kForwardScale * dt), Space::World);
        body.Translate(Vec3(dt * deltaX, 0, 0), Space::World);
        finalPosition = body.position();

        amplitude = stackSwayLimit * (finalPosition.x - currentPosition.x);
        if (stackHeight >= 1) {
            amplitude = amplitude * std::pow(float(stackHeight), heightAmplitudeSensitivity);
            DisplaceStackItems(amplitude);
        }
        // Thrown off the track in one frame (farther than the bounds that end a run can see),
        // the runner would fall for ever: the run ends as a fall off the track does.
        if (LeftTheWorld(finalPosition)) {
            gameOver = true;
            if (LevelFailed) LevelFailed->Raise();
        }
    }

    // Announced on every frame of the run, also once it is over.
    if (StackHeight) StackHeight->Raise(stackHeight);
}

void PlayerController::StartedTouching() {
    if (rBody) rBody->SetKinematic(false);
    desiredPlayerSpeed = playerForwardSpeed;
}

void PlayerController::ScreenTouchDelta(Vec3 delta) {
    desiredDeltaX = delta.x * kDragToSpeed;
    // The new smoothing sequence's first step, at once: it ends here if there is no gap.
    if (deltaX == desiredDeltaX) return;
    deltaX = deltaX + (desiredDeltaX - deltaX) * kSmoothingStep;
    AddSmoothingSequence();
}

void PlayerController::StoppedTouching(Vec3 delta) {
    desiredDeltaX = delta.x;
    desiredPlayerSpeed = 0;
}

Vec3 PlayerController::GetPlayerVelocity() const {
    return finalPosition - currentPosition;
}

FinishArea PlayerController::Finish() const {
    FinishArea area{.OpenEaterMouth = OpenEaterMouth,
                    .MultiplierImage = MultiplierImage,
                    .EaterMultiplier = EaterMultiplier,
                    .ReachedFinalMultiplier = ReachedFinalMultiplier,
                    .LevelComplete = LevelComplete};
    for (int k = 0; k < FinishArea::kMouths; ++k) {
        area.mouths[k] = mouths[k].get();
        area.anchors[k] = mouthStacks[k].get();
    }
    return area;
}

void PlayerController::NameOfActiveSauce(const std::string& name) {
    activeSauceImage = name;
}

void PlayerController::SauceItemCollected(const std::string& name) {
    sauceCollected = name;
    // Without a request there is nothing the bottle could match.
    const bool right = !activeSauceImage.empty() && activeSauceImage == name;
    if (CorrectSauceCollected)
        CorrectSauceCollected->Raise(
            std::string(right ? SauceImage::kSauceRight : SauceImage::kSauceWrong));
}

void PlayerController::AddSmoothingSequence() {
    // The steps die with the object's deactivation or a StopAllSequences, and with them every
    // smoothing sequence they stood for.
    const bool stepping = engine().scheduler().IsRunning(smoothingSteps_);
    if (!stepping) {
        smoothing_ = 0;
        smoothingStartedThen_ = 0;
    }
    const uint64_t frame = engine().frameCount();
    if (smoothingStartFrame_ != frame) {
        smoothingStartFrame_ = frame;
        smoothingStartedThen_ = 0;
    }
    ++smoothing_;
    ++smoothingStartedThen_;
    if (!stepping) smoothingSteps_ = StartSequence(SmoothDeltaSteps());
}

int64_t PlayerController::smoothingSequenceCount() const {
    return engine().scheduler().IsRunning(smoothingSteps_) ? smoothing_ : 0;
}

Sequence PlayerController::SmoothDeltaSteps() {
    while (smoothing_ > 0) {
        co_await Wait(kNextFrame);
        StepSmoothing();
    }
}

// One frame's steps of all smoothing sequences, in the order they were started. Those started
// in this frame already made their first step and wait for the next frame.
void PlayerController::StepSmoothing() {
    const uint64_t frame = engine().frameCount();
    const int64_t fresh = smoothingStartFrame_ == frame ? smoothingStartedThen_ : 0;
    const int64_t due = smoothing_ - fresh;
    for (int64_t i = 0; i < due; ++i) {
        if (deltaX == desiredDeltaX) {
            // This sequence ends, and so does every one after it: nothing moves deltaX now.
            smoothing_ -= due - i;
            break;
        }
        const float next = deltaX + (desiredDeltaX - deltaX) * kSmoothingStep;
        // A step that changes nothing means every further step of this frame changes nothing
        // either; those sequences go on waiting, as they would after making their steps.
        if (next == deltaX) break;
        deltaX = next;
    }
}

void PlayerController::Describe(TypeInfo<PlayerController>& t) {
    t.Field("GameStarted", &PlayerController::GameStarted, Required);
    t.Field("playerMain", &PlayerController::playerMain, Required);
    t.Field("playerForwardSpeed", &PlayerController::playerForwardSpeed).Range(0, 1000);
    t.Field("CorrectSauceCollected", &PlayerController::CorrectSauceCollected);
    t.Field("stack", &PlayerController::stack, Required);
    t.Field("StackHeight", &PlayerController::StackHeight, Required);
    // The sway's shape: the pile's height raised to these powers scales and curves it, so each
    // is held to where a pile of a few hundred items still sways by a finite amount.
    t.Field("heightAmplitudeSensitivity", &PlayerController::heightAmplitudeSensitivity)
        .Range(0, 3);
    t.Field("curviness", &PlayerController::curviness).Range(0, 4);
    t.Field("stackSwayLimit", &PlayerController::stackSwayLimit);
    t.Field("heightCurvinessFactor", &PlayerController::heightCurvinessFactor).Range(0, 4);
    t.Field("stackSwayFlexibility", &PlayerController::stackSwayFlexibility);
    // The share of a swing kept from one frame to the next: above 1 it would grow for ever.
    t.Field("wiggliness", &PlayerController::wiggliness).Range(0, 1);
    t.Field("displacementRotationRatio", &PlayerController::displacementRotationRatio);
    t.Field("restorePositionIntensity", &PlayerController::restorePositionIntensity);
    t.Field("restoreRotationIntensity", &PlayerController::restoreRotationIntensity);
    t.Field("fallOffThreshold", &PlayerController::fallOffThreshold);
    t.Field("thresholdSensitivity", &PlayerController::thresholdSensitivity);
    t.Field("fallenOffItems", &PlayerController::fallenOffItems);
    t.Field("ItemFalling", &PlayerController::ItemFalling);
    t.Field("mouth1", &PlayerController::mouths, 0, Required);
    t.Field("mouth1Stack", &PlayerController::mouthStacks, 0, Required);
    t.Field("mouth2", &PlayerController::mouths, 1, Required);
    t.Field("mouth2Stack", &PlayerController::mouthStacks, 1, Required);
    t.Field("mouth3", &PlayerController::mouths, 2, Required);
    t.Field("mouth3Stack", &PlayerController::mouthStacks, 2, Required);
    t.Field("mouth4", &PlayerController::mouths, 3, Required);
    t.Field("mouth4Stack", &PlayerController::mouthStacks, 3, Required);
    t.Field("mouth5", &PlayerController::mouths, 4, Required);
    t.Field("mouth5Stack", &PlayerController::mouthStacks, 4, Required);
    t.Field("ReachedFinalMultiplier", &PlayerController::ReachedFinalMultiplier);
    t.Field("MultiplierImage", &PlayerController::MultiplierImage);
    t.Field("EaterMultiplier", &PlayerController::EaterMultiplier);
    t.Field("OpenEaterMouth", &PlayerController::OpenEaterMouth);
    t.Field("LevelComplete", &PlayerController::LevelComplete);
    t.Field("LevelFailed", &PlayerController::LevelFailed);

    t.Operation<&PlayerController::StartedTouching>("StartedTouching");
    t.Operation<&PlayerController::ScreenTouchDelta>("ScreenTouchDelta");
    t.Operation<&PlayerController::StoppedTouching>("StoppedTouching");
    t.Operation<&PlayerController::NameOfActiveSauce>("NameOfActiveSauce");
    t.Operation<&PlayerController::SauceItemCollected>("SauceItemCollected");
}

}  // namespace gobble
