#pragma once
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"

namespace gobble {

// Makes an item thrown off the pile tumble until it is destroyed.
class FallOff : public Component {
  public:
    Ref<RigidBody> rb;  // the item's rigid body, found before the first frame

    void Start() override;
    void Update(float dt) override;

    static void Describe(TypeInfo<FallOff>& t);
};

}  // namespace gobble
