#include "platform/tween/tween_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace gobble::tween {

// The same tolerance as the timed sequences: summed frame times round (50 frames of 0.02 s
// make 1 s), and a tween due at 1 s must end in that frame, not one frame later.
static constexpr double kTimeTolerance = 1e-6;

// What a tween calls back, for the few tweens that call anything: out of the record that every
// frame reads, and where it stays while callbacks start more tweens.
struct TweenRunner::Callbacks {
    Ref<Component> completeTarget;
    const OperationInfo* completeOp = nullptr;
    Ref<Component> updateTarget;
    const OperationInfo* updateOp = nullptr;
    std::function<void()> completeFn;
    std::function<void(float)> updateFn;
};

struct TweenRunner::Tween {
    Ref<SceneObject> object;
    uint32_t id = 0;
    TweenKind kind = TweenKind::MoveTo;
    Ease ease = Ease::easeOutExpo;
    LoopType loop = LoopType::none;
    bool local = false;
    uint8_t axes = kXYZ;
    bool started = false;  // start values taken
    bool dead = false;
    double startTime = 0;  // when the delay is over
    double duration = 0;
    Vec3 from{0};
    Vec3 to{0};  // until the start values are taken: the target, amount or factor, as given
    Quat startRotation{1, 0, 0, 0};
    std::unique_ptr<Callbacks> callbacks;  // none when the tween calls nothing
};

namespace {

Vec3 PositionOf(const Transform& t, bool local) {
    return local ? t.localPosition() : t.position();
}

void WritePosition(Transform& t, bool local, Vec3 p) {
    if (local)
        t.SetLocalPosition(p);
    else
        t.SetPosition(p);
}

// Copies the coordinates named by `axes` from `value` into `current`.
Vec3 Masked(Vec3 current, Vec3 value, uint8_t axes) {
    if (axes & kX) current.x = value.x;
    if (axes & kY) current.y = value.y;
    if (axes & kZ) current.z = value.z;
    return current;
}

const char* KindName(TweenKind k) {
    switch (k) {
        case TweenKind::MoveTo:
            return "move-to";
        case TweenKind::MoveBy:
            return "move-by";
        case TweenKind::RotateBy:
            return "rotate-by";
        case TweenKind::ScaleTo:
            return "scale-to";
        case TweenKind::ScaleBy:
            return "scale-by";
        case TweenKind::PunchScale:
            return "punch-scale";
        case TweenKind::Value:
            return "value";
    }
    return "?";
}

// Finds the operation a callback names; reports and returns false when it cannot be used.
bool Resolve(SceneObject& object, TweenKind kind, const std::string& name, bool isUpdate,
             Ref<Component>& target, const OperationInfo*& op) {
    if (name.empty()) return false;
    const char* which = isUpdate ? "on-update" : "on-complete";
    auto [component, info] = Registry::Global().FindOperation(object, name);
    if (!info) {
        std::fprintf(stderr,
                     "gobble: %s tween on \"%s\": no component of the object has an operation "
                     "\"%s\"; its %s callback is left out\n",
                     KindName(kind), object.name().c_str(), name.c_str(), which);
        return false;
    }
    bool fits = info->arg == ValueKind::None || (isUpdate && info->arg == ValueKind::Float);
    if (!fits) {
        std::fprintf(stderr,
                     "gobble: %s tween on \"%s\": operation \"%s\" takes %s, but an %s callback "
                     "passes %s; the callback is left out\n",
                     KindName(kind), object.name().c_str(), name.c_str(), ToString(info->arg),
                     which, isUpdate ? "a number" : "nothing");
        return false;
    }
    target = Ref<Component>(component);
    op = info;
    return true;
}

void Call(const Ref<Component>& target, const OperationInfo* op, float value) {
    if (!op) return;
    Component* c = target.get();
    if (!c) return;
    op->invoke(*c, op->arg == ValueKind::Float ? &value : nullptr);
}

}  // namespace

TweenRunner::TweenRunner(Engine& engine) : engine_(engine) {
    tweens_.reserve(256);
    spareCallbacks_.reserve(64);
}

TweenRunner::~TweenRunner() = default;

