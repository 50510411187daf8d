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
    if (source_ != Source::None) {
        // Only the first pointer steers; another finger waits to take over.
        if (source == Source::Finger && !(source_ == Source::Finger && id_ == id))
            others_.push_back({id, position});
        return;
    }
    source_ = source;
    id_ = id;
    offset_ = Vec2(0, 0);
    taken_ = filter_ && filter_(position);
    if (taken_) return;
    state_.held = true;
    state_.position = position;
}

void SdlPointerInput::Move(Source source, int64_t id, Vec2 position) {
    if (source_ != source || id_ != id) {
        for (Finger& f : others_)
            if (source == Source::Finger && f.id == id) f.position = position;
        return;
    }
    if (taken_) return;
    state_.position = position + offset_;
}

void SdlPointerInput::Release(Source source, int64_t id, Vec2 position) {
    if (source_ != source || id_ != id) {
        if (source == Source::Finger)
            std::erase_if(others_, [id](const Finger& f) { return f.id == id; });
        return;
    }
    if (source == Source::Finger && !others_.empty()) {
        // The finger that came next takes over. A steering press goes on unbroken from where it
        // is; after a press the HUD took, the new finger's press is the game's from its start.
        const Finger next = others_.front();
        others_.erase(others_.begin());
        id_ = next.id;
        if (taken_) {
            taken_ = false;
            offset_ = Vec2(0, 0);
            state_.held = true;
            state_.position = next.position;
        } else {
            state_.position = position + offset_;
            offset_ = state_.position - next.position;
        }
        return;
    }
    source_ = Source::None;
    if (taken_) {
        taken_ = false;
        return;
    }
    state_.held = false;
    state_.position = position + offset_;
    state_.releasedThisFrame = true;
}

void SdlPointerInput::CancelPress() {
    others_.clear();  // the window lost focus: no finger is down any more
    if (source_ != Source::None) Release(source_, id_, state_.position - offset_);
}

PointerState SdlPointerInput::Sample() {
    PointerState s = state_;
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
