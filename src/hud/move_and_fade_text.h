#pragma once
#include "platform/render/render.h"
#include "platform/scene/scene.h"

namespace gobble {

// A HUD image that, every time it is shown, floats up and fades out over 2 s, then hides
// itself and goes back to where it started, ready for the next showing.
class MoveAndFadeText : public Component {
  public:
    Vec3 startPosition{0, 0, 0};  // the object's world position before any float moved it
    Color color{1, 1, 1, 1};      // the image's colour; its alpha is rewritten while fading

    // The start position and colour are taken when the component first wakes, which comes
    // before its first showing can move anything (a showing starts the float at once).
    void Awake() override;
    void OnEnable() override;

    // Puts the object back at its start and hides it (the float's on-complete).
    void DisableText();
    // Gives the image `amount` as its alpha (the fade's on-update).
    void AlphaValue(float amount);

    static void Describe(TypeInfo<MoveAndFadeText>& t);
};

}  // namespace gobble