TweenHandle TweenRunner::Start(SceneObject& object, TweenKind kind, Vec3 value,
                               const Options& options, float from) {
    Tween t;
    t.id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    t.kind = kind;
    t.object = Ref<SceneObject>(&object);
    double delay = options.delay > 0 ? double(options.delay) : 0.0;
    t.startTime = engine_.time() + delay;
    t.duration = options.duration > 0 ? double(options.duration) : 0.0;
    t.ease = kind == TweenKind::PunchScale ? Ease::punch : options.ease;
    t.loop = options.loop;
    if (t.loop != LoopType::none && t.duration <= 0) {
        std::fprintf(stderr,
                     "gobble: %s tween on \"%s\": a repeating tween needs a duration above 0; "
                     "it runs once instead\n",
                     KindName(kind), object.name().c_str());
        t.loop = LoopType::none;
    }
    t.local = options.local;
    t.axes = options.axes & kXYZ;
    t.to = value;
    t.from = Vec3(from);
    Callbacks found;
    bool any =
        Resolve(object, kind, options.onComplete, false, found.completeTarget, found.completeOp);
    any |= Resolve(object, kind, options.onUpdate, true, found.updateTarget, found.updateOp);
    any |= bool(options.onCompleteFn) || bool(options.onUpdateFn);
    if (any) {
        if (!spareCallbacks_.empty()) {
            t.callbacks = std::move(spareCallbacks_.back());
            spareCallbacks_.pop_back();
        } else {
            t.callbacks = std::make_unique<Callbacks>();
        }
        Callbacks& c = *t.callbacks;
        c.completeTarget = found.completeTarget;
        c.completeOp = found.completeOp;
        c.updateTarget = found.updateTarget;
        c.updateOp = found.updateOp;
        c.completeFn = options.onCompleteFn;
        c.updateFn = options.onUpdateFn;
    }

    // Without a delay the start values are those of the moment the tween is made, so that
    // writes later in this frame do not shift them.
    if (delay == 0) Begin(t);
    const TweenHandle handle{t.id};
    tweens_.push_back(std::move(t));
    return handle;
}

void TweenRunner::Begin(Tween& t) {
    t.started = true;
    SceneObject* o = t.object.get();
    if (!o) return;
    const Vec3 value = t.to;
    Transform& tr = o->transform();
    switch (t.kind) {
        case TweenKind::MoveTo:
            t.from = PositionOf(tr, t.local);
            t.to = value;
            break;
        case TweenKind::MoveBy: {
            // Own axes as they are now; with `local` measured in the parent's frame.
            Quat r = t.local ? tr.localRotation() : tr.rotation();
            t.from = PositionOf(tr, t.local);
            t.to = t.from + r * value;
            break;
        }
        case TweenKind::RotateBy:
            t.startRotation = tr.localRotation();
            t.to = value * 360.0f;
            break;
        case TweenKind::ScaleTo:
            t.from = tr.localScale();
            t.to = value;
            break;
        case TweenKind::ScaleBy:
            t.from = tr.localScale();
            t.to = t.from * value;
            break;
        case TweenKind::PunchScale:
            // A punch swings about the object's resting scale: one that starts while another is
            // still swinging the object (a score that punches on every pickup) takes that rest
            // as its own start, so quick punches never pump the object up step by step.
            t.from = tr.localScale();
            for (const Tween& other : tweens_)
                if (&other != &t && !other.dead && other.started &&
                    other.kind == TweenKind::PunchScale && other.object.handle() == o->handle()) {
                    t.from = other.from;
                    break;
                }
            t.to = t.from + value;
            break;
        case TweenKind::Value:
            t.to = Vec3(value.x);
            break;
    }
}

void TweenRunner::Step(float) {
    double now = engine_.time();
    ++depth_;
    // Tweens made during this pass (by callbacks) are first advanced in the next frame; that
    // also keeps two zero-length tweens that start each other from looping within one frame.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween& t = tweens_[i];
        if (t.dead) continue;
        if (!t.object.present()) {
            t.dead = true;
            needsCompact_ = true;
            continue;
        }
        if (now + kTimeTolerance < t.startTime) continue;  // still in its delay
        if (!t.started) Begin(t);
        Advance(i, now);  // may start tweens, which moves the records: `t` is not used after
    }
    --depth_;
    if (depth_ == 0) Compact();
}

