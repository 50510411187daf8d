#pragma once
// The hazards of a scene as the built-in player sees them: for each, the box of world space its
// colliders can sweep over its whole motion, and the track's sides. It is read from the scene
// once per runner (that is, once per scene load, before the hazards' first frame, when each
// still stands where the scene put it: the start of its motion).
#include <vector>

#include "platform/math.h"
#include "platform/scene/scene.h"

namespace gobble {
class Collider;
}

namespace gobble::bot {

struct Box {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    void Add(Vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Add(const Box& b) {
        Add(b.min);
        Add(b.max);
    }
};

// The world box `c` covers where its object `t` stands now.
Box WorldBox(const Transform& t, const Collider& c);

class HazardMap {
  public:
    // Reads the scene again when `runner` is not the one it was read for.
    void Refresh(const Engine& engine, const SceneObject& runner);

    // Everything any hazard can reach: moving hazards over their whole motion (the food
    // stealer's hands from behind their doors to the end of their reach), and still ones where
    // they stand.
    const std::vector<Box>& reaches() const { return reaches_; }
    // The inner faces of the nearest bounds left and right of (x, z) ("BoundingBox" colliders
    // beside that point, not under it), or -/+infinity where there are none.
    float leftSide(float x, float z) const;
    float rightSide(float x, float z) const;

  private:
    void Read(const Engine& engine, const SceneObject& runner);

    Ref<SceneObject> runner_;
    std::vector<Box> reaches_;
    std::vector<Box> bounds_;
};

}  // namespace gobble::bot
