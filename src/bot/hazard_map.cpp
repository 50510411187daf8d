#include "bot/hazard_map.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "channels/tags.h"
#include "hazards/hazards.h"
#include "platform/ease.h"
#include "platform/physics/physics.h"

namespace gobble::bot {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kRotationSamples = 24;

bool IsHazardTag(const SceneObject& o) {
    return o.CompareTag(tags::kObstacles) || o.CompareTag(tags::kBottomObstacles) ||
           o.CompareTag(tags::kStealingHands);
}

Box EmptyBox() {
    return Box{Vec3(kInf), Vec3(-kInf)};
}

// The collider's own box, in its object's space.
Box LocalBox(const Collider& c) {
    Vec3 half = c.size * 0.5f;
    if (c.shapeKind() == ColliderShape::Sphere) half = Vec3(c.size.x * 0.5f);
    if (c.shapeKind() == ColliderShape::Capsule)
        half = Vec3(c.size.x * 0.5f, std::max(c.size.x, c.size.y) * 0.5f, c.size.x * 0.5f);
    return Box{c.center - half, c.center + half};
}

// The eight corners of every hazard collider at or under `root`, in root's own space.
void CornersUnder(const Transform& root, const Transform& t, std::vector<Vec3>& out) {
    const auto* c = t.object().GetComponent<Collider>();
    if (c && IsHazardTag(t.object())) {
        const Box b = LocalBox(*c);
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                              i & 4 ? b.max.z : b.min.z);
            out.push_back(root.InverseTransformPoint(t.TransformPoint(corner)));
        }
    }
    for (const Transform* child : t.children()) CornersUnder(root, *child, out);
}

// How far an ease carries a value past its ends: the lowest and highest eased fraction.
Vec2 EaseRange(Ease ease) {
    Vec2 r(0, 1);
    for (int i = 0; i <= 64; ++i) {
        const float e = Evaluate(ease, float(i) / 64);
        r = Vec2(std::min(r.x, e), std::max(r.y, e));
    }
    return r;
}

// A moving object's poses to sample: local positions and rotations.
struct Pose {
    Vec3 position;
    Quat rotation;
};

// From `from` to `to` along the range an ease carries them.
float Along(float from, float to, float e) {
    return from + (to - from) * e;
}

void SlideX(const Transform& t, float from, float to, Vec2 range, std::vector<Pose>& poses) {
    for (float e : {range.x, range.y}) {
        Vec3 p = t.localPosition();
        p.x = Along(from, to, e);
        poses.push_back({p, t.localRotation()});
    }
}

void TurnAbout(const Transform& t, Vec3 axis, float turns, Vec2 range, std::vector<Pose>& poses) {
    for (int i = 0; i <= kRotationSamples; ++i) {
        const float e = Along(range.x, range.y, float(i) / kRotationSamples);
        poses.push_back(
            {t.localPosition(), t.localRotation() * math::AngleAxis(turns * e * 360.0f, axis)});
    }
}

// The poses a hazard component takes its object through (none for an object without one), and
// how far it is also moved up or down in world y.
std::vector<Pose> PosesOf(const SceneObject& o, float& lift) {
    const Transform& t = o.transform();
    std::vector<Pose> poses;
    if (const auto* s = o.GetComponent<SpinningSpoon>()) {
        TurnAbout(t, Vec3(0, 1, 0), 1, Vec2(0, 1), poses);
        lift = s->yPos - t.position().y;  // the bob is a move in world y
    } else if (const auto* k = o.GetComponent<SwingingKnife>()) {
        TurnAbout(t, Vec3(0, 0, 1), k->rotateby, EaseRange(k->easeType), poses);
    } else if (const auto* h = o.GetComponent<DestructingHand>()) {
        const Vec2 a = EaseRange(h->slammingEasetype), b = EaseRange(h->backUpEasetype);
        // The way back starts at the slam's end, so its overshoot counts from there.
        TurnAbout(t, Vec3(0, 0, 1), h->rotateBy,
                  Vec2(std::min(a.x, 1 - b.y), std::max(a.y, 1 - b.x)), poses);
    } else if (const auto* p = o.GetComponent<X_PingPong>()) {
        SlideX(t, t.localPosition().x, p->xPosition, EaseRange(p->easeType), poses);
    } else if (const auto* f = o.GetComponent<ForkMovement>()) {
        const Vec2 r = EaseRange(f->easeType);
        SlideX(t, t.localPosition().x, f->xPosition, r, poses);
        SlideX(t, f->xPosition, 0, r, poses);
    } else if (const auto* hands = o.GetComponent<StealingHands>()) {
        SlideX(t, t.localPosition().x, hands->moveTo, EaseRange(hands->easeType), poses);
    }
    return poses;
}

