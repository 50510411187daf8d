#pragma once
// The desktop player's sound: the effects and music made at start-up, the mixer, the observer
// that turns game events into effects, and the SDL audio device they play on. Without an audio
// device (CI, a virtual display, a machine without sound) the game is silent and says so only
// with --verbose; the effects are still chosen and logged.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/volume_controls.h"
#include "platform/scene/scene.h"

namespace gobble::desktop {

class SoundBank;
class SoundMixer;
class SoundDirector;

class Settings;

struct SoundOptions {
    Settings* settings = nullptr;  // the mute choice and the volumes; none: not kept
    bool mute = false;             // silent for this launch (the stored choice is kept)
    bool verbose = false;          // print the device note and each effect as it starts
};

class SoundSystem : public VolumeControls {
  public:
    SoundSystem(Engine& engine, const SoundOptions& options);
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // After every Engine::Step: this frame's effects start and the device is topped up.
    void EndFrame();
    // A paused game holds its sound where it is.
    void SetPaused(bool paused);
    // The M key: mutes or unmutes and keeps the choice in the player's settings file.
    void ToggleMute();
    bool muted() const { return muted_; }
    // The music's or the effects' volume in percent; a change is heard at once and kept.
    int volume(VolumeChannel channel) const override;
    void SetVolume(VolumeChannel channel, int percent) override;
    // The volume keys, in play and in the pause menu: [ and ] the music, - and = (or + on the
    // keypad) the effects, a step of 10% each. True when `key` was one of them.
    bool OnVolumeKey(int key);
    bool hasDevice() const { return device_ != 0; }
    const SoundDirector& director() const { return *director_; }

  private:
    void Feed();
    // Opens the default output; "" or what went wrong.
    std::string OpenDevice();

    SoundOptions options_;
    uint32_t device_ = 0;
    bool ownsAudio_ = false;
    int sampleRate_ = 48000;
    bool muted_ = false;
    int musicVolume_ = 100, effectsVolume_ = 100;
    std::unique_ptr<SoundBank> bank_;
    std::unique_ptr<SoundMixer> mixer_;
    std::unique_ptr<SoundDirector> director_;
    std::unique_ptr<float[]> buffer_;
};

}  // namespace gobble::desktop
