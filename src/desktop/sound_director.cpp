#include "desktop/sound_director.h"

#include <algorithm>
#include <cmath>

#include "channels/channel_names.h"
#include "collecting/sauce_image.h"
#include "desktop/sound_mixer.h"
#include "hazards/stealing_hands.h"
#include "hud/score_multiplier_image.h"
#include "runner/player_controller.h"

namespace gobble::desktop {
namespace {

// Whether `item` now rides on the stealer's hands (anywhere under them).
bool WithStealer(const SceneObject& item) {
    for (const Transform* t = item.transform().parent(); t; t = t->parent())
        if (t->object().GetComponent<StealingHands>()) return true;
    return false;
}

bool Holds(const std::vector<Ref<SceneObject>>& list, const Ref<SceneObject>& r) {
    return std::find(list.begin(), list.end(), r) != list.end();
}

}  // namespace

template <class E, class T>
void SoundDirector::Listen(const char* name, void (*fn)(void*, const T&)) {
    E* channel = engine_.assets().FindAs<E>(name);
    if (!channel) return;  // content without this channel: that sound never plays
    channel->AddListener(EventCallback<T>{this, fn});
    removers_.push_back([channel, fn, this] {
        channel->RemoveListener(EventCallback<T>{this, fn});
    });
}

SoundDirector::SoundDirector(Engine& engine, SoundMixer* mixer) : engine_(engine), mixer_(mixer) {
    using S = SoundDirector;
    Listen<IntEvent, int>(channels::kItemCollected, [](void* s, const int&) {
        static_cast<S*>(s)->Cue(SoundEffect::Pickup);
        ++static_cast<S*>(s)->pickupsThisFrame_;
    });
    Listen<VoidEvent, Void>(channels::kStealerWarning, [](void* s, const Void&) {
        static_cast<S*>(s)->Cue(SoundEffect::StealerWarning);
    });
    Listen<StringEvent, std::string>(
        channels::kCorrectSauceCollected, [](void* s, const std::string& v) {
            static_cast<S*>(s)->Cue(v == SauceImage::kSauceRight ? SoundEffect::SauceRight
                                                                 : SoundEffect::SauceWrong);
        });
    Listen<IntEvent, int>(channels::kOpenEaterMouth, [](void* s, const int& k) {
        static_cast<S*>(s)->Cue(SoundEffect::MouthOpen, 1, k);
    });
    Listen<IntEvent, int>(channels::kEaterMultiplier, [](void* s, const int& k) {
        static_cast<S*>(s)->Cue(SoundEffect::Chew, 1, k);
    });
    Listen<VoidEvent, Void>(channels::kLevelComplete,
                            [](void* s, const Void&) { static_cast<S*>(s)->LevelEnded(true); });
    Listen<VoidEvent, Void>(channels::kLevelFailed,
                            [](void* s, const Void&) { static_cast<S*>(s)->LevelEnded(false); });
    Listen<VoidEvent, Void>(channels::kGameStarted, [](void* s, const Void&) {
        static_cast<S*>(s)->music_ = Music::Start;
    });
    Listen<SceneObjectEvent, SceneObject*>(
        channels::kChangeCameraTarget,
        [](void* s, SceneObject* const&) { static_cast<S*>(s)->finishReached_ = true; });
}

SoundDirector::~SoundDirector() {
    for (auto& remove : removers_) remove();
}

float SoundDirector::PickupPitch(int height) {
    return std::pow(2.0f, float(std::clamp(height - 1, 0, 24)) / 24.0f);
}

float SoundDirector::MultiplierPitch(int k) {
    return std::pow(2.0f, float(std::clamp(k - 1, 0, 12)) * 2.0f / 12.0f);
}

void SoundDirector::Cue(SoundEffect e, float pitch, int value) {
    pending_.push_back(SoundCue{engine_.frameCount(), e, pitch, value});
}

// A level ends once: the finale raises LevelComplete once per share eaten after the final mouth
// is known, and a runner may touch the bounds more than once.
void SoundDirector::LevelEnded(bool complete) {
    if (levelEnded_) return;
    levelEnded_ = true;
    Cue(complete ? SoundEffect::LevelComplete : SoundEffect::LevelFailed);
    music_ = Music::Stop;
}

void SoundDirector::FindRunner() {
    runner_.reset();
    display_.reset();
    for (const auto& o : engine_.objects()) {
        if (o->destroyPending()) continue;
        if (auto* pc = o->GetComponent<PlayerController>(); pc && !runner_) runner_ = pc;
        if (auto* d = o->GetComponent<ScoreMultiplierImage>(); d && !display_) display_ = d;
        if (runner_ && display_) return;
    }
}

// A picture that is lit now and was not after the last frame rings the bell, lowest first.
void SoundDirector::WatchPictures() {
    const ScoreMultiplierImage* d = display_.get();
    for (int k = 1; k <= ScoreMultiplierImage::kMultipliers; ++k) {
        const SceneObject* image = d ? d->images[k - 1].get() : nullptr;
        const bool lit = image && image->activeInHierarchy();
        if (lit && !lit_[size_t(k - 1)]) Cue(SoundEffect::Multiplier, MultiplierPitch(k), k);
        lit_[size_t(k - 1)] = lit;
    }
}

// Items that were on the head after the last frame and are not now went somewhere: to the
// stealer's hands, to the mouths (after the finish line), or off the pile.
void SoundDirector::WatchPile() {
    scratch_.clear();
    const PlayerController* pc = runner_.get();
    if (const SceneObject* stack = pc ? pc->stack.get() : nullptr)
        for (const Transform* t : stack->transform().children())
            scratch_.emplace_back(&t->object());
    bool stolen = false, knocked = false;
    for (const Ref<SceneObject>& item : pile_) {
        if (Holds(scratch_, item)) continue;
        const SceneObject* o = item.get();
        if (o && WithStealer(*o))
            stolen = true;
        else if (!finishReached_)
            knocked = true;
    }
    if (stolen) Cue(SoundEffect::Stolen);
    if (knocked) Cue(SoundEffect::KnockedOff);
    std::swap(pile_, scratch_);
    // The pickups of this frame, lowest first: each sounds the height it made.
    const int height = int(pile_.size());
    int k = 0;
    for (SoundCue& c : pending_)
        if (c.effect == SoundEffect::Pickup) {
            c.value = std::max(1, height - pickupsThisFrame_ + 1 + k++);
            c.pitch = PickupPitch(c.value);
        }
    pickupsThisFrame_ = 0;
}

void SoundDirector::EndFrame() {
    if (engine_.sceneLoadCount() != sceneLoads_ || !runner_) {
        // A new scene: a new runner and pile; the music waits for the run to begin.
        const bool changed = engine_.sceneLoadCount() != sceneLoads_;
        sceneLoads_ = engine_.sceneLoadCount();
        FindRunner();
        if (changed) {
            pile_.clear();
            finishReached_ = false;
            levelEnded_ = false;
            lit_ = {};
            if (mixer_ && music_ != Music::Start) mixer_->SetMusic(false);
        }
    }
    WatchPile();
    WatchPictures();
    if (mixer_) {
        if (music_ != Music::Keep) mixer_->SetMusic(music_ == Music::Start);
        for (const SoundCue& c : pending_) mixer_->Play(c.effect, c.pitch);
    }
    music_ = Music::Keep;
    for (const SoundCue& c : pending_) {
        log_.push_back(c);
        if (onCue) onCue(c);
    }
    pending_.clear();
}

}  // namespace gobble::desktop
