#include "desktop/sound_bank.h"

#include <algorithm>
#include <cmath>

namespace gobble::desktop {
namespace {

constexpr float kTau = 6.28318530718f;

// A fixed-seed generator, so the noise (and so every sound) is the same on every start.
struct Lcg {
    uint32_t state = 0x9e3779b9u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 23) - 1.0f;
    }
};

float Shape(Wave w, float phase, Lcg& rng) {
    switch (w) {
        case Wave::Sine:
            return std::sin(kTau * phase);
        case Wave::Triangle:
            return 4.0f * std::abs(phase - 0.5f) - 1.0f;
        case Wave::Square:
            return phase < 0.5f ? 0.6f : -0.6f;  // softened: squares are loud
        case Wave::Saw:
            return 0.7f * (2.0f * phase - 1.0f);
        case Wave::Noise:
            return rng.Next();
    }
    return 0;
}

// Adds one tone into `out` starting at sample `at`.
void AddTone(const ToneParams& t, float noise, int rate, size_t at, std::vector<float>& out,
             Lcg& rng) {
    const size_t n = size_t(std::max(0.0f, t.duration) * float(rate));
    const size_t attack = std::max<size_t>(1, size_t(t.attack * float(rate)));
    const float ratio = t.endHz / std::max(t.startHz, 1.0f);
    float phase = 0;
    for (size_t i = 0; i < n && at + i < out.size(); ++i) {
        const float u = float(i) / float(std::max<size_t>(n, 1));
        const float hz = t.startHz * std::pow(ratio, u);
        phase += hz / float(rate);
        phase -= std::floor(phase);
        // A straight attack, then an exponential-looking fall that reaches zero at the end.
        float env = i < attack ? float(i + 1) / float(attack) : (1.0f - u) * (1.0f - u);
        float s = Shape(t.wave, phase, rng);
        if (noise > 0) s = s * (1 - noise) + rng.Next() * noise;
        out[at + i] += t.gain * env * s;
    }
}

std::vector<float> Render(const EffectParams& p, int rate, size_t length) {
    std::vector<float> out(length, 0.0f);
    Lcg rng;
    for (int k = 0; k < p.toneCount; ++k) {
        const ToneParams& t = p.tones[size_t(k)];
        for (int r = 0; r < std::max(1, t.repeats); ++r)
            AddTone(t, p.noise, rate, size_t((t.delay + float(r) * t.duration) * float(rate)), out,
                    rng);
    }
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

ToneParams Tone(Wave w, float from, float to, float delay, float duration, float gain,
                int repeats = 1, float attack = 0.005f) {
    return ToneParams{w, from, to, delay, duration, attack, gain, repeats};
}

EffectParams One(ToneParams a, float noise = 0) {
    EffectParams p;
    p.tones[0] = a;
    p.toneCount = 1;
    p.noise = noise;
    return p;
}
EffectParams Two(ToneParams a, ToneParams b, float noise = 0) {
    EffectParams p = One(a, noise);
    p.tones[1] = b;
    p.toneCount = 2;
    return p;
}
EffectParams Three(ToneParams a, ToneParams b, ToneParams c) {
    EffectParams p = Two(a, b);
    p.tones[2] = c;
    p.toneCount = 3;
    return p;
}

// Frequency of a note `semitones` above A4.
float Note(int semitones) {
    return 440.0f * std::pow(2.0f, float(semitones) / 12.0f);
}

// The loop: four bars of a bouncy pentatonic tune over a walking bass, 120 beats a minute.
std::vector<float> Music(int rate) {
    constexpr float kBeat = 0.5f;
    // Melody in eighth notes (semitones from A4; 99 is a rest), two per beat.
    const int melody[32] = {3, 7, 10, 7,  12, 10, 7,  99, 5, 8, 12, 8, 15, 12, 10, 99,
                            3, 7, 10, 12, 15, 12, 10, 7,  5, 3, 0,  3, 5,  99, 3,  99};
    // Bass, one note a beat (semitones from A2).
    const int bass[16] = {3, 10, 3, 10, 8, 15, 8, 15, 3, 10, 3, 10, 10, 5, 3, 99};
    const size_t length = size_t(16 * kBeat * float(rate));
    std::vector<float> out(length, 0.0f);
    Lcg rng;
    for (int i = 0; i < 32; ++i) {
        if (melody[i] == 99) continue;
        ToneParams t = Tone(Wave::Triangle, Note(melody[i]), Note(melody[i]), 0, kBeat * 0.45f,
                            0.10f, 1, 0.01f);
        AddTone(t, 0, rate, size_t(float(i) * kBeat * 0.5f * float(rate)), out, rng);
    }
    for (int i = 0; i < 16; ++i) {
        if (bass[i] == 99) continue;
        float hz = Note(bass[i] - 24);
        AddTone(Tone(Wave::Sine, hz, hz, 0, kBeat * 0.9f, 0.16f, 1, 0.01f), 0, rate,
                size_t(float(i) * kBeat * float(rate)), out, rng);
    }
    // A soft tick on every beat keeps the pace.
    for (int i = 0; i < 16; ++i)
        AddTone(Tone(Wave::Noise, 1, 1, 0, 0.03f, 0.03f), 0, rate,
                size_t(float(i) * kBeat * float(rate)), out, rng);
    return out;
}

}  // namespace

