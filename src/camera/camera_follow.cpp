#include "camera/camera_follow.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/tween.h"
#include "runner/collect_item.h"
#include "runner/player_controller.h"

namespace gobble {

// Beyond this sideways distance from the track's centre the runner is "outside": the camera
// lets it go further and catches up faster. Exactly on the limit counts as inside.
static constexpr float kInsideLimit = 2.75f;
// How far the camera may leave the centre: inside, outside, and outside in an S-bend.
static constexpr float kInsideClamp = 0.2f;
static constexpr float kOutsideClamp = 2.5f;
static constexpr float kOutsideBendClamp = 3.5f;
static constexpr float kInsideRateX = 0.8f;
static constexpr float kOutsideRateX = 4.0f;
// A pile taller than this lifts the camera and pulls it back.
static constexpr int kTallPile = 10;
// The extra lift and pull-back of a tall pile while the runner is outside.
static constexpr float kOutsideLift = 3.0f;
static constexpr float kOutsideBendLift = 5.0f;
static constexpr float kOutsidePullBack = 7.0f;
static constexpr float kOutsideBendPullBack = 10.0f;
// The finish: the pile's top item, seen from above and far behind.
static constexpr float kFinishRateZ = 0.5f;
static constexpr float kFinishHeight = 5.0f;
static constexpr float kFinishDistance = -40.0f;
// The final mouth, seen from further back, with slower height and depth.
static constexpr float kFinalRate = 0.6f;
static constexpr float kFinalHeight = 5.0f;
static constexpr float kFinalDistance = -50.0f;
// The closing swing: after this wait, out to the side and forward and back, for ever.
static constexpr float kLookDelay = 1.0f;
static constexpr float kSwingX = -20.0f;
static constexpr float kSwingZ = 10.0f;
static constexpr float kSwingSeconds = 6.0f;
// Some time after the run begins the camera follows the height only lazily.
static constexpr float kLazyHeightDelay = 2.0f;
static constexpr float kLazyHeightRate = 0.5f;

void CameraFollow::Start() {
    initialOffset = offset;
    if (const Transform* t = target.get()) collectItem = t->object().GetComponent<CollectItem>();
}

void CameraFollow::Update(float dt) {
    const Transform* t = target.get();
    if (!t) return;  // the followed object has gone: the camera holds still
    // A target thrown out of all reason holds the camera still too: it never takes a position
    // that is not a number.
    const Vec3 p = t->position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    if (lookAt)
        Look(*t, dt);
    else
        Follow(*t, dt);
}

void CameraFollow::Follow(const Transform& t, float dt) {
    const Vec3 T = t.position();
    const Transform* rig = transform().parent();
    const Vec3 P = rig ? rig->position() : Vec3(0);
    const Vec3 C = transform().position();
    const bool outside = T.x < -kInsideLimit || T.x > kInsideLimit;
    const CollectItem* trigger = collectItem.get();
    const bool bend = trigger && trigger->enteredSBend;
    const int h = stackHeight;

    float desiredX;
    if (h <= kTallPile) {
        offset = initialOffset;
        const float limit = !outside ? kInsideClamp : bend ? kOutsideBendClamp : kOutsideClamp;
        desiredX = std::clamp(T.x + offset.x, -limit, limit);
        smoothSpeedX = outside ? kOutsideRateX : kInsideRateX;
    } else {
        // 11 items lift the camera by 11 steps at once, not by one: it glides up and back.
        const float lift = !outside ? 0.0f : bend ? kOutsideBendLift : kOutsideLift;
        const float pullBack = !outside ? 0.0f : bend ? kOutsideBendPullBack : kOutsidePullBack;
        offset.y = initialOffset.y + movementHeight * float(h) + lift;
        offset.z = initialOffset.z - movementDistance * float(h) - pullBack;
        desiredX = offset.x;  // centred on the track whatever the runner does
    }
    const float desiredY = T.y + offset.y;
    const float desiredZ = P.z + offset.z;
    // Each axis moves the fraction clamp01(rate x dt) of its way there.
    transform().SetPosition(Vec3(math::Lerp(C.x, desiredX, smoothSpeedX * dt),
                                 math::Lerp(C.y, desiredY, smoothSpeedY * dt),
                                 math::Lerp(C.z, desiredZ, smoothSpeedZ * dt)));
}

void CameraFollow::Look(const Transform& t, float dt) {
    const Quat look = math::LookRotation(t.position() - transform().position(), Vec3(0, 1, 0));
    transform().SetRotation(math::Slerp(transform().rotation(), look, math::Clamp01(time)));
    time += dt * speed;
}

void CameraFollow::StackHeight(int amount) {
    stackHeight = amount;
}

void CameraFollow::ChangeCameraTarget(SceneObject* newTarget) {
    if (newTarget) target = &newTarget->transform();
    stackHeight = 0;
    smoothSpeedZ = kFinishRateZ;
    initialOffset.y = kFinishHeight;
    initialOffset.z = kFinishDistance;
}

void CameraFollow::ReachedFinalMultiplier() {
    // A scene without mouths keeps the camera on what it follows; the rest goes on as usual.
    if (const PlayerController* runner = playerController.get())
        if (SceneObject* mouth = runner->mouths[3].get()) target = &mouth->transform();
    smoothSpeedY = kFinalRate;
    smoothSpeedZ = kFinalRate;
    initialOffset.y = kFinalHeight;
    initialOffset.z = kFinalDistance;
    StartSequence(LevelEnded());
}

void CameraFollow::GameStarted() {
    StartSequence(DcreaseSmoothSpeedY());
}

void CameraFollow::LevelFailed() {
    SetEnabled(false);
}

Sequence CameraFollow::LevelEnded() {
    co_await Wait(kLookDelay);
    lookAt = true;
    const Vec3 here = transform().localPosition();
    tween::Options swing;
    swing.duration = kSwingSeconds;
    swing.ease = Ease::easeInOutCubic;
    swing.loop = LoopType::pingPong;
    swing.local = true;
    swing.axes = tween::kX | tween::kZ;
    tween::MoveTo(object(), Vec3(here.x + kSwingX, here.y, here.z + kSwingZ), swing);
}

Sequence CameraFollow::DcreaseSmoothSpeedY() {
    co_await Wait(kLazyHeightDelay);
    smoothSpeedY = kLazyHeightRate;
}

void CameraFollow::Describe(TypeInfo<CameraFollow>& t) {
    t.Field("target", &CameraFollow::target, Required);
    t.Field("smoothSpeedX", &CameraFollow::smoothSpeedX);
    t.Field("smoothSpeedY", &CameraFollow::smoothSpeedY);
    t.Field("smoothSpeedZ", &CameraFollow::smoothSpeedZ);
    t.Field("offset", &CameraFollow::offset);
    t.Field("movementHeight", &CameraFollow::movementHeight);
    t.Field("movementDistance", &CameraFollow::movementDistance);
    t.Field("playerController", &CameraFollow::playerController, Required);
    t.Field("speed", &CameraFollow::speed);
    t.Operation<&CameraFollow::StackHeight>("StackHeight");
    t.Operation<&CameraFollow::ChangeCameraTarget>("ChangeCameraTarget");
    t.Operation<&CameraFollow::ReachedFinalMultiplier>("ReachedFinalMultiplier");
    t.Operation<&CameraFollow::GameStarted>("GameStarted");
    t.Operation<&CameraFollow::LevelFailed>("LevelFailed");
}

}  // namespace gobble
