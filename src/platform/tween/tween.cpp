/*
 * Turns tween requests into calls on the engine's TweenRunner, which owns and advances the tweens.
 * The starting functions pick a kind, pack their numbers into a Vec3 and go through StartOn, which
 * hands back the runner's handle. Stopping and querying use FindSubsystem instead and accept a
 * null runner.
 */
#include "platform/tween/tween.h"

#include "platform/scene/scene_object.h"

namespace gobble::tween {
namespace {

TweenRunner& RunnerOf(SceneObject& object) {
    return object.engine().GetSubsystem<TweenRunner>();
}

TweenHandle StartOn(SceneObject& object, TweenKind kind, Vec3 value, const Options& options,
                    float from = 0) {
    return RunnerOf(object).Start(object, kind, value, options, from);
}

}  // namespace

TweenHandle MoveTo(SceneObject& object, Vec3 target, const Options& options) {
    return StartOn(object, TweenKind::MoveTo, target, options);
}

TweenHandle MoveToX(SceneObject& object, float x, Options options) {
    // Options arrive by value, so this override stays out of the caller's copy. The zeros passed
    // for y and z are never written: the runner masks them with the object's current coordinates.
    options.axes = kX;
    return StartOn(object, TweenKind::MoveTo, Vec3(x, 0, 0), options);
}

TweenHandle MoveToY(SceneObject& object, float y, Options options) {
    options.axes = kY;
    return StartOn(object, TweenKind::MoveTo, Vec3(0, y, 0), options);
}

TweenHandle MoveToZ(SceneObject& object, float z, Options options) {
    options.axes = kZ;
    return StartOn(object, TweenKind::MoveTo, Vec3(0, 0, z), options);
}

TweenHandle MoveBy(SceneObject& object, Vec3 amount, const Options& options) {
    return StartOn(object, TweenKind::MoveBy, amount, options);
}

TweenHandle RotateBy(SceneObject& object, Vec3 turns, const Options& options) {
    // Passed on in turns; the runner multiplies by 360 when the tween begins, so 0.25 becomes 90
    // degrees.
    return StartOn(object, TweenKind::RotateBy, turns, options);
}

TweenHandle ScaleTo(SceneObject& object, Vec3 target, const Options& options) {
    return StartOn(object, TweenKind::ScaleTo, target, options);
}

TweenHandle ScaleBy(SceneObject& object, Vec3 factors, const Options& options) {
    return StartOn(object, TweenKind::ScaleBy, factors, options);
}

TweenHandle PunchScale(SceneObject& object, Vec3 amount, float duration) {
    Options options;
    options.duration = duration;
    return StartOn(object, TweenKind::PunchScale, amount, options);
}

TweenHandle PunchScale(SceneObject& object, Vec3 amount, const Options& options) {
    return StartOn(object, TweenKind::PunchScale, amount, options);
}

TweenHandle Value(SceneObject& object, float from, float to, const Options& options) {
    // The runner reads only x of this vector. The start travels separately, since the other kinds
    // take theirs from the object's transform.
    return StartOn(object, TweenKind::Value, Vec3(to), options, from);
}

void StopAll(SceneObject& object) {
    if (auto* runner = object.engine().FindSubsystem<TweenRunner>()) runner->StopAll(object);
}

void Stop(Engine& engine, TweenHandle handle) {
    if (auto* runner = engine.FindSubsystem<TweenRunner>()) runner->Stop(handle);
}

bool IsRunning(Engine& engine, TweenHandle handle) {
    auto* runner = engine.FindSubsystem<TweenRunner>();
    // Without a runner the answer is false, as for an ended tween.
    return runner && runner->IsRunning(handle);
}

}  // namespace gobble::tween
