#include "web/pause_hint.h"

#include <emscripten.h>

namespace gobble::web {
namespace {

// JavaScript inside: the C++ layout would break it.
// clang-format off
EM_JS(int, CoarsePointer, (), {
    try { return matchMedia("(pointer: coarse)").matches ? 1 : 0; } catch (e) { return 0; }
});
// clang-format on

}  // namespace

std::string PauseLine(bool touch, bool muted) {
    // Short enough for the menu's panel (about 42 letters).
    if (touch)
        return std::string("Tap RESUME to play on   Sound ") + (muted ? "off" : "on") +
               ": top left";
    return std::string("Click RESUME or press Esc    M: sound ") + (muted ? "off" : "on");
}

bool TouchScreen() {
    return CoarsePointer() != 0;
}

}  // namespace gobble::web
