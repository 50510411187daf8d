#pragma once
// The primary pointer from SDL: the mouse's left button, or the first finger on a touch screen
// (whichever began first; the other is ignored until it ends). Positions are window pixels with
// the origin at the bottom-left corner. A press that the HUD takes (a button) is not seen by the
// game at all: no hold, no movement, no release.
#include <cstdint>
#include <functional>

#include "platform/services.h"

union SDL_Event;

namespace gobble::desktop {

class SdlPointerInput : public PointerInput {
  public:
    // Asked on every new press with its position; true means the HUD took the press.
    using PressFilter = std::function<bool(Vec2 position)>;
    void SetPressFilter(PressFilter filter) { filter_ = std::move(filter); }
    void SetWindowSize(int width, int height);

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
    Vec2 FromTop(float x, float y) const { return Vec2(x, float(height_) - y); }

    PressFilter filter_;
    int width_ = 1, height_ = 1;
    Source source_ = Source::None;
    int64_t id_ = 0;
    bool taken_ = false;  // the current press belongs to the HUD
    PointerState state_;
};

}  // namespace gobble::desktop
