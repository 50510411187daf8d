#pragma once
#include <vector>

#include "platform/math.h"

namespace gobble {

class SceneObject;

enum class Space { Self, World };

// Position, rotation and scale of a scene object relative to its parent, with ordered children.
// The world pose is derived and cached; changing a local value marks the subtree dirty.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : object_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *object_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    void SetLocalPositionAndRotation(Vec3 p, Quat q);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    // Both at once, as SetPosition then SetRotation would set them, with one walk of the subtree.
    void SetPositionAndRotation(Vec3 world, Quat worldRotation);

    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }

    // Moves by `delta`, in world axes (Space::World) or the object's own axes (Space::Self).
    void Translate(Vec3 delta, Space space = Space::Self);
    // Turns by Euler angles (degrees); Space::Self multiplies on the right.
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);

    Mat4 localToWorld() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return parent_; }
    // Appends this transform as the last child of `parent` (nullptr: a root). With keepWorld,
    // the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return int(children_.size()); }
    Transform& GetChild(int i) const { return *children_[size_t(i)]; }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;

  private:
    void MarkDirty();
    void UpdateWorld() const;

    // What setting and reading a pose touches first, together; the rest after it.
    Transform* parent_ = nullptr;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable bool dirty_ = false;
    // False while every child is dirty: a change need not walk the subtree then (the children
    // of an item nobody reads, such as its inactive shapes, are walked once, not every frame).
    mutable bool cleanChildren_ = false;
    mutable Vec3 worldPosition_{0, 0, 0};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};
    SceneObject* object_;
    std::vector<Transform*> children_;
};

}  // namespace gobble
