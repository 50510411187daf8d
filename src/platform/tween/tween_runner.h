#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ease.h"
#include "platform/math.h"
#include "platform/scene/engine.h"
#include "platform/scene/ref.h"

namespace gobble {

class SceneObject;
class Component;
struct OperationInfo;

namespace tween {

// Coordinates a move-to (or scale-to) animates; the others keep whatever value they have,
// whoever wrote it, frame by frame.
enum Axis : uint8_t { kX = 1, kY = 2, kZ = 4, kXYZ = kX | kY | kZ };

// How a tween runs. The defaults are the ones the game relies on when it gives no value:
// 1 s, easeOutExpo, no loop, no delay, world space. Fields in this order for designated
// initialisers: {.duration = 0.5f, .ease = Ease::linear, .local = true}.
struct Options {
    float duration = 1.0f;
    Ease ease = Ease::easeOutExpo;
    LoopType loop = LoopType::none;
    float delay = 0.0f;
    // Move-to and move-by: positions relative to the parent instead of world positions.
    bool local = false;
    // Move-to and scale-to: which coordinates are animated.
    uint8_t axes = kXYZ;
    // Operations of a component on the tweened object, found through the registry when the
    // tween is made. On-complete takes no argument; on-update takes nothing or a float (the
    // value of a value tween, the eased fraction otherwise). A name no component offers is
    // reported on stderr when the tween is made and the callback is left out.
    std::string onComplete{};
    std::string onUpdate{};
    // The same for engine code, called after the named operation.
    std::function<void()> onCompleteFn{};
    std::function<void(float)> onUpdateFn{};
};

// Identifies one tween; 0 is none. Ids are not reused while the engine lives (32-bit wrap).
struct TweenHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TweenHandle&) const = default;
};

enum class TweenKind { MoveTo, MoveBy, RotateBy, ScaleTo, ScaleBy, PunchScale, Value };

// Advances every tween of an engine at the tween step of the frame (after the per-frame steps,
// before timed sequences). Obtain it with engine.GetSubsystem<tween::TweenRunner>(); the free
// functions of tween.h do.
//
// Timing: a tween made at frame time t with delay w and duration d is evaluated at each tween
// step from then on (also in the frame it was made, when that step is still to come). Its
// start values are taken when it is made, or when its delay is over. It reaches its end value
// on the first frame whose time is at least t + w + d (within 1e-6 s) and calls on-complete
// in that frame. Loops and ping-pongs keep their cycle on that same clock, so they never
// drift, and never complete.
class TweenRunner : public Subsystem {
  public:
    static constexpr Stage kStage = Stage::Tweens;
    explicit TweenRunner(Engine& engine);
    ~TweenRunner() override;

    // `value` is the target, amount or factor of the kind; `from` is used by Value only.
    TweenHandle Start(SceneObject& object, TweenKind kind, Vec3 value, const Options& options,
                      float from = 0);
    void Stop(TweenHandle handle);
    // Stops the tweens on `object` itself; its children's go on.
    void StopAll(const SceneObject& object);
    bool IsRunning(TweenHandle handle) const;
    // Running tweens, in all and on one object.
    size_t count() const;
    size_t CountOn(const SceneObject& object) const;

    void Step(float dt) override;
    void OnSceneUnload() override;

  private:
    struct Callbacks;
    struct Tween;
    void Begin(Tween& t);
    void Advance(size_t index, double now);
    void Compact();

    Engine& engine_;
    // Creation order: the later writer wins. The records lie side by side, so that a frame of
    // many idle tweens walks them in order; what only some have (callbacks) is kept apart.
    std::vector<Tween> tweens_;
    std::vector<std::unique_ptr<Callbacks>> spareCallbacks_;
    uint32_t nextId_ = 1;
    int depth_ = 0;
    bool needsCompact_ = false;
};

}  // namespace tween
}  // namespace gobble
