#pragma once
// The primary pointer from SDL: the mouse's left button, or the first finger on a touch screen
// (whichever began first; the other is ignored until it ends). When the steering finger lifts
// while another finger is still down, that finger takes over the same press: no release, and the
// position goes on from where the first finger left it, moved as the new finger moves. Positions
// are drawable pixels with the origin at the bottom-left corner: SDL reports the mouse in window
// points, which on a HiDPI screen are fewer than the pixels drawn, and fingers as fractions of the
// window. A press that the HUD takes (a button) is not seen by the game at all: no hold, no
// movement, no release.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/services.h"

union SDL_Event;

namespace gobble::desktop {

class SdlPointerInput : public PointerInput {
  public:
    // Asked on every new press with its position; true means the HUD took the press.
    using PressFilter = std::function<bool(Vec2 position)>;
    void SetPressFilter(PressFilter filter) { filter_ = std::move(filter); }
    // The window's size in points (as SDL reports the mouse) and its drawable size in pixels.
    void SetWindowSize(int pointsWide, int pointsHigh, int pixelsWide, int pixelsHigh);

    // Feeds one SDL event; true when it was a pointer event.
    bool HandleEvent(const SDL_Event& event);
    PointerState Sample() override;

    // The same steps without SDL (positions from the bottom-left), for tests and HandleEvent.
    enum class Source { None, Mouse, Finger };
    void Press(Source source, int64_t id, Vec2 position);
    void Move(Source source, int64_t id, Vec2 position);
    void Release(Source source, int64_t id, Vec2 position);
    // Ends the current press as a release where it is (the window lost focus, and its button-up
    // may never come).
    void CancelPress();

  private:
    // A window point (origin top-left) as a drawable pixel (origin bottom-left).
    Vec2 FromPoint(float x, float y) const;

    PressFilter filter_;
    int pointsWide_ = 1, pointsHigh_ = 1, pixelsWide_ = 1, pixelsHigh_ = 1;
    Source source_ = Source::None;
    int64_t id_ = 0;
    bool taken_ = false;  // the current press belongs to the HUD
    Vec2 offset_{0, 0};   // added to the steering finger's position (non-zero after a takeover)
    struct Finger {
        int64_t id;
        Vec2 position;
    };
    std::vector<Finger> others_;  // the other fingers down, in the order they came
    PointerState state_;
};

}  // namespace gobble::desktop
