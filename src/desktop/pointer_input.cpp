/*
 * Merges SDL's mouse, finger and key events into one pointer state for the game. HandleEvent turns
 * window positions into drawable pixels and passes them to Press, Move and Release, which track a
 * single press owned by source_ and id_; further fingers queue in waiting_. Advance drags a press
 * made by keys, and Sample hands the state over once a frame. SetWindowSize has to be current
 * before events are handled, as both conversions scale by it.
 */
#include "desktop/pointer_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace gobble::desktop {

void SdlPointerInput::SetWindowSize(int pointsWide, int pointsHigh, int pixelsWide,
                                    int pixelsHigh) {
    // FromPoint divides by these sizes, so zero or less becomes 1.
    pointsWide_ = pointsWide > 0 ? pointsWide : 1;
    pointsHigh_ = pointsHigh > 0 ? pointsHigh : 1;
    // An unknown drawable size is taken as one pixel a point.
    pixelsWide_ = pixelsWide > 0 ? pixelsWide : pointsWide_;
    pixelsHigh_ = pixelsHigh > 0 ? pixelsHigh : pointsHigh_;
}

// Scales each axis and flips y. With 270x480 points over 540x960 pixels, the point (10, 20)
// becomes (20, 920).
Vec2 SdlPointerInput::FromPoint(float x, float y) const {
    const float sx = float(pixelsWide_) / float(pointsWide_);
    const float sy = float(pixelsHigh_) / float(pointsHigh_);
    return Vec2(x * sx, (float(pointsHigh_) - y) * sy);
}

Vec2 SdlPointerInput::ToReference(Vec2 p) const {
    // On the reference screen itself the pixels go through untouched.
    if (pixelsWide_ == int(kReferenceScreenWidth)) return p;
    // One factor serves both axes, so a drag keeps its angle: on a drawable 1080 pixels wide,
    // (200, 600) becomes (100, 300).
    return p * (kReferenceScreenWidth / float(pixelsWide_));
}

void SdlPointerInput::Press(Source source, int64_t id, Vec2 position) {
    if (source_ != Source::None) {
        // Another finger while one steers waits its turn.
        if (source == Source::Finger && source_ == Source::Finger && id != id_)
            waiting_.push_back({id, position});
        return;
    }
    source_ = source;
    id_ = id;
    offset_ = Vec2(0, 0);
    // The filter measures in drawable pixels, so it is asked before any conversion, and key
    // presses skip it. A taken press still owns source_ and id_, so its moves and release are
    // matched and swallowed while state_ stays untouched.
    taken_ = source != Source::Keys && filter_ && filter_(position);
    if (taken_) return;
    state_.held = true;
    state_.position = source == Source::Keys ? position : ToReference(position);
}

void SdlPointerInput::Move(Source source, int64_t id, Vec2 position) {
    if (source == Source::Finger && (source_ != Source::Finger || id_ != id)) {
        // A waiting finger's place is kept up to date because Release measures from it when that
        // finger takes over.
        for (Finger& f : waiting_)
            if (f.id == id) f.at = position;
        return;
    }
    if (source_ != source || id_ != id || taken_) return;
    const Vec2 at = ToReference(position) + offset_;
    // Distances add up whichever way the pointer goes: 10 right and then 10 left make 20.
    travel_ += std::abs(double(at.x) - double(state_.position.x));
    state_.position = at;
}

