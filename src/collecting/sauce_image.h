#pragma once
#include <string>
#include <vector>

#include "channels/listeners.h"
#include "platform/scene/scene.h"

namespace gobble {

// The HUD's sauce request. Asked to, it draws one of its request pictures, shows it throbbing
// and names the sauce (kSauceNames, in the pictures' order). Told the verdict,
// it swaps the request for a well-done or a not-good picture, which throbs and goes 2.5 s later.
class SauceImage : public Component {
  public:
    // The verdicts the runner announces on CorrectSauceCollected.
    static constexpr const char* kSauceRight = "yes";
    static constexpr const char* kSauceWrong = "no";

    std::vector<Ref<SceneObject>> sauceImages;  // inactive at start, in sauce order
    StringEvent* NameOfActiveSauce = nullptr;
    Ref<SceneObject> wellDoneImage;     // inactive at start
    Ref<SceneObject> notGoodImage;      // inactive at start
    Ref<SceneObject> activeSauceImage;  // the request shown; none until a sauce is drawn

    void ActivateSauceImage();
    void CorrectSauceCollected(const std::string& yesOrNo);

    static void Describe(TypeInfo<SauceImage>& t);

  private:
    Sequence DisableImage(Ref<SceneObject> image);
};

}  // namespace gobble
