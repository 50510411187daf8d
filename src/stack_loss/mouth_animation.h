#pragma once
#include "platform/render/render.h"
#include "platform/scene/scene.h"

namespace gobble {

// The face of one eater at the finish. It opens its mouth when its share of the pile is about
// to arrive (`OpenEaterMouth` with its multiplier) and chews once the share starts to be eaten
// (`EaterMultiplier` with its multiplier), by blend-shape weights on four skinned meshes and
// head tilts. Every eater hears every raise and reacts only to its own multiplier.
//
// Blend shapes: `mouth` 0 is the lower jaw (100 closed, 0 open), `mouth` 1 the upper jaw
// (0 closed, 100 open); shape 0 of `eyeBall`, `eye` and `hair` is the face at rest at 100 and
// with the mouth open at 0. The face sequences step once a frame (their waits are shorter than
// any frame), so how fast a face changes follows the frame rate.
class MouthAnimation : public Component {
  public:
    Ref<Animator> anim;          // the eating animation; switched off when created
    Ref<SceneObject> wholeHead;  // tilted about its own x axis
    Ref<SkinnedMesh> mouth;
    Ref<SkinnedMesh> eyeBall;
    Ref<SkinnedMesh> eye;
    Ref<SkinnedMesh> hair;
    Ref<Transform> myStack;     // the mouth stack whose items this eater eats
    int myMultiplier = 0;       // 1 to 5
    bool allowedToEat = false;  // whether eating switches `anim` on

    void Awake() override;

    void OpenEaterMouth(int multiplier);
    void EaterMultiplier(int multiplier);
    Sequence OpenMouth(int multiplier);

    static void Describe(TypeInfo<MouthAnimation>& t);

  private:
    Sequence FoodRecieved();
    void Chew();
    Sequence LowerJawClose();
    Sequence LowerJawOpen();
    Sequence UpperJawClose();
    void EatingAnimation();
    Sequence StopEating();
    // Sets blend shape 0 of the eyeballs, the eyes and the hair.
    void SetFace(float weight);
    void TiltHead(float turns);
    bool HasFood() const;
};

}  // namespace gobble
