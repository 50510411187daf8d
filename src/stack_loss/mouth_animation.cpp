#include "stack_loss/mouth_animation.h"

#include "platform/tween/tween.h"

namespace gobble {
namespace {

// Shorter than any frame: a face sequence waits this long to resume on the next frame.
constexpr float kNextFrame = 0.001f;
// The head tilts by an eighth of a turn (45 degrees) about its own x axis.
constexpr float kTilt = 0.125f;
constexpr float kTiltSeconds = 0.5f;
// Chewing starts this long after the share starts to be eaten; all face motion stops after
// kStopAfter.
constexpr float kChewDelay = 2.0f;
constexpr float kStopAfter = 15.0f;

void SetWeight(const Ref<SkinnedMesh>& mesh, int shape, float weight) {
    if (SkinnedMesh* m = mesh.get()) m->SetBlendShapeWeight(shape, weight);
}

}  // namespace

void MouthAnimation::Awake() {
    if (Animator* a = anim.get()) a->SetEnabled(false);
}

void MouthAnimation::OpenEaterMouth(int multiplier) {
    StartSequence(OpenMouth(multiplier));
}

void MouthAnimation::EaterMultiplier(int multiplier) {
    if (multiplier != myMultiplier) return;
    StartSequence(FoodRecieved());
    StartSequence(StopEating());
}

Sequence MouthAnimation::OpenMouth(int multiplier) {
    if (multiplier != myMultiplier) co_return;
    TiltHead(-kTilt);
    // 51 passes: the lower jaw from closed to open, the upper jaw from closed to open and the
    // face from rest to open, 2 a pass.
    float r = 0, f = 100;
    while (r <= 100 && f >= 0) {
        SetWeight(mouth, 0, f);
        SetWeight(mouth, 1, r);
        SetFace(f);
        r += 2;
        f -= 2;
        co_await Wait(kNextFrame);
    }
}

Sequence MouthAnimation::FoodRecieved() {
    co_await Wait(kChewDelay);
    Chew();
    EatingAnimation();
}

void MouthAnimation::Chew() {
    if (!HasFood()) return;
    StartSequence(LowerJawClose());
    StartSequence(UpperJawClose());
}

Sequence MouthAnimation::LowerJawClose() {
    // 26 passes, 0 to 100 by 4; then the opening stroke takes over.
    float w = 0;
    while (w <= 100) {
        SetWeight(mouth, 0, w);
        w += 4;
        co_await Wait(kNextFrame);
    }
    StartSequence(LowerJawOpen());
}

Sequence MouthAnimation::LowerJawOpen() {
    float w = 100;
    while (w >= 0) {
        SetWeight(mouth, 0, w);
        w -= 4;
        co_await Wait(kNextFrame);
    }
    StartSequence(LowerJawClose());
}

Sequence MouthAnimation::UpperJawClose() {
    TiltHead(kTilt);  // with the tilt of OpenMouth, the head ends where it started
    // 51 passes: the upper jaw closes and the face returns to rest; the lower jaw is left to
    // the chewing strokes.
    float r = 100, f = 0;
    while (r >= 0 && f <= 100) {
        SetWeight(mouth, 1, r);
        SetFace(f);
        r -= 2;
        f += 2;
        co_await Wait(kNextFrame);
    }
}

void MouthAnimation::EatingAnimation() {
    if (!HasFood() || !allowedToEat) return;
    if (Animator* a = anim.get()) a->SetEnabled(true);
}

Sequence MouthAnimation::StopEating() {
    co_await Wait(kStopAfter);
    // Stops this sequence too; the weights keep their last values.
    StopAllSequences();
}

void MouthAnimation::SetFace(float weight) {
    SetWeight(eyeBall, 0, weight);
    SetWeight(eye, 0, weight);
    SetWeight(hair, 0, weight);
}

void MouthAnimation::TiltHead(float turns) {
    if (SceneObject* head = wholeHead.get())
        tween::RotateBy(*head, Vec3(turns, 0, 0), {.duration = kTiltSeconds});
}

bool MouthAnimation::HasFood() const {
    const Transform* stack = myStack.get();
    return stack && stack->childCount() > 0;
}

void MouthAnimation::Describe(TypeInfo<MouthAnimation>& t) {
    t.Field("anim", &MouthAnimation::anim, Required);
    t.Field("wholeHead", &MouthAnimation::wholeHead, Required);
    t.Field("mouth", &MouthAnimation::mouth, Required);
    t.Field("eyeBall", &MouthAnimation::eyeBall, Required);
    t.Field("eye", &MouthAnimation::eye, Required);
    t.Field("hair", &MouthAnimation::hair, Required);
    t.Field("myStack", &MouthAnimation::myStack);
    t.Field("myMultiplier", &MouthAnimation::myMultiplier);
    t.Field("allowedToEat", &MouthAnimation::allowedToEat);
    t.Operation<&MouthAnimation::OpenEaterMouth>("OpenEaterMouth");
    t.Operation<&MouthAnimation::EaterMultiplier>("EaterMultiplier");
}

}  // namespace gobble
