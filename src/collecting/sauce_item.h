#pragma once
#include <string>

#include "platform/scene/scene.h"

namespace gobble {

// The names of the bottles a level may ask for, in the order of the request's pictures.
inline constexpr const char* kSauceNames[] = {"Sauce1", "Sauce2", "Sauce3"};
inline bool IsRequestableSauce(const std::string& name) {
    for (const char* n : kSauceNames)
        if (name == n) return true;
    return false;
}

// A sauce bottle on the track, named as in kSauceNames. It spins and pulses like
// a food item; once collected it turns into applied sauce on the pile and from then on is
// knocked off, stolen and fed like food, without the food's haptic pulse. At a mouth the
// applied sauce hides once it has sunk to the mouth's height.
class SauceItem : public Component {
  public:
    Ref<SceneObject> sauceBottle;   // the shape on the track
    Ref<SceneObject> appliedSauce;  // the shape on the pile, inactive until pickup
    bool isUnhinged = false;        // being knocked off, or knocked off
    Ref<Transform> mouth;           // the eater's mouth point the bottle sinks towards
    bool disappear = false;         // set by StartDisappearingSauce, which wakes the per-frame step

    void Start() override;
    void Update(float dt) override;
    void OnTriggerEnter(Collider& other) override;

    // Stops the idle motion and turns the bottle into applied sauce. The runner's trigger
    // collects one bottle a level, so there is no latch here.
    void PlayerIsCollided();
    void StartDisappearingSauce(Transform* mouth);

    static void Describe(TypeInfo<SauceItem>& t);

  private:
    Sequence StackAnimation(Ref<SceneObject> item1, Ref<SceneObject> item2);
};

}  // namespace gobble