void TweenRunner::Advance(size_t index, double now) {
    Tween& t = tweens_[index];
    double elapsed = std::max(0.0, now - t.startTime);
    double fraction;
    bool finished = false;
    if (t.loop == LoopType::none) {
        if (elapsed + kTimeTolerance >= t.duration) {
            fraction = 1;
            finished = true;
        } else {
            fraction = elapsed / t.duration;
        }
    } else {
        // Cycle k runs from k d to (k + 1) d; a time within the tolerance of a cycle's end
        // belongs to the next cycle, at its very start.
        double cycle = std::floor((elapsed + kTimeTolerance) / t.duration);
        fraction = std::clamp((elapsed - cycle * t.duration) / t.duration, 0.0, 1.0);
        // Ping-pong runs its odd cycles backwards in time: the way back mirrors the way out.
        if (t.loop == LoopType::pingPong && std::fmod(cycle, 2.0) != 0) fraction = 1 - fraction;
    }
    float e = Evaluate(t.ease, float(fraction));

    // The last frame writes the end value itself, not a rounded blend toward it.
    auto blend = [&](Vec3 a, Vec3 b) {
        if (finished) return t.ease == Ease::punch ? a : b;
        return a + (b - a) * e;
    };
    Transform& tr = t.object->transform();
    float reported = e;
    switch (t.kind) {
        case TweenKind::MoveTo:
        case TweenKind::MoveBy: {
            Vec3 p = blend(t.from, t.to);
            if (t.kind == TweenKind::MoveTo && t.axes != kXYZ)
                p = Masked(PositionOf(tr, t.local), p, t.axes);
            WritePosition(tr, t.local, p);
            break;
        }
        case TweenKind::RotateBy:
            tr.SetLocalRotation(t.startRotation * math::Euler(t.to * e));
            break;
        case TweenKind::ScaleTo:
        case TweenKind::ScaleBy:
        case TweenKind::PunchScale: {
            Vec3 s = blend(t.from, t.to);
            if (t.kind == TweenKind::ScaleTo && t.axes != kXYZ)
                s = Masked(tr.localScale(), s, t.axes);
            tr.SetLocalScale(s);
            break;
        }
        case TweenKind::Value:
            reported = blend(t.from, t.to).x;
            break;
    }

    if (finished) {
        // Dead before the callbacks run, so that they see it ended and may start its successor.
        t.dead = true;
        needsCompact_ = true;
    }
    // The callbacks may start tweens, which may move the records (so `t` is not used from
    // here on); the callbacks themselves stay where they are, and stopped tweens are only
    // marked until the pass is over.
    Callbacks* c = t.callbacks.get();
    if (!c) return;
    Call(c->updateTarget, c->updateOp, reported);
    if (c->updateFn) c->updateFn(reported);
    if (finished) {
        Call(c->completeTarget, c->completeOp, 0);
        if (c->completeFn) c->completeFn();
    }
}

void TweenRunner::Stop(TweenHandle handle) {
    if (!handle) return;
    for (Tween& t : tweens_)
        if (t.id == handle.id && !t.dead) {
            t.dead = true;
            needsCompact_ = true;
        }
    if (depth_ == 0) Compact();
}

void TweenRunner::StopAll(const SceneObject& object) {
    Handle h = object.handle();
    for (Tween& t : tweens_)
        if (!t.dead && t.object.handle() == h) {
            t.dead = true;
            needsCompact_ = true;
        }
    if (depth_ == 0) Compact();
}

bool TweenRunner::IsRunning(TweenHandle handle) const {
    if (!handle) return false;
    for (const Tween& t : tweens_)
        if (t.id == handle.id) return !t.dead && t.object.present();
    return false;
}

size_t TweenRunner::count() const {
    size_t n = 0;
    for (const Tween& t : tweens_) n += !t.dead && t.object.present();
    return n;
}

size_t TweenRunner::CountOn(const SceneObject& object) const {
    size_t n = 0;
    for (const Tween& t : tweens_) n += !t.dead && t.object.handle() == object.handle();
    return n;
}

void TweenRunner::OnSceneUnload() {
    for (Tween& t : tweens_) t.dead = true;
    needsCompact_ = !tweens_.empty();
    if (depth_ == 0) Compact();
}

void TweenRunner::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    // In place and in order (no temporary buffer): the order of the living is the order in
    // which they write.
    size_t w = 0;
    for (size_t r = 0; r < tweens_.size(); ++r) {
        Tween& t = tweens_[r];
        if (t.dead) {
            // Let go of what the callbacks hold before the record waits for reuse.
            if (t.callbacks) {
                *t.callbacks = Callbacks{};
                spareCallbacks_.push_back(std::move(t.callbacks));
            }
        } else {
            if (w != r) tweens_[w] = std::move(t);
            ++w;
        }
    }
    tweens_.resize(w);
}

}  // namespace gobble::tween
