#pragma once
// Mixes the effects that are playing and the music loop into mono samples. It knows nothing of
// devices or of the game: the player hands it effects to start, and whoever owns the output
// (the SDL device, or a test's buffer) pulls samples. An effect handed over starts on the very
// next sample rendered. Rendering allocates nothing.
#include <array>
#include <cstddef>
#include <vector>

#include "desktop/sound_bank.h"

namespace gobble::desktop {

class SoundMixer {
  public:
    explicit SoundMixer(const SoundBank& bank);

    // Starts `effect` at `pitch` times its own speed (so pitch 2 is an octave up and half as
    // long). With every voice busy the oldest one gives way.
    void Play(SoundEffect effect, float pitch = 1, float gain = 1);
    // The music loop: on starts it from the top (if it is not already playing); off fades it
    // out over a fraction of a second.
    void SetMusic(bool on);
    bool musicOn() const { return musicOn_; }
    // Muted output is silence; effects and music go on in time underneath, so unmuting joins
    // them where they are.
    void SetMuted(bool muted) { muted_ = muted; }
    // The music's and the effects' loudness, each 0 (silent) to 1 (as made).
    void SetVolumes(float music, float effects) {
        musicVolume_ = music;
        effectsVolume_ = effects;
    }
    bool muted() const { return muted_; }

    // Writes the next `n` samples in [-1, 1].
    void Render(float* out, size_t n);
    // Effects still sounding.
    int playing() const;

  private:
    struct Voice {
        const std::vector<float>* samples = nullptr;
        double position = 0;  // in samples of the effect
        float step = 1;
        float gain = 1;
        unsigned long long started = 0;  // order of starting, for giving way
    };
    static constexpr float kMusicGain = 0.55f;
    static constexpr float kMasterGain = 0.8f;

    const SoundBank& bank_;
    std::array<Voice, 12> voices_{};
    unsigned long long starts_ = 0;
    size_t musicPosition_ = 0;
    bool musicOn_ = false;
    float musicLevel_ = 0;  // follows musicOn_ quickly, so stopping never clicks
    bool muted_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
};

}  // namespace gobble::desktop
