#pragma once
// Tweens on scene objects: timed changes of position, rotation, scale or a plain value, run by
// the engine's TweenRunner at the tween step of every frame. A tween belongs to its object and
// ends with it. Several tweens and components may write the same transform in one frame; the
// last writer wins (tweens in the order they were made, after every per-frame step).
//
//   tween::RotateBy(obj, {0, 1, 0}, {.duration = 5, .ease = Ease::linear,
//                                    .loop = LoopType::loop});
//   tween::MoveToX(obj, 3, {.duration = 2, .ease = Ease::linear, .local = true,
//                           .onComplete = "MoveOut"});
#include "platform/ease.h"
#include "platform/tween/tween_runner.h"

namespace gobble::tween {

// Moves to `target` (a world position, or a local one with `local`). With `options.axes` only
// the named coordinates move; the others keep the values other writers give them.
TweenHandle MoveTo(SceneObject& object, Vec3 target, const Options& options = {});
// One coordinate alone (`options.axes` is replaced).
TweenHandle MoveToX(SceneObject& object, float x, Options options = {});
TweenHandle MoveToY(SceneObject& object, float y, Options options = {});
TweenHandle MoveToZ(SceneObject& object, float z, Options options = {});
// Moves by `amount` in the object's own axes as they were at the tween's start (world units;
// with `local`, the parent's units).
TweenHandle MoveBy(SceneObject& object, Vec3 amount, const Options& options = {});
// Turns by `turns` (1 = 360 degrees) about the object's own axes, added to the orientation it
// had at the tween's start. Several axes are applied z, then x, then y, like Euler angles.
TweenHandle RotateBy(SceneObject& object, Vec3 turns, const Options& options = {});
// Local scale to `target`; `options.axes` selects coordinates as for MoveTo.
TweenHandle ScaleTo(SceneObject& object, Vec3 target, const Options& options = {});
// Local scale to the start scale times `factors`, per axis.
TweenHandle ScaleBy(SceneObject& object, Vec3 factors, const Options& options = {});
// Adds a damped oscillation to the local scale whose first swing reaches `amount`, and ends
// at the scale it started from. Uses the punch curve whatever `options.ease` says.
TweenHandle PunchScale(SceneObject& object, Vec3 amount, float duration);
TweenHandle PunchScale(SceneObject& object, Vec3 amount, const Options& options);
// Runs a float from `from` to `to`, passing it to on-update every frame (the last call gets
// exactly `to`). Touches no transform.
TweenHandle Value(SceneObject& object, float from, float to, const Options& options = {});

// Stops every tween on `object` itself (its children's tweens go on). Nothing is written.
void StopAll(SceneObject& object);
void Stop(Engine& engine, TweenHandle handle);
bool IsRunning(Engine& engine, TweenHandle handle);

}  // namespace gobble::tween
