/*
 * Mixes the bank's looping music and the effect voices into mono float samples. Play and SetMusic
 * only set state; Render moves the voices, the music and its fade on from where the last block
 * ended. A voice is free while its samples pointer is null, which Render sets once the effect has
 * run out.
 */
#include "desktop/sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace gobble::desktop {

SoundMixer::SoundMixer(const SoundBank& bank) : bank_(bank) {}

// With no voice free, the one with the lowest start number, the oldest, is cut off and replaced.
void SoundMixer::Play(SoundEffect effect, float pitch, float gain) {
    Voice* slot = &voices_[0];
    for (Voice& v : voices_) {
        if (!v.samples) {
            slot = &v;
            break;
        }
        if (v.started < slot->started) slot = &v;
    }
    *slot = Voice{&bank_.Effect(effect), 0.0, std::clamp(pitch, 0.25f, 4.0f), gain, ++starts_};
}

void SoundMixer::SetMusic(bool on) {
    // Switched back on during its fade-out, the music carries on from where it is; from silence it
    // starts over.
    if (on && !musicOn_ && musicLevel_ <= 0) musicPosition_ = 0;
    musicOn_ = on;
}

int SoundMixer::playing() const {
    return int(std::count_if(voices_.begin(), voices_.end(),
                             [](const Voice& v) { return v.samples != nullptr; }));
}

void SoundMixer::Render(float* out, size_t n) {
    const std::vector<float>& music = bank_.Music();
    // The music's level moves a step per sample: full to silent in about a quarter second.
    const float fade = 4.0f / float(std::max(bank_.sampleRate(), 1));
    for (size_t i = 0; i < n; ++i) {
        float s = 0;
        if (musicOn_ || musicLevel_ > 0) {
            musicLevel_ = std::clamp(musicLevel_ + (musicOn_ ? fade : -fade), 0.0f, 1.0f);
            if (!music.empty()) {
                s += kMusicGain * musicVolume_ * musicLevel_ * music[musicPosition_];
                musicPosition_ = (musicPosition_ + 1) % music.size();
            }
        }
        for (Voice& v : voices_) {
            if (!v.samples) continue;
            const std::vector<float>& data = *v.samples;
            const size_t k = size_t(v.position);
            if (k >= data.size()) {
                v.samples = nullptr;
                continue;
            }
            // Linear interpolation between neighbouring samples for pitches other than 1.
            const float frac = float(v.position - double(k));
            // At position 10.25 this gives three quarters of sample 10 and one quarter of sample
            // 11.
            const float next = k + 1 < data.size() ? data[k + 1] : 0.0f;
            s += effectsVolume_ * v.gain * (data[k] + (next - data[k]) * frac);
            v.position += v.step;
        }
        // A soft limit keeps a pile of overlapping effects from clipping harshly.
        s = std::tanh(kMasterGain * s);
        // Muted, voices and music still advance, so unmuting comes in mid-sound.
        out[i] = muted_ ? 0.0f : s;
    }
}

}  // namespace gobble::desktop
