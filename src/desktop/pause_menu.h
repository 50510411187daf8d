#pragma once
// The pause menu the player draws over a stopped game: Resume, Restart level, Quit. Esc or P
// opens and closes it, losing the window's focus opens it; the game's pause bookkeeping
// (OnApplicationPause) runs once when a pause begins and once when it ends, however many
// reasons to pause came in between.
#include <string>
#include <vector>

#include "desktop/hud.h"
#include "desktop/volume_controls.h"

union SDL_Event;
#include "platform/scene/scene.h"

namespace gobble::desktop {

class PauseMenu {
  public:
    enum class Choice { None, Resume, Restart, Quit };
    enum class Key { Up, Down, Choose };

    // `canQuit`: whether the menu offers Quit (a browser page cannot close itself; leaving the
    // page is its quit).
    explicit PauseMenu(Engine& engine, bool canQuit = true) : engine_(engine), canQuit_(canQuit) {}

    bool paused() const { return paused_; }
    // Shows a row for the music's and one for the effects' volume under the buttons, each with
    // a - and a + button, and the volume keys in the hint (none: no rows).
    void SetVolumes(VolumeControls* volumes) { volumes_ = volumes; }
    // Stops the game and shows the menu; a second call while paused does nothing.
    void Pause();
    // Hides the menu and lets the game go on; nothing if it is not paused.
    void Resume();
    // Resumes, then asks the level to replay itself (the level's own ReplayLevel, as its TRY
    // AGAIN button does); the new scene comes at the end of the next frame.
    void RestartLevel();

    // The button under `canvas` (a point on the HUD's reference canvas), or None.
    Choice ChoiceAt(Vec2 canvas) const;
    // Up and Down move the highlight; Choose gives the highlighted choice.
    Choice OnKey(Key key);
    // What an SDL event means to the shown menu: a click or a touch on a button, or Up, Down,
    // Enter and Space. `window` is the window's size in points, `drawable` in pixels.
    Choice OnEvent(const SDL_Event& e, Vec2 window, Vec2 drawable);
    Choice highlighted() const { return Choice(highlight_ + 1); }

    // The dimmed game, the panel, its buttons and a line of `hint` under them.
    // `volumeKeys`: the keys that change the volumes are named under the volume rows.
    void Draw(Hud& hud, int width, int height, const std::string& hint,
              bool volumeKeys = true) const;
    // Where button `i` (0 Resume, 1 Restart level, 2 Quit) sits on the canvas.
    static CanvasRect ButtonRect(int i);
    int buttonCount() const { return canQuit_ ? 3 : 2; }
    // The volume row of `channel` (under the buttons), and its - (step -1) or + (step 1) button.
    CanvasRect VolumeRow(VolumeChannel channel) const;
    CanvasRect VolumeButton(VolumeChannel channel, int step) const;
    // A press at `canvas` on a volume button changes that volume by a step; true if it did.
    bool PressVolume(Vec2 canvas);

  private:
    Engine& engine_;
    bool canQuit_ = true;
    VolumeControls* volumes_ = nullptr;
    bool paused_ = false;
    int highlight_ = 0;
};

// The shown NEXT LEVEL or TRY AGAIN button, the one the Enter key presses, or nullptr.
UiButton* EnterButton(const Engine& engine);

}  // namespace gobble::desktop
