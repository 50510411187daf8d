#pragma once
// `gobble play --record`: stands between the pointer that steers (the mouse, a finger or the
// autoplay) and the engine, and keeps the run's pointer input as input script lines
// (platform/input/input_script.h), frame by frame from 1, with the player's HUD button presses
// and pause menu choices as the script's commands.
//
// Positions are pixels of the reference screen, 540 x 960, whatever the window's size, and
// the engine is handed exactly what the script will give back when replayed: the positions
// scaled to the reference screen (shortest decimal that reads back as the same float), held
// from a press to its release, kept where the last press or move left them. So a recorded run
// steers the same in the window and in `simulate --input` (in a window of another size, drags
// then steer as they would on the reference screen).
#include <cstdint>
#include <string>

#include "platform/services.h"

namespace gobble::desktop {

inline constexpr float kReferenceWidth = 540;
inline constexpr float kReferenceHeight = 960;

class PointerRecorder : public PointerInput {
  public:
    // The pointer being recorded and the size, in its own pixels, of the screen it moves on.
    void SetSource(PointerInput* source, Vec2 screen);
    void SetScreen(Vec2 screen);
    PointerState Sample() override;

    // The script lines so far, each ending in a newline.
    const std::string& script() const { return script_; }
    // Frames sampled so far (the last frame number in the script is at most this).
    uint64_t frames() const { return frame_; }
    // What the player did around the run, as command lines at the coming frame (the window
    // does them between frames): a HUD button pressed (by its object's name), the game paused
    // and resumed, the level begun again from the pause menu.
    void Press(const std::string& button);
    void Pause();
    void Resume();
    void Restart();
    // A comment line at the coming frame: something the script cannot replay (a button whose
    // name cannot stand in a script line).
    void Note(const std::string& text);
    int notes() const { return notes_; }
    uint64_t firstNoteFrame() const { return firstNoteFrame_; }  // 0 when there is none

  private:
    void Line(const char* verb, const Vec2* at);
    void Command(const std::string& text);

    PointerInput* source_ = nullptr;
    Vec2 scale_{1, 1};
    uint64_t frame_ = 0;
    bool held_ = false;
    Vec2 at_{0, 0};  // where the script leaves the pointer
    std::string script_;
    int notes_ = 0;
    uint64_t firstNoteFrame_ = 0;
};

}  // namespace gobble::desktop
