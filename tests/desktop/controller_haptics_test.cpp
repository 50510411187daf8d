#include "desktop/controller_haptics.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace gobble::desktop {
namespace {

bool ControllerSupportIsOn() {
    return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0;
}

// The haptics takes SDL's controller support once, however often it is started or asked for a
// pulse, and gives it back when it goes: a second one takes it again. Machines without a
// controller (and without a display) get no pulse and no trouble.
TEST(ControllerHaptics, TakesSdlsControllerSupportOnceAndGivesItBack) {
    ASSERT_FALSE(ControllerSupportIsOn());
    {
        ControllerHaptics h;
        h.Pop();  // a pulse before Init starts the support itself
        if (!ControllerSupportIsOn()) GTEST_SKIP() << "SDL has no controller support here";
        h.Init();
        h.Init();
        for (int i = 0; i < 3; ++i) h.Pop();
        EXPECT_TRUE(ControllerSupportIsOn());
    }
    EXPECT_FALSE(ControllerSupportIsOn());
    {
        ControllerHaptics again;
        again.Init();
        again.Pop();
        EXPECT_TRUE(ControllerSupportIsOn());
    }
    EXPECT_FALSE(ControllerSupportIsOn());
}

}  // namespace
}  // namespace gobble::desktop
