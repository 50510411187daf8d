/*
 * Stores the multiplier it is given and uses it to pick which of five images to activate.
 */
#include "hud/score_multiplier_image.h"

namespace gobble {

void ScoreMultiplierImage::MultiplierImage(int scoreMultiplier) {
    multiplier = scoreMultiplier;
    const Ref<SceneObject>* images[] = {&image1X, &image2X, &image3X, &image4X, &image5X};
    // Guards the index below. The value is already stored by now, so a 7 is remembered but lights
    // no image.
    if (scoreMultiplier < 1 || scoreMultiplier > 5) return;
    // Multipliers count from 1 and the array from 0: 3 takes images[2], which is image3X.
    if (SceneObject* image = images[scoreMultiplier - 1]->get()) image->SetActive(true);
}

void ScoreMultiplierImage::Describe(TypeInfo<ScoreMultiplierImage>& t) {
    t.Field("image1X", &ScoreMultiplierImage::image1X, Required);
    t.Field("image2X", &ScoreMultiplierImage::image2X, Required);
    t.Field("image3X", &ScoreMultiplierImage::image3X, Required);
    t.Field("image4X", &ScoreMultiplierImage::image4X, Required);
    t.Field("image5X", &ScoreMultiplierImage::image5X, Required);
    t.Field("ItemCollected", &ScoreMultiplierImage::ItemCollected);
    t.Operation("MultiplierImage", &ScoreMultiplierImage::MultiplierImage);
}

}  // namespace gobble
