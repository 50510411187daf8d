/*
 * Stores the last multiplier received and switches on its image; the score's bonus and the
 * level-complete panel read the stored number later.
 */
#include "hud/score_multiplier_image.h"

namespace gobble {

void ScoreMultiplierImage::MultiplierImage(int scoreMultiplier) {
    multiplier = scoreMultiplier;
    // Keeps the index within 0 to 4: multiplier 5 uses images[4], while 7 is remembered but lights
    // nothing.
    if (scoreMultiplier < 1 || scoreMultiplier > kMultipliers) return;
    if (SceneObject* image = images[scoreMultiplier - 1].get()) image->SetActive(true);
}

void ScoreMultiplierImage::Describe(TypeInfo<ScoreMultiplierImage>& t) {
    // The third argument is the array index, one below the name's number.
    t.Field("image1X", &ScoreMultiplierImage::images, 0, Required);
    t.Field("image2X", &ScoreMultiplierImage::images, 1, Required);
    t.Field("image3X", &ScoreMultiplierImage::images, 2, Required);
    t.Field("image4X", &ScoreMultiplierImage::images, 3, Required);
    t.Field("image5X", &ScoreMultiplierImage::images, 4, Required);
    t.Field("ItemCollected", &ScoreMultiplierImage::ItemCollected);
    t.Operation<&ScoreMultiplierImage::MultiplierImage>("MultiplierImage");
}

}  // namespace gobble