std::string_view EffectName(SoundEffect e) {
    static constexpr std::string_view kNames[kSoundEffectCount] = {
        "pickup",     "knocked-off", "stolen",     "stealer-warning", "sauce-right", "sauce-wrong",
        "mouth-open", "chew",        "multiplier", "level-complete",  "level-failed"};
    return kNames[size_t(e)];
}

const EffectParams& ParamsOf(SoundEffect e) {
    static const EffectParams kParams[kSoundEffectCount] = {
        // pickup: a short bright blip; the mixer raises its pitch with the pile
        Two(Tone(Wave::Sine, 660, 990, 0, 0.09f, 0.45f),
            Tone(Wave::Triangle, 1320, 1320, 0.03f, 0.06f, 0.15f)),
        // knocked off: a falling thud with some rattle
        Two(Tone(Wave::Triangle, 420, 90, 0, 0.30f, 0.55f),
            Tone(Wave::Noise, 1, 1, 0, 0.12f, 0.25f)),
        // stolen: a quick upward swipe and a snatch
        Two(Tone(Wave::Saw, 200, 900, 0, 0.18f, 0.35f),
            Tone(Wave::Noise, 1, 1, 0.16f, 0.08f, 0.3f)),
        // stealer's warning: two-tone alarm, three times
        Two(Tone(Wave::Square, 880, 880, 0, 0.12f, 0.22f, 3),
            Tone(Wave::Square, 660, 660, 0.06f, 0.12f, 0.18f, 3)),
        // sauce right: a rising major arpeggio
        Three(Tone(Wave::Triangle, Note(3), Note(3), 0, 0.12f, 0.4f),
              Tone(Wave::Triangle, Note(7), Note(7), 0.09f, 0.12f, 0.4f),
              Tone(Wave::Triangle, Note(10), Note(10), 0.18f, 0.22f, 0.45f)),
        // sauce wrong: a low buzz sliding down
        Two(Tone(Wave::Saw, 220, 150, 0, 0.35f, 0.4f), Tone(Wave::Saw, 233, 156, 0, 0.35f, 0.25f)),
        // mouth opens: a rising "aah" sweep
        One(Tone(Wave::Triangle, 180, 420, 0, 0.28f, 0.45f, 1, 0.04f)),
        // chewing: five soft crunches, about as long as the jaw's first strokes
        One(Tone(Wave::Noise, 1, 1, 0, 0.12f, 0.4f, 5, 0.002f)),
        // multiplier lights up: a bell; the mixer raises it with the multiplier
        Two(Tone(Wave::Sine, 880, 880, 0, 0.35f, 0.4f),
            Tone(Wave::Sine, 1760, 1760, 0, 0.2f, 0.15f)),
        // level complete: a fanfare
        Three(Tone(Wave::Square, Note(3), Note(3), 0, 0.15f, 0.3f),
              Tone(Wave::Square, Note(10), Note(10), 0.15f, 0.15f, 0.3f),
              Tone(Wave::Triangle, Note(15), Note(15), 0.30f, 0.6f, 0.45f)),
        // level failed: a sad descending slide
        Two(Tone(Wave::Triangle, 440, 220, 0, 0.4f, 0.45f),
            Tone(Wave::Triangle, 330, 110, 0.35f, 0.6f, 0.45f)),
    };
    return kParams[size_t(e)];
}

std::vector<float> Synthesize(const EffectParams& p, int sampleRate) {
    float end = 0;
    for (int k = 0; k < p.toneCount; ++k) {
        const ToneParams& t = p.tones[size_t(k)];
        end = std::max(end, t.delay + t.duration * float(std::max(1, t.repeats)));
    }
    return Render(p, sampleRate, size_t(end * float(sampleRate)) + 1);
}

SoundBank::SoundBank(int sampleRate) : sampleRate_(sampleRate) {
    for (int i = 0; i < kSoundEffectCount; ++i)
        effects_[size_t(i)] = Synthesize(ParamsOf(SoundEffect(i)), sampleRate);
    music_ = desktop::Music(sampleRate);
}

}  // namespace gobble::desktop
