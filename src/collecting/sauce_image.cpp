/*
 * Shows the sauce request and later the verdict on it. ActivateSauceImage remembers the drawn
 * picture in activeSauceImage, which CorrectSauceCollected needs in order to hide it. The verdict
 * picture then removes itself through a timed sequence.
 */
#include "collecting/sauce_image.h"

#include "collecting/sauce_item.h"
#include "platform/tween/tween.h"

namespace gobble {

static constexpr float kThrobScale = 1.1f;
static constexpr float kThrobSeconds = 0.5f;  // each way
// Five legs of the throb, so the verdict goes at about its largest.
static constexpr float kVerdictSeconds = 2.5f;

// Grows to 1.1 times and back, until the picture is hidden.
static void Throb(SceneObject& picture) {
    tween::Options throb;
    throb.duration = kThrobSeconds;
    throb.ease = Ease::easeInOutCubic;
    throb.loop = LoopType::pingPong;
    tween::ScaleTo(picture, Vec3(kThrobScale), throb);
}

void SauceImage::ActivateSauceImage() {
    const int n = int(sauceImages.size());
    if (n == 0) return;  // nothing to show, nothing to name
    const int i = engine().random().Range(0, n);
    // The index serves both lists: a draw of 1 shows the second picture and raises the second
    // entry of kSauceNames.
    activeSauceImage = sauceImages[size_t(i)];
    SceneObject* picture = activeSauceImage.get();
    if (picture) picture->SetActive(true);
    // A picture beyond the third names nothing, so no bottle can match it.
    if (i < int(std::size(kSauceNames)) && NameOfActiveSauce)
        NameOfActiveSauce->Raise(std::string(kSauceNames[i]));
    if (picture) Throb(*picture);
}

// Only the exact text of kSauceRight counts as right; any other string shows notGoodImage. With no
// request drawn, the verdict is still shown.
void SauceImage::CorrectSauceCollected(const std::string& yesOrNo) {
    const Ref<SceneObject>& verdict = yesOrNo == kSauceRight ? wellDoneImage : notGoodImage;
    if (SceneObject* picture = verdict.get()) {
        picture->SetActive(true);
        Throb(*picture);
    }
    if (SceneObject* request = activeSauceImage.get()) request->SetActive(false);
    StartSequence(DisableImage(verdict));
}

// Holds its own Ref, as it resumes long after the caller returned, and looks the picture up only
// then.
Sequence SauceImage::DisableImage(Ref<SceneObject> image) {
    co_await Wait(kVerdictSeconds);
    if (SceneObject* picture = image.get()) picture->SetActive(false);
}

void SauceImage::Describe(TypeInfo<SauceImage>& t) {
    t.Field("sauceImages", &SauceImage::sauceImages, Required);
    t.Field("NameOfActiveSauce", &SauceImage::NameOfActiveSauce);
    t.Field("wellDoneImage", &SauceImage::wellDoneImage, Required);
    t.Field("notGoodImage", &SauceImage::notGoodImage, Required);
    t.Operation<&SauceImage::ActivateSauceImage>("ActivateSauceImage");
    t.Operation<&SauceImage::CorrectSauceCollected>("CorrectSauceCollected");
}

}  // namespace gobble
