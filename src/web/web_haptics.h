#pragma once
// Haptics in a browser: the game's pops are a short pulse of the phone's vibration motor
// (navigator.vibrate). Silent where the browser has no vibration (desktop browsers, iOS), before
// the player has first touched the page (browsers refuse it then), while the sound is muted and
// when the player has turned vibration off with the page's button (localStorage item
// "gobble-run-player/haptics" = "0").
#include <functional>

#include "platform/services.h"

namespace gobble::web {

class WebHaptics : public Haptics {
  public:
    // A pulse this long (ms); pops closer together than kMinGapMs give one pulse, so a burst of
    // pickups is a buzz the hand can still tell apart rather than one long rattle.
    static constexpr int kPulseMs = 15;
    static constexpr double kMinGapMs = 60;

    // Asked at each pop: true keeps it silent (the game's sound is muted).
    void SilenceWhen(std::function<bool()> silenced) { silenced_ = std::move(silenced); }

    void Init() override;
    void Pop() override;

    // The pulses given so far (the rest were silent), for the page's status.
    long pulses() const { return pulses_; }

  private:
    std::function<bool()> silenced_;
    bool available_ = false;
    double last_ = -1e9;  // ms, the last pulse
    long pulses_ = 0;
};

}  // namespace gobble::web
