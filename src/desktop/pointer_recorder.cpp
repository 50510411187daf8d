#include "desktop/pointer_recorder.h"

#include <charconv>

#include "platform/input/input_script.h"
#include "platform/number_text.h"

namespace gobble::desktop {

void PointerRecorder::Note(const std::string& text) {
    if (notes_++ == 0) firstNoteFrame_ = frame_ + 1;
    script_ += "# " + std::to_string(frame_ + 1) + ": " + text + "\n";
}

// Commands arrive between samples, so they are stamped with the frame about to start.
void PointerRecorder::Command(const std::string& text) {
    script_ += std::to_string(frame_ + 1) + " " + text + "\n";
}

void PointerRecorder::Press(const std::string& button) {
    if (WritableButtonName(button))
        Command("press " + button);
    else
        Note("pressed " + button);
}

void PointerRecorder::Pause() {
    Command("pause");
}

void PointerRecorder::Resume() {
    Command("resume");
}

void PointerRecorder::Restart() {
    Command("restart");
}

void PointerRecorder::Line(const char* verb, const Vec2* at) {
    char buf[96];
    char* p = std::to_chars(buf, buf + sizeof buf, frame_).ptr;
    *p++ = ' ';
    for (const char* v = verb; *v;) *p++ = *v++;
    if (at) {
        *p++ = ' ';
        p = WriteShortestFloat(p, at->x);
        *p++ = ' ';
        p = WriteShortestFloat(p, at->y);
    }
    *p++ = '\n';
    script_.append(buf, p);
}

PointerState PointerRecorder::Sample() {
    ++frame_;
    PointerState in = source_ ? source_->Sample() : PointerState{};
    const Vec2 at = in.position;
    bool up = false;
    if (held_ && (in.releasedThisFrame || !in.held)) {
        Line("up", nullptr);
        held_ = false;
        up = true;
    }
    if (!held_ && in.held) {
        Line("down", &at);  // a new press, perhaps right after a release in the same frame
        at_ = at;
        held_ = true;
    } else if (!held_ && !up && in.releasedThisFrame) {
        // A press that began and ended between two frames: the game saw only the release, and
        // a down and an up in one frame replay as just that.
        Line("down", &at);
        Line("up", nullptr);
        at_ = at;
        up = true;
    } else if (held_ && at != at_) {
        Line("move", &at);
        at_ = at;
    }
    PointerState out;
    out.held = held_;
    out.releasedThisFrame = up;
    out.position = at_;
    return out;
}

}  // namespace gobble::desktop
