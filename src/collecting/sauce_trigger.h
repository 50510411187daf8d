#pragma once
#include "channels/listeners.h"
#include "platform/scene/scene.h"

namespace gobble {

// A zone on the track: the runner's first entry asks the HUD to draw a sauce.
class SauceTrigger : public Component {
  public:
    VoidEvent* ActivateSauceImage = nullptr;
    bool imageIsActivated = false;  // the request is made once

    void OnTriggerEnter(Collider& other) override;

    static void Describe(TypeInfo<SauceTrigger>& t);
};

}  // namespace gobble
