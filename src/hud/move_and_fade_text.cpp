/*
 * Each activation starts two tweens of equal length that call back by operation name: the fade
 * feeds AlphaValue, and the move ends in DisableText. Deactivating the object there lets the next
 * activation run OnEnable again.
 */
#include "hud/move_and_fade_text.h"

#include "platform/tween/tween.h"

namespace gobble {

namespace {
constexpr float kRise = 30.0f;  // canvas pixels, along the object's own y
constexpr float kSeconds = 2.0f;
}  // namespace

void MoveAndFadeText::Awake() {
    startPosition = transform().position();
    if (const UiImage* image = GetComponent<UiImage>()) color = image->color;
}

void MoveAndFadeText::OnEnable() {
    tween::MoveBy(object(), Vec3(0, kRise, 0), {.duration = kSeconds, .onComplete = "DisableText"});
    tween::Value(object(), 1, 0, {.duration = kSeconds, .onUpdate = "AlphaValue"});
}

void MoveAndFadeText::AlphaValue(float amount) {
    color.a = amount;
    if (UiImage* image = GetComponent<UiImage>()) image->color = color;
}

void MoveAndFadeText::DisableText() {
    // The move is relative, so without this reset each showing would start 30 pixels further along
    // than the last.
    transform().SetPosition(startPosition);
    object().SetActive(false);
}

void MoveAndFadeText::Describe(TypeInfo<MoveAndFadeText>& t) {
    t.Operation<&MoveAndFadeText::DisableText>("DisableText");
    t.Operation<&MoveAndFadeText::AlphaValue>("AlphaValue");
}

}  // namespace gobble
