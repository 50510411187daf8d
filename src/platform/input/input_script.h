#pragma once
// Scripted pointer input for headless runs, read from a text file:
//
//   # a drag to the right
//   10 down 270 400
//   11 move 290 400
//   20 move 400 400
//   30 up
//
// One event per line: `<frame> down <x> <y>`, `<frame> move <x> <y>` or `<frame> up`. `#`
// starts a comment, blank lines are ignored. Frames count Engine::Step calls from 1 (the first
// step is frame 1, as Engine::frameCount() reads during it) and never decrease. x and y are
// pixels, origin bottom-left, at most kMaxPointerCoordinate from it either way (farther is off
// any screen, an error). The pointer stays as the last line left it: held from a `down` to
// the next `up`, at the position of the last `down` or `move`. `down` while held and `up` while
// not held are errors. Several lines may share a frame; the frame then sees the state after its
// last line, released if any of them was an `up`. So a `down` and an `up` in one frame show only
// the release (give the press a frame of its own), and an `up` then a `down` show a release
// while held.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/services.h"

namespace gobble {

// Larger than any screen, in pixels.
inline constexpr float kMaxPointerCoordinate = 100000;

struct InputEvent {
    enum class Kind { Down, Move, Up };
    uint64_t frame = 1;
    Kind kind = Kind::Move;
    Vec2 position{0, 0};  // unused for Up
};

// A bad script. what() reads "<name>:<line>: <reason>", for instance
// "input.txt:7: expected '<frame> down <x> <y>'".
class InputScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses a script; `name` is the file name used in error messages.
std::vector<InputEvent> ParseInputScript(std::string_view text, const std::string& name);
// Reads and parses a file; an unreadable file is an InputScriptError too.
std::vector<InputEvent> LoadInputScript(const std::filesystem::path& file);

// Plays a parsed script back, one Sample() per frame (the engine samples once per Step).
class InputScriptPointer : public PointerInput {
  public:
    explicit InputScriptPointer(std::vector<InputEvent> events);
    PointerState Sample() override;

    // Frames sampled so far.
    uint64_t frame() const { return frame_; }
    // True once every event has been played.
    bool finished() const { return next_ >= events_.size(); }

  private:
    std::vector<InputEvent> events_;
    size_t next_ = 0;
    uint64_t frame_ = 0;
    PointerState state_;
};

}  // namespace gobble
