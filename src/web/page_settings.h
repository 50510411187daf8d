#pragma once
// The player's settings on a page (muted, the volumes; full screen and the frame cap mean
// nothing there and are kept as they are), as the desktop keeps in settings.json: the same
// JSON under one localStorage item, "gobble-run-player/settings", beside the saves but outside
// the game's own preferences (whose items start with "gobble-run/"). The page's first version
// kept only the mute choice, as "gobble-run-player/muted" ("1" muted); that item is read once
// into the settings and removed.
#include "desktop/player_settings.h"

namespace gobble::web {

class PageSettings : public desktop::Settings {
  public:
    // Reads the settings; what cannot be read is said on the console and gets its default.
    PageSettings();

  protected:
    void Keep() override;

  private:
    bool saidKeepFailed_ = false;
};

}  // namespace gobble::web
