#include "desktop/controller_haptics.h"

#include <gtest/gtest.h>

namespace gobble::desktop {
namespace {

// Machines without a controller (and without a display) get no pulse and no trouble, whether
// or not Init came first.
TEST(ControllerHaptics, WithoutAControllerPopsQuietly) {
    {
        ControllerHaptics h;
        h.Pop();
        h.Init();
        h.Init();
        for (int i = 0; i < 3; ++i) h.Pop();
    }
    ControllerHaptics again;  // SDL's controller support is released and taken again
    again.Init();
    again.Pop();
}

}  // namespace
}  // namespace gobble::desktop
