/*
 * Reduces mouse and finger events to one pointer that the engine reads once a frame through
 * Sample. HandleEvent converts positions and passes them to Press, Move and Release, where source_
 * and id_ name the pointer that owns the current press. SetWindowSize has to be kept up to date,
 * as the conversion depends on it.
 */
#include "desktop/pointer_input.h"

#include <SDL.h>

namespace gobble::desktop {

void SdlPointerInput::SetWindowSize(int pointsWide, int pointsHigh, int pixelsWide,
                                    int pixelsHigh) {
    pointsWide_ = pointsWide > 0 ? pointsWide : 1;
    pointsHigh_ = pointsHigh > 0 ? pointsHigh : 1;
    // An unknown drawable size is taken as one pixel a point.
    pixelsWide_ = pixelsWide > 0 ? pixelsWide : pointsWide_;
    pixelsHigh_ = pixelsHigh > 0 ? pixelsHigh : pointsHigh_;
}

Vec2 SdlPointerInput::FromPoint(float x, float y) const {
    const float sx = float(pixelsWide_) / float(pointsWide_);
    const float sy = float(pixelsHigh_) / float(pointsHigh_);
    return Vec2(x * sx, (float(pointsHigh_) - y) * sy);
}

void SdlPointerInput::Press(Source source, int64_t id, Vec2 position) {
    if (source_ != Source::None) return;  // only the first pointer steers
    source_ = source;
    id_ = id;
    // Ownership is claimed even when the filter takes the press, so no second pointer can start
    // steering until this one ends.
    taken_ = filter_ && filter_(position);
    if (taken_) return;
    state_.held = true;
    state_.position = position;
}

// A hovering mouse is ignored as well, since without a press source_ is None and matches no
// caller.
void SdlPointerInput::Move(Source source, int64_t id, Vec2 position) {
    if (source_ != source || id_ != id || taken_) return;
    state_.position = position;
}

void SdlPointerInput::Release(Source source, int64_t id, Vec2 position) {
    if (source_ != source || id_ != id) return;
    source_ = Source::None;
    // The game never saw this press begin, so it ends without a reported release.
    if (taken_) {
        taken_ = false;
        return;
    }
    state_.held = false;
    state_.position = position;
    state_.releasedThisFrame = true;
}

// Passing the stored owner makes Release accept the call. The real button-up, if it still comes,
// then finds no owner and is ignored.
void SdlPointerInput::CancelPress() {
    if (source_ != Source::None) Release(source_, id_, state_.position);
}

PointerState SdlPointerInput::Sample() {
    PointerState s = state_;
    // Held and position carry over, so a press and release between two samples still shows up as a
    // release.
    state_.releasedThisFrame = false;  // a release is reported in one frame only
    return s;
}

bool SdlPointerInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return true;
            Press(Source::Mouse, 0, FromPoint(float(e.button.x), float(e.button.y)));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return true;
            Release(Source::Mouse, 0, FromPoint(float(e.button.x), float(e.button.y)));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            Move(Source::Mouse, 0, FromPoint(float(e.motion.x), float(e.motion.y)));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL can mirror touches as mouse events and mouse events as touches; dropping both
            // copies keeps one gesture from being handled twice.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            Vec2 p = FromPoint(e.tfinger.x * float(pointsWide_), e.tfinger.y * float(pointsHigh_));
            int64_t id = int64_t(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN)
                Press(Source::Finger, id, p);
            else if (e.type == SDL_FINGERMOTION)
                Move(Source::Finger, id, p);
            else
                Release(Source::Finger, id, p);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace gobble::desktop
