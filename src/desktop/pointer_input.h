#pragma once
// The primary pointer from SDL: the mouse's left button, or a finger on a touch screen
// (whichever began first; the other is ignored until it ends), or the keyboard's steering keys
// when neither is down. Positions reach the game in pixels of the 540-wide reference screen
// (platform/services.h), origin bottom-left, whatever the window's size and pixel density: SDL
// reports the mouse in window points and fingers as fractions of the window, and both are
// scaled by 540 / the window's width, the same factor across and up, so a drag across a fifth
// of any window is 108 pixels. A press that the HUD takes (a button) is not seen by the game at
// all: no hold, no movement, no release.
//
// The keys steer as a steady drag would: while ← or → (A or D) is down the pointer is held and
// moves sideways at kKeyDragSpeed; ↑, W or Space holds it still (the runner keeps running);
// with none of them down the press ends, as a lifted finger.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/services.h"

union SDL_Event;

namespace gobble::desktop {

class SdlPointerInput : public PointerInput {
  public:
    // Reference pixels a second that a held steering key drags the pointer: a steady thumb
    // crossing a third of a phone's width in a second.
    static constexpr float kKeyDragSpeed = 180;

    // Asked on every new press with its position in drawable pixels (origin bottom-left, as the
    // HUD measures); true means the HUD took the press.
    using PressFilter = std::function<bool(Vec2 drawablePixel)>;
    void SetPressFilter(PressFilter filter) { filter_ = std::move(filter); }
    // The window's size in points (as SDL reports the mouse) and its drawable size in pixels.
    void SetWindowSize(int pointsWide, int pointsHigh, int pixelsWide, int pixelsHigh);

    // Feeds one SDL event; true when it was a pointer event or a steering key.
    bool HandleEvent(const SDL_Event& event);
    // Moves a key-held pointer by `seconds` of steady drag; called once per drawn frame.
    void Advance(double seconds);
    PointerState Sample() override;
    // Whether a press that reaches the game is in progress now (not the HUD's).
    bool held() const { return state_.held; }
    // Reference pixels the presses that reached the game have moved sideways so far, either
    // way: what the game was handed to steer by (the browser's smoke test reads it).
    double sidewaysTravel() const { return travel_; }

    // The same steps without SDL, positions in drawable pixels from the bottom-left, for tests
    // and HandleEvent. With several fingers down the first one steers; when it lifts, the next
    // finger still down takes the same press over: no release, and the pointer goes on from
    // where the first finger left it, moved as the new finger moves (a release and a new press
    // in one game step would read as a jump from one finger to the other). After a press the
    // HUD took, the next finger's press is the game's, from where it is.
    enum class Source { None, Mouse, Finger, Keys };
    void Press(Source source, int64_t id, Vec2 drawablePixel);
    void Move(Source source, int64_t id, Vec2 drawablePixel);
    void Release(Source source, int64_t id, Vec2 drawablePixel);
    // The steering keys held now: -1 left, +1 right, 0 none or both; `hold`: a key that holds
    // the press without steering.
    void SetKeys(int direction, bool hold);
    // Ends the current press as a release where it is (the window lost focus, and its button-up
    // may never come).
    void CancelPress();

  private:
    // A window point (origin top-left) as a drawable pixel (origin bottom-left).
    Vec2 FromPoint(float x, float y) const;
    // A drawable pixel as a reference-screen pixel.
    Vec2 ToReference(Vec2 drawablePixel) const;
    void KeyEvent(int sym, bool down);

    PressFilter filter_;
    // Until told otherwise, the window is the reference screen.
    int pointsWide_ = 540, pointsHigh_ = 960, pixelsWide_ = 540, pixelsHigh_ = 960;
    Source source_ = Source::None;
    int64_t id_ = 0;
    bool taken_ = false;  // the current press belongs to the HUD
    Vec2 offset_{0, 0};   // reference pixels added to the steering finger (after a takeover)
    PointerState state_;
    // Fingers down besides the steering one, in the order they came down, and where they are.
    struct Finger {
        int64_t id;
        Vec2 at;
    };
    std::vector<Finger> waiting_;
    bool left_ = false, right_ = false, hold_ = false;  // the steering keys down
    int keyDirection_ = 0;
    double travel_ = 0;
};

}  // namespace gobble::desktop
