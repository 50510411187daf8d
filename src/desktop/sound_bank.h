#pragma once
// The game's sounds, made at start-up from a few numbers each: no sound file is shipped or
// downloaded. Each effect is one tone (a wave shape whose pitch glides from one frequency to
// another), optionally a second tone a few milliseconds later, a touch of noise, and an
// attack/decay envelope. The music is a short loop of notes written out here.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace gobble::desktop {

enum class SoundEffect : uint8_t {
    Pickup,          // an item lands on the pile (pitch rises with the pile)
    KnockedOff,      // items are thrown off the pile
    Stolen,          // the stealer's hands take items
    StealerWarning,  // the stealer's sign shows
    SauceRight,      // the bottle collected is the one asked for
    SauceWrong,      // it is not
    MouthOpen,       // an eater opens its mouth
    Chew,            // an eater chews its share
    Multiplier,      // a multiplier image lights up (pitch rises with the multiplier)
    LevelComplete,
    LevelFailed,
};
inline constexpr int kSoundEffectCount = 11;

// The name used in logs ("pickup", "knocked-off", ...).
std::string_view EffectName(SoundEffect e);

enum class Wave : uint8_t { Sine, Triangle, Square, Saw, Noise };

// One tone of an effect.
struct ToneParams {
    Wave wave = Wave::Sine;
    float startHz = 440;
    float endHz = 440;      // the pitch glides exponentially from start to end
    float delay = 0;        // seconds after the effect starts
    float duration = 0.1f;  // seconds, attack and decay included
    float attack = 0.005f;  // seconds to full volume
    float gain = 0.5f;
    int repeats = 1;  // played this many times back to back (a chew, a warble)
};

struct EffectParams {
    std::array<ToneParams, 3> tones{};
    int toneCount = 1;
    float noise = 0;  // white noise mixed into every tone, 0 to 1
};

// The parameters of each effect, in SoundEffect order.
const EffectParams& ParamsOf(SoundEffect e);

// Renders one effect as mono samples in [-1, 1] at `sampleRate`.
std::vector<float> Synthesize(const EffectParams& p, int sampleRate);

// Every effect and the music loop, rendered once.
class SoundBank {
  public:
    explicit SoundBank(int sampleRate);
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& Effect(SoundEffect e) const { return effects_[size_t(e)]; }
    const std::vector<float>& Music() const { return music_; }

  private:
    int sampleRate_;
    std::array<std::vector<float>, kSoundEffectCount> effects_;
    std::vector<float> music_;
};

}  // namespace gobble::desktop
