#pragma once
// `gobble play --record`: stands between the pointer that steers (the mouse, a finger or the
// autoplay) and the engine, and keeps the run's pointer input as input script lines
// (platform/input/input_script.h), frame by frame from 1, with the player's HUD button presses
// and pause menu choices as the script's commands.
//
// Positions are pixels of the 540-wide reference screen, as every pointer gives them, and the
// engine is handed exactly what the script will give back when replayed: each position written
// as the shortest decimal that reads back as the same float, held from a press to its release,
// kept where the last press or move left them. The recorder samples once per game step, so a
// recorded run steers the same in the window, whatever its size or refresh rate, and in
// `simulate --input`.
#include <cstdint>
#include <string>

#include "platform/services.h"

namespace gobble::desktop {

class PointerRecorder : public PointerInput {
  public:
    // The pointer being recorded.
    void SetSource(PointerInput* source) { source_ = source; }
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
    uint64_t frame_ = 0;
    bool held_ = false;
    Vec2 at_{0, 0};  // where the script leaves the pointer
    std::string script_;
    int notes_ = 0;
    uint64_t firstNoteFrame_ = 0;
};

}  // namespace gobble::desktop
