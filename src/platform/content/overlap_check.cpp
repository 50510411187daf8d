#include "platform/content/overlap_check.h"

#include <algorithm>
#include <cmath>

#include "platform/content/scene_builder.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace gobble::content {

namespace {

struct Volume {
    Vec3 center;
    float radius;
    bool pairs;  // the physics tracks its overlaps: a trigger, or a collider with a rigid body
    int layer;
    const SceneObject* object;
};

// A rigid body, even a kinematic one (a script may switch it to dynamic), makes its colliders
// pair with whatever they overlap, as a trigger does.
bool HasRigidBody(const SceneObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<const RigidBody*>(c.get())) return true;
    return false;
}

void Collect(const SceneObject& o, std::vector<Volume>& out) {
    const bool body = HasRigidBody(o);
    for (const auto& c : o.components()) {
        const auto* col = dynamic_cast<const Collider*>(c.get());
        if (!col) continue;
        const Transform& t = o.transform();
        Vec3 scale = t.lossyScale();
        Vec3 extent(std::fabs(col->size.x * scale.x), std::fabs(col->size.y * scale.y),
                    std::fabs(col->size.z * scale.z));
        // Half the box diagonal holds a box, a sphere and a capsule of this size.
        out.push_back({t.TransformPoint(col->center), 0.5f * glm::length(extent),
                       col->isTrigger || body, o.layer(), &o});
    }
    for (const Transform* child : o.transform().children()) Collect(child->object(), out);
}

}  // namespace

void CheckTriggerPairs(const std::vector<SceneObject*>& roots, const PhysicsSettings& physics,
                       const Loc& scene, std::vector<Problem>& problems) {
    std::vector<Volume> v;
    for (const SceneObject* o : roots) Collect(*o, v);
    bool anyPairing = std::any_of(v.begin(), v.end(), [](const Volume& x) { return x.pairs; });
    if (v.size() < 2 || !anyPairing) return;
    // Sweep along the axis the colliders are most spread over.
    Vec3 lo = v[0].center, hi = v[0].center;
    for (const Volume& x : v) {
        lo = glm::min(lo, x.center);
        hi = glm::max(hi, x.center);
    }
    Vec3 spread = hi - lo;
    int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
    std::sort(v.begin(), v.end(), [axis](const Volume& a, const Volume& b) {
        return a.center[axis] - a.radius < b.center[axis] - b.radius;
    });
    int pairs = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const Volume& a = v[i];
        for (size_t j = i + 1; j < v.size(); ++j) {
            const Volume& b = v[j];
            if (b.center[axis] - b.radius > a.center[axis] + a.radius) break;
            if (!(a.pairs || b.pairs) || a.object == b.object) continue;
            if (!physics.LayersCollide(a.layer, b.layer)) continue;
            float reach = a.radius + b.radius;
            Vec3 d = a.center - b.center;
            if (glm::dot(d, d) > reach * reach) continue;
            if (++pairs > kMaxTriggerPairs) {
                problems.push_back(scene.Because(
                    "more than " + std::to_string(kMaxTriggerPairs) +
                    " pairs of overlapping colliders with a trigger or a rigid body among them (" +
                    PathOf(*a.object) + " and " + PathOf(*b.object) +
                    " are one): the physics tracks each pair at every tick; spread them out, "
                    "use fewer, or put them on layers that do not touch"));
                return;
            }
        }
    }
}

}  // namespace gobble::content
