#pragma once
// Haptics on the desktop: a short rumble on the first connected game controller, nothing when
// there is none. Works whether or not a window is open (it starts SDL's controller support
// itself).
#include "platform/services.h"

typedef struct _SDL_GameController SDL_GameController;

namespace gobble::desktop {

class ControllerHaptics : public Haptics {
  public:
    ~ControllerHaptics() override;
    void Init() override;
    void Pop() override;

  private:
    SDL_GameController* Controller();
    bool started_ = false;
    SDL_GameController* controller_ = nullptr;
};

}  // namespace gobble::desktop