void SdlPointerInput::Release(Source source, int64_t id, Vec2 position) {
    if (source == Source::Finger && (source_ != Source::Finger || id_ != id)) {
        std::erase_if(waiting_, [id](const Finger& f) { return f.id == id; });
        return;
    }
    if (source_ != source || id_ != id) return;
    if (source == Source::Finger && !taken_ && !waiting_.empty()) {
        // The next finger still down steers on: the same press, from where this one lifted.
        const Finger next = waiting_.front();
        waiting_.erase(waiting_.begin());
        id_ = next.id;
        // Uses the old offset, so it must come before the new one is set. If the first finger
        // lifts at x 300 with the next at 100, the offset becomes 200, and moving that finger to
        // 110 puts the pointer at 310.
        state_.position = ToReference(position) + offset_;
        offset_ = state_.position - ToReference(next.at);
        return;
    }
    // Ownership is given up before the calls to Press and SetKeys below, which would otherwise
    // find the pointer still in use.
    source_ = Source::None;
    const bool wasTaken = taken_;
    taken_ = false;
    if (!wasTaken) {
        state_.held = false;
        // A key press keeps the position Advance left, which is already in reference pixels.
        if (source != Source::Keys) state_.position = ToReference(position) + offset_;
        state_.releasedThisFrame = true;
    }
    if (source == Source::Finger && !waiting_.empty()) {
        // After a press the HUD took, the next finger still down steers, from where it is.
        const Finger next = waiting_.front();
        waiting_.erase(waiting_.begin());
        // Press asks the filter again, at the finger's latest place.
        Press(Source::Finger, next.id, next.at);
    } else if (source != Source::Keys && (keyDirection_ != 0 || hold_)) {
        // Keys still held while the mouse or a finger had the pointer begin a press of their own
        // now.
        SetKeys(keyDirection_, hold_);
    }
}

void SdlPointerInput::SetKeys(int direction, bool hold) {
    // Stored even while another source owns the pointer, so that Release can pick the keys up
    // afterwards. Changing direction during a key press keeps the same press going.
    keyDirection_ = direction;
    hold_ = hold;
    const bool down = direction != 0 || hold;
    if (down && source_ == Source::None) {
        // A key press starts where a thumb would: the lower middle of the screen.
        Press(Source::Keys, 0, Vec2(kReferenceScreenWidth * 0.5f, kReferenceScreenHeight * 0.3f));
    } else if (!down && source_ == Source::Keys) {
        Release(Source::Keys, 0, state_.position);
    }
}

void SdlPointerInput::Advance(double seconds) {
    if (source_ != Source::Keys || keyDirection_ == 0 || seconds <= 0) return;
    // At 180 reference pixels a second, a frame of 1/60 second moves the pointer 3 pixels, to the
    // left when the direction is -1.
    state_.position.x += float(keyDirection_) * kKeyDragSpeed * float(seconds);
}

void SdlPointerInput::CancelPress() {
    // Waiting fingers and held keys are forgotten first; otherwise Release would pass the press on
    // to one of them instead of ending it.
    waiting_.clear();
    left_ = right_ = hold_ = false;
    keyDirection_ = 0;
    if (source_ == Source::None) return;
    // A cancelled press ends where it was.
    const Vec2 at = state_.position;
    // For a mouse or finger, Release overwrites the position with the point given here, hence the
    // saved copy put back after it.
    Release(source_, id_, Vec2(0, 0));
    state_.position = at;
}

PointerState SdlPointerInput::Sample() {
    // Copied before the flag is cleared, so a second call in the same frame would not see the
    // release.
    PointerState s = state_;
    state_.releasedThisFrame = false;  // a release is reported in one frame only
    return s;
}

void SdlPointerInput::KeyEvent(int sym, bool down) {
    switch (sym) {
        case SDLK_LEFT:
        case SDLK_a:
            left_ = down;
            break;
        case SDLK_RIGHT:
        case SDLK_d:
            right_ = down;
            break;
        // HandleEvent sends 0 for Up, W and Space, which lands here.
        default:
            hold_ = down;
            break;
    }
    // Right alone gives 1, left alone -1, and both together 0.
    SetKeys(int(right_) - int(left_), hold_);
}

bool SdlPointerInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event under this id. It is dropped, since the
            // finger event already covers it, but still counts as handled.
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
            // The reverse case: a finger event that SDL made from the mouse.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            // Finger positions are fractions of the window, so they become points first: 0.5
            // across 270 points is 135.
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
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode k = e.key.keysym.sym;
            const bool steering = k == SDLK_LEFT || k == SDLK_RIGHT || k == SDLK_a || k == SDLK_d ||
                                  k == SDLK_UP || k == SDLK_w || k == SDLK_SPACE;
            if (!steering) return false;
            // Auto-repeat is claimed as handled but changes nothing, as the key is already down.
            if (e.type == SDL_KEYDOWN && e.key.repeat) return true;
            KeyEvent(k == SDLK_UP || k == SDLK_w || k == SDLK_SPACE ? 0 : int(k),
                     e.type == SDL_KEYDOWN);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace gobble::desktop