// The world box a moving object's hazard colliders sweep through its poses, and through the
// same again lifted by `lift` in world y.
Box Sweep(const SceneObject& o, const std::vector<Pose>& poses, float lift) {
    const Transform& t = o.transform();
    std::vector<Vec3> corners;
    CornersUnder(t, t, corners);
    Box box = EmptyBox();
    const Mat4 parent = t.parent() ? t.parent()->localToWorld() : Mat4(1.0f);
    for (const Pose& pose : poses)
        for (const Vec3& c : corners) {
            const Vec3 local = pose.position + pose.rotation * (t.localScale() * c);
            box.Add(Vec3(parent * Vec4(local, 1.0f)));
        }
    const Box lifted{box.min + Vec3(0, lift, 0), box.max + Vec3(0, lift, 0)};
    box.Add(lifted);
    return box;
}

bool UnderMover(const Transform& t, const std::vector<const Transform*>& movers) {
    for (const Transform* m : movers)
        if (&t == m || t.IsChildOf(*m)) return true;
    return false;
}

}  // namespace

Box WorldBox(const Transform& t, const Collider& c) {
    const Box b = LocalBox(c);
    Box box = EmptyBox();
    for (int i = 0; i < 8; ++i)
        box.Add(t.TransformPoint(
            Vec3(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z)));
    return box;
}

void HazardMap::Refresh(const Engine& engine, const SceneObject& runner) {
    if (runner_.get() == &runner) return;
    runner_ = const_cast<SceneObject*>(&runner);
    Read(engine, runner);
}

void HazardMap::Read(const Engine& engine, const SceneObject& runner) {
    reaches_.clear();
    bounds_.clear();
    std::vector<const Transform*> movers;
    for (const auto& o : engine.objects()) {
        if (o->destroyPending()) continue;
        float lift = 0;
        std::vector<Pose> poses = PosesOf(*o, lift);
        if (poses.empty()) continue;
        movers.push_back(&o->transform());
        const Box b = Sweep(*o, poses, lift);
        if (b.min.x <= b.max.x) reaches_.push_back(b);
    }
    for (const auto& o : engine.objects()) {
        if (o->destroyPending()) continue;
        const auto* c = o->GetComponent<Collider>();
        if (!c) continue;
        if (o->CompareTag(tags::kBoundingBox))
            bounds_.push_back(WorldBox(o->transform(), *c));
        else if (IsHazardTag(*o) && !UnderMover(o->transform(), movers))
            reaches_.push_back(WorldBox(o->transform(), *c));
    }
}

float HazardMap::leftSide(float x, float z) const {
    float side = -kInf;
    for (const Box& b : bounds_)
        if (z >= b.min.z && z <= b.max.z && b.max.x <= x) side = std::max(side, b.max.x);
    return side;
}

float HazardMap::rightSide(float x, float z) const {
    float side = kInf;
    for (const Box& b : bounds_)
        if (z >= b.min.z && z <= b.max.z && b.min.x >= x) side = std::min(side, b.min.x);
    return side;
}

}  // namespace gobble::bot
