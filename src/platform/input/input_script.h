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
//
// Besides the pointer, a script keeps what the player did on the screens around the run, each
// done before the step of its frame (the window does them between two frames):
//
//   312 press Next     presses the shown HUD button on the object named "Next" (the name is the
//                      rest of the line), as a tap on it or the Enter key does
//   480 pause          the game pauses and goes on: its pause hooks run. A headless run does
//   480 resume         not stop its frames for it; in a recording both share a frame
//   480 restart        the level begins again, as the pause menu's Restart level does
//
// `pause` while paused and `resume` while not paused are errors.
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
// A script is at most this large: an hour of recorded play at a move a frame is about 5 MiB.
inline constexpr size_t kMaxInputScriptBytes = size_t(32) << 20;

struct InputEvent {
    enum class Kind { Down, Move, Up, Press, Pause, Resume, Restart };
    uint64_t frame = 1;
    Kind kind = Kind::Move;
    Vec2 position{0, 0};  // Down and Move
    std::string button;   // Press: the name of the button's object
    // Down, Move and Up steer the pointer; the others are done to the game (commands).
    bool pointer() const { return kind == Kind::Down || kind == Kind::Move || kind == Kind::Up; }
};

// Whether `name` can stand in a `press` line (it reads back as the same name).
bool WritableButtonName(std::string_view name);

// A bad script. what() reads "<name>:<line>: <reason>", for instance
// "input.txt:7: expected '<frame> down <x> <y>'".
class InputScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses a script; `name` is the file name used in error messages.
std::vector<InputEvent> ParseInputScript(std::string_view text, const std::string& name);
// Reads and parses a file; an unreadable file, or one larger than kMaxInputScriptBytes, is an
// InputScriptError too.
std::vector<InputEvent> LoadInputScript(const std::filesystem::path& file);

// Plays a parsed script back, one Sample() per frame (the engine samples once per Step). The
// commands are for the run to do: it takes those of each frame before the frame's step.
class InputScriptPointer : public PointerInput {
  public:
    explicit InputScriptPointer(std::vector<InputEvent> events);
    PointerState Sample() override;
    // The next command not yet taken whose frame is at most `frame`, in script order, or
    // nullptr.
    const InputEvent* NextCommand(uint64_t frame);

    // Frames sampled so far.
    uint64_t frame() const { return frame_; }
    // True once every event has been played and every command taken.
    bool finished() const;

  private:
    std::vector<InputEvent> events_;
    size_t next_ = 0;         // the next pointer event
    size_t nextCommand_ = 0;  // the next command
    uint64_t frame_ = 0;
    PointerState state_;
};

}  // namespace gobble
