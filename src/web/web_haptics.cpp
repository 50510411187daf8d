#include "web/web_haptics.h"

#include <emscripten.h>

namespace gobble::web {
namespace {

// JavaScript inside: the C++ layout would break it.
// clang-format off
EM_JS(int, HasVibration, (), {
    return typeof navigator !== "undefined" && typeof navigator.vibrate === "function" ? 1 : 0;
});
// One pulse, when the page allows it: the player's own setting (the page's button) and a page
// the player has touched (browsers refuse vibration before that, with a console warning).
EM_JS(int, Vibrate, (int ms), {
    if (Module.gobbleHapticsOn && !Module.gobbleHapticsOn()) return 0;
    var activation = navigator.userActivation;
    if (activation && !activation.hasBeenActive) return 0;
    try { return navigator.vibrate(ms) ? 1 : 0; } catch (e) { return 0; }
});
// clang-format on

}  // namespace

void WebHaptics::Init() {
    available_ = HasVibration() != 0;
}

void WebHaptics::Pop() {
    if (!available_ || (silenced_ && silenced_())) return;
    const double now = emscripten_get_now();
    if (now - last_ < kMinGapMs) return;
    if (Vibrate(kPulseMs)) {
        last_ = now;
        ++pulses_;
    }
}

}  // namespace gobble::web
