/*
 * Keeps a running total and the current level's share of it. Both change together in
 * IncreaseScoreBy, and the final bonus goes through it too, so label, store and level points stay
 * in step. Start has to run first, because it loads the total that later additions build on.
 */
#include "hud/score_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "channels/pref_keys.h"
#include "hud/score_multiplier_image.h"
#include "platform/tween/tween.h"

namespace gobble {

namespace {

constexpr float kPunchAmount = 0.3f;
constexpr float kPunchSeconds = 0.5f;

// Sums and products of scores stay in range: a score at the limit stays there instead of
// wrapping round to a negative total.
int Clamped(int64_t v) {
    return int(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void ScoreText::Start() {
    UiText* label = text.get();
    scoreTextObject = label ? &label->object() : nullptr;
    score = engine().prefs().GetInt(prefkeys::kScore, 0);
    if (label) label->SetText(std::to_string(score));
    scoreInThisLevel = 0;
}

void ScoreText::IncreaseScoreBy(int amount) {
    // Widened before adding, so the sum itself cannot overflow: 2147483647 plus 10 stays
    // 2147483647.
    score = Clamped(int64_t(score) + amount);
    if (UiText* label = text.get()) label->SetText(std::to_string(score));
    if (SceneObject* label = scoreTextObject.get())
        tween::PunchScale(*label, Vec3(kPunchAmount), kPunchSeconds);
    PreferenceStore& prefs = engine().prefs();
    prefs.SetInt(prefkeys::kScore, score);
    prefs.Save();
    scoreInThisLevel = Clamped(int64_t(scoreInThisLevel) + amount);
}

void ScoreText::ReachedFinalMultipler() {
    const ScoreMultiplierImage* display = scoreMultiplierImage.get();
    const int64_t m = display ? display->multiplier : 0;
    // Only the difference is added, as the level's points are already in the total: 40 points at
    // multiplier 3 add 80, leaving 120 for the level. Multiplier 0 adds -40, taking the level's
    // points back out. A second call would multiply the raised points again.
    IncreaseScoreBy(Clamped(int64_t(scoreInThisLevel) * m - scoreInThisLevel));
}

void ScoreText::Describe(TypeInfo<ScoreText>& t) {
    t.Field("text", &ScoreText::text, Required);
    t.Field("scoreMultiplierImage", &ScoreText::scoreMultiplierImage, Required);
    t.Operation<&ScoreText::IncreaseScoreBy>("IncreaseScoreBy");
    t.Operation<&ScoreText::ReachedFinalMultipler>("ReachedFinalMultipler");
}

}  // namespace gobble
