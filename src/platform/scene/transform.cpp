/*
 * Keeps each transform's local pose as the source of truth and derives the world pose lazily.
 * Setters write local values and mark the subtree dirty; world getters call UpdateWorld, which
 * refreshes dirty ancestors first and then caches the result. World setters convert through the
 * parent's pose into local values. SetParent relinks the tree and reports any change in active
 * state to the object.
 */
#include "platform/scene/transform.h"

#include <algorithm>

#include "platform/scene/scene_object.h"

namespace gobble {

void Transform::MarkDirty() {
    // A dirty transform's subtree is dirty too, so the walk can stop at one already marked.
    if (dirty_) return;
    dirty_ = true;
    // When cleanChildren_ is false every child is already dirty, so repeated moves of a parent
    // that nobody reads in between cost no walk.
    if (!cleanChildren_) return;
    cleanChildren_ = false;
    for (Transform* c : children_) c->MarkDirty();
}

// Climbs until it meets a clean ancestor. The method is const but writes the caches, so even
// reading a position changes state.
void Transform::UpdateWorld() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->UpdateWorld();
        // This child is about to become clean. Without the flag the parent's next MarkDirty would
        // stop early and leave this world pose stale.
        parent_->cleanChildren_ = true;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
        // The parent's scale applies first, then its rotation, then its position. With an
        // unrotated parent at x = 10 and scale 2, a local x of 3 gives 10 + 2 * 3 = 16.
        worldPosition_ = parent_->worldPosition_ +
                         parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    // Normalizing keeps rounding errors from building up over repeated rotations.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}
// Sets both values with a single walk of the subtree.
void Transform::SetLocalPositionAndRotation(Vec3 p, Quat q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

Vec3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}
Quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vec3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

// An axis with zero scale has no inverse; it yields 0 instead of infinity or NaN, which would
// spread to the children.
static Vec3 SafeDivide(Vec3 a, Vec3 b) {
    auto div = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
    return Vec3(div(a.x, b.x), div(a.y, b.y), div(a.z, b.z));
}

// Undoes UpdateWorld in reverse order: position, rotation, scale. With an unrotated parent at x =
// 10 and scale 2, world x 16 becomes (16 - 10) / 2 = 3.
void Transform::SetPosition(Vec3 world) {
    if (parent_) {
        Vec3 rel = glm::inverse(parent_->rotation()) * (world - parent_->position());
        SetLocalPosition(SafeDivide(rel, parent_->lossyScale()));
    } else {
        SetLocalPosition(world);
    }
}

void Transform::SetRotation(Quat world) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Transform::SetPositionAndRotation(Vec3 world, Quat worldRotation) {
    if (parent_) {
        const Quat inverse = glm::inverse(parent_->rotation());
        Vec3 rel = inverse * (world - parent_->position());
        SetLocalPositionAndRotation(SafeDivide(rel, parent_->lossyScale()),
                                    inverse * worldRotation);
    } else {
        SetLocalPositionAndRotation(world, worldRotation);
    }
}

void Transform::Translate(Vec3 delta, Space space) {
    if (space == Space::World) {
        SetPosition(position() + delta);
    } else {
        // Self space turns delta by the object's rotation but does not scale it, so the distance
        // stays in world units.
        SetPosition(position() + rotation() * delta);
    }
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
    Quat q = math::Euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world branch multiplies
        // on the left to turn about the world's.
        SetLocalRotation(localRotation_ * q);
    } else {
        Quat world = rotation();
        SetRotation(q * world);
    }
}

Mat4 Transform::localToWorld() const {
    UpdateWorld();
    Mat4 m = glm::mat4_cast(worldRotation_);
    // Scaling the rotation's columns equals rotation times scale, so the matrix agrees with
    // TransformPoint.
    m[0] *= worldScale_.x;
    m[1] *= worldScale_.y;
    m[2] *= worldScale_.z;
    m[3] = Vec4(worldPosition_, 1);
    return m;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    UpdateWorld();
    return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    UpdateWorld();
    // On an axis with zero world scale the result is 0, so the point does not survive a round
    // trip.
    return SafeDivide(glm::inverse(worldRotation_) * (world - worldPosition_), worldScale_);
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    const bool wasActive = object().activeInHierarchy();
    // The world pose and active state must be taken before relinking, because afterwards they
    // would be computed through the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        // Relies on this transform being listed in its parent's children_. Setting the same parent
        // again moves it to the end of the siblings.
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    dirty_ = false;  // force the re-mark below to reach the whole subtree
    cleanChildren_ = true;
    // Without keepWorld the local values stay as they are, so the object takes up the same offset
    // under its new parent.
    if (keepWorld) {
        if (parent_) {
            Vec3 rel = glm::inverse(parent_->rotation()) * (wp - parent_->position());
            localPosition_ = SafeDivide(rel, parent_->lossyScale());
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            // World scale 2 under a parent of scale 4 gives local scale 0.5.
            localScale_ = SafeDivide(ws, parent_->lossyScale());
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();
    // Moved under a hidden parent the subtree hides, and moved out from under one it shows, as
    // SetActive would: a component is live exactly while its object is active in the hierarchy
    // (drawn, simulated, updated). Objects on their way out are not woken again.
    if (!object().destroyPending()) object().HierarchyChanged(wasActive);
}

// A root returns 0, so the index does not tell roots apart.
int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace gobble
