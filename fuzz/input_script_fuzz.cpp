// Input scripts: any text is parsed into events or one InputScriptError; the events played back
// keep the pointer on a screen.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gobble;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<InputEvent> events;
    try {
        events = ParseInputScript(text, "fuzz.txt");
    } catch (const InputScriptError&) {
        return 0;
    }
    uint64_t last = 0;
    for (const InputEvent& e : events) {
        if (e.frame < last || e.frame == 0) std::abort();
        last = e.frame;
        if (!(std::fabs(e.position.x) <= kMaxPointerCoordinate) ||
            !(std::fabs(e.position.y) <= kMaxPointerCoordinate))
            std::abort();
    }
    // Play the first frames back (frame numbers may be huge: not all of them).
    InputScriptPointer pointer(std::move(events));
    for (int i = 0; i < 256 && !pointer.finished(); ++i) {
        PointerState s = pointer.Sample();
        if (!std::isfinite(s.position.x) || !std::isfinite(s.position.y)) std::abort();
    }
    return 0;
}
