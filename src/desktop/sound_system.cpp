/*
 * Opens an SDL audio device and keeps its queue topped up with mono float samples, pushed once a
 * frame from EndFrame. The director first starts the frame's effects on the mixer, then Feed
 * renders what the queue lacks. Bank, mixer and buffer exist only when a device opened; the
 * director is made either way and gets a null mixer without one. Mute and volumes are kept here as
 * well as in the mixer, so they can be changed and stored without a device.
 */
#include "desktop/sound_system.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "desktop/player_settings.h"
#include "desktop/sound_bank.h"
#include "desktop/sound_director.h"
#include "desktop/sound_mixer.h"

namespace gobble::desktop {
namespace {

// How far ahead of the speaker the queue is kept: long enough to ride over a slow frame, short
// enough that an effect is heard with its frame.
constexpr double kAheadSeconds = 0.06;
// At 48000 Hz the queue's target is 0.06 * 48000 = 2880 samples, so one buffer is enough; a larger
// need goes through it in pieces.
constexpr size_t kBufferSamples = 8192;

// Sound libraries under SDL (ALSA above all) print their own complaints on stderr when there is
// no sound card. Having no sound is normal (CI, a virtual display), so while the device is
// looked for their output goes nowhere; what went wrong is still in SDL_GetError.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        int null = ::open("/dev/null", O_WRONLY);
        // Redirects only when the real stderr was saved, as there would be no way back otherwise.
        if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        // Flushed while descriptor 2 still points at /dev/null, so leftovers do not surface after
        // the restore.
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor twice.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

SoundSystem::SoundSystem(Engine& engine, const SoundOptions& options) : options_(options) {
    if (options.settings) {
        muted_ = options.settings->muted();
        musicVolume_ = options.settings->musicVolume();
        effectsVolume_ = options.settings->effectsVolume();
    }
    // The launch option can only add silence, and nothing is written to the settings here.
    muted_ = muted_ || options.mute;

    // Comes before the bank is made, because the device may change sampleRate_ and the bank is
    // built for that rate.
    std::string why = OpenDevice();
    if (device_ == 0 && options.verbose)
        std::fprintf(stderr, "gobble: no audio device (%s); playing without sound\n",
                     why.empty() ? "none found" : why.c_str());

    if (device_ != 0) {
        bank_ = std::make_unique<SoundBank>(sampleRate_);
        mixer_ = std::make_unique<SoundMixer>(*bank_);
        mixer_->SetMuted(muted_);
        mixer_->SetVolumes(musicVolume_ / 100.0f, effectsVolume_ / 100.0f);
        buffer_ = std::make_unique<float[]>(kBufferSamples);
        // SDL opens a device paused, so it has to be started explicitly.
        SDL_PauseAudioDevice(device_, 0);
    }
    // The director holds a plain pointer to the mixer, so it is made after it and destroyed before
    // it.
    director_ = std::make_unique<SoundDirector>(engine, mixer_.get());
    if (options.verbose)
        director_->onCue = [](const SoundCue& c) {
            std::printf("sound: frame %llu %.*s", static_cast<unsigned long long>(c.frame),
                        int(EffectName(c.effect).size()), EffectName(c.effect).data());
            if (c.value) std::printf(" %d", c.value);
            std::printf("\n");
            std::fflush(stdout);
        };
}

std::string SoundSystem::OpenDevice() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    ownsAudio_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = sampleRate_;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    // Only the frequency may differ from the request; SDL converts format and channels itself, so
    // mono floats fit. The callback left null in `want` is what allows SDL_QueueAudio.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return SDL_GetError();
    sampleRate_ = have.freq;
    return "";
}

SoundSystem::~SoundSystem() {
    director_.reset();
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The director goes first, so that effects started this frame are in the samples Feed renders now.
void SoundSystem::EndFrame() {
    director_->EndFrame();
    Feed();
}

void SoundSystem::Feed() {
    if (device_ == 0) return;
    const size_t queued = SDL_GetQueuedAudioSize(device_) / sizeof(float);
    const size_t target = size_t(kAheadSeconds * sampleRate_);
    // Tested before subtracting because the sizes are unsigned and would wrap. With 2000 of 2880
    // samples queued, 880 are rendered.
    size_t need = queued < target ? target - queued : 0;
    while (need > 0) {
        const size_t n = std::min(need, kBufferSamples);
        mixer_->Render(buffer_.get(), n);
        SDL_QueueAudio(device_, buffer_.get(), Uint32(n * sizeof(float)));
        need -= n;
    }
}

// A paused device stops draining its queue, so once that is full Feed renders nothing and the
// music holds its place too.
void SoundSystem::SetPaused(bool paused) {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

// After a launch with the mute option the first toggle unmutes, and that is what gets stored.
void SoundSystem::ToggleMute() {
    muted_ = !muted_;
    if (mixer_) mixer_->SetMuted(muted_);
    if (options_.verbose) std::fprintf(stderr, "gobble: sound %s\n", muted_ ? "muted" : "on");
    if (options_.settings) options_.settings->SetMuted(muted_);
}

int SoundSystem::volume(VolumeChannel channel) const {
    return channel == VolumeChannel::Music ? musicVolume_ : effectsVolume_;
}

void SoundSystem::SetVolume(VolumeChannel channel, int percent) {
    // The volume keys rely on this clamp: a step down from 5 asks for -5 and gets 0.
    percent = std::clamp(percent, 0, 100);
    (channel == VolumeChannel::Music ? musicVolume_ : effectsVolume_) = percent;
    if (mixer_) mixer_->SetVolumes(musicVolume_ / 100.0f, effectsVolume_ / 100.0f);
    if (options_.verbose)
        std::fprintf(stderr, "gobble: %s volume %d%%\n",
                     channel == VolumeChannel::Music ? "music" : "effects", percent);
    if (!options_.settings) return;
    if (channel == VolumeChannel::Music)
        options_.settings->SetMusicVolume(percent);
    else
        options_.settings->SetEffectsVolume(percent);
}

bool SoundSystem::OnVolumeKey(int key) {
    switch (key) {
        case SDLK_LEFTBRACKET:
            SetVolume(VolumeChannel::Music, musicVolume_ - kVolumeStep);
            return true;
        case SDLK_RIGHTBRACKET:
            SetVolume(VolumeChannel::Music, musicVolume_ + kVolumeStep);
            return true;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            SetVolume(VolumeChannel::Effects, effectsVolume_ - kVolumeStep);
            return true;
        case SDLK_EQUALS:
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            SetVolume(VolumeChannel::Effects, effectsVolume_ + kVolumeStep);
            return true;
        default:
            return false;
    }
}

}  // namespace gobble::desktop
