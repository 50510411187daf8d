#pragma once
// Decides which sound each game event makes. It is an observer outside the rules: it listens
// to the game's channels (attached to the channel assets by name when the player starts) and
// looks at the runner's pile after each frame, the way the player on the screen sees it. No
// game component knows it exists, so a run plays the same with sound, muted or headless.
//
//   channel or observation                     effect
//   ItemCollected                              pickup, pitch rising with the pile's height
//   items leave the pile for the stealer's     stolen
//     hands (looked at after each frame)
//   items leave the pile any other way         knocked off
//     before the finish line
//   StealerWarning                             stealer warning
//   CorrectSauceCollected "yes" / "no"         sauce right / sauce wrong
//   OpenEaterMouth                             mouth open
//   EaterMultiplier                            chew
//   the HUD's multiplier picture k lights      multiplier, pitch rising with k
//     (looked at after each frame)
//   LevelComplete / LevelFailed                level complete / level failed, once a scene;
//                                              the music stops
//   GameStarted                                music starts
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "channels/listeners.h"
#include "desktop/sound_bank.h"
#include "hud/score_multiplier_image.h"
#include "platform/scene/scene.h"

namespace gobble {
class PlayerController;
}  // namespace gobble

namespace gobble::desktop {

class SoundMixer;

// One effect started: the frame (Engine::frameCount) whose events made it.
struct SoundCue {
    uint64_t frame = 0;
    SoundEffect effect = SoundEffect::Pickup;
    float pitch = 1;
    int value = 0;  // the pile's height for a pickup, the multiplier for eater effects
};

class SoundDirector {
  public:
    // Subscribes to the channels found among `engine`'s assets; `mixer` may be null (the cues
    // are then only logged).
    SoundDirector(Engine& engine, SoundMixer* mixer);
    ~SoundDirector();
    SoundDirector(const SoundDirector&) = delete;
    SoundDirector& operator=(const SoundDirector&) = delete;

    // Call after every Engine::Step: looks at the pile and starts this frame's effects.
    void EndFrame();

    // Every cue so far, in the order started.
    const std::vector<SoundCue>& log() const { return log_; }
    // Called with each cue as it starts (the --verbose effect log).
    std::function<void(const SoundCue&)> onCue;

    // The pitch of a pickup onto a pile of `height` items: a quarter tone per item, up to one
    // octave above the first.
    static float PickupPitch(int height);
    // The pitch of multiplier k: a whole tone per step above 1.
    static float MultiplierPitch(int k);

  private:
    enum class Music { Keep, Start, Stop };
    template <class E, class T>
    void Listen(const char* name, void (*fn)(void*, const T&));
    void Cue(SoundEffect e, float pitch = 1, int value = 0);
    void LevelEnded(bool complete);
    void FindRunner();
    void WatchPile();
    void WatchPictures();

    Engine& engine_;
    SoundMixer* mixer_;
    std::vector<std::function<void()>> removers_;  // one per channel subscribed to
    Music music_ = Music::Keep;                    // what this frame's events ask of the music
    std::vector<SoundCue> pending_;
    std::vector<SoundCue> log_;
    int pickupsThisFrame_ = 0;

    // The runner of the current scene and what was on its head after the last frame.
    int sceneLoads_ = -1;
    Ref<PlayerController> runner_;
    std::vector<Ref<SceneObject>> pile_;
    std::vector<Ref<SceneObject>> scratch_;
    bool finishReached_ = false;  // from the finish line on, items go to the mouths
    // The HUD's multiplier pictures and which of them were lit after the last frame: the bell
    // rings when the player sees a picture light, whichever channel the scene lights it on.
    Ref<ScoreMultiplierImage> display_;
    std::array<bool, ScoreMultiplierImage::kMultipliers> lit_{};
    bool levelEnded_ = false;  // complete or failed has sounded in this scene
};

}  // namespace gobble::desktop
