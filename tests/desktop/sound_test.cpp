// The sound observer and mixer, without an audio device: game events become effects on the
// frame they happen, and the mixer's output starts each effect at that frame's first sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bot/autoplay.h"
#include "collecting/collecting.h"
#include "desktop/sound_bank.h"
#include "desktop/sound_director.h"
#include "desktop/sound_mixer.h"
#include "game_types.h"
#include "hazards/hazards.h"
#include "hud/score_multiplier_image.h"
#include "platform/content/content.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_world.h"
#include "runner/runner.h"
#include "support/content_level.h"

namespace gobble::desktop {
namespace {

// A sample rate whose frames of 1/60 s are a whole number of samples.
constexpr int kRate = 12000;
constexpr size_t kPerFrame = kRate / 60;

// Runs `at` inside the step of frame `frame`, as a game component would.
struct AtFrame : Component {
    uint64_t frame = 0;
    std::function<void()> at;
    void Update(float) override {
        if (engine().frameCount() == frame && at) at();
    }
};

// Plays `cues` through a fresh mixer, a frame's worth of samples after each frame, leaving
// out cue `skip`; the samples rendered after frame f start at (f - 1) x kPerFrame.
std::vector<float> Render(const SoundBank& bank, const std::vector<SoundCue>& cues, uint64_t frames,
                          size_t skip = size_t(-1)) {
    SoundMixer mixer(bank);
    std::vector<float> out(frames * kPerFrame);
    size_t next = 0;
    for (uint64_t f = 1; f <= frames; ++f) {
        for (; next < cues.size() && cues[next].frame == f; ++next)
            if (next != skip) mixer.Play(cues[next].effect, cues[next].pitch);
        mixer.Render(&out[(f - 1) * kPerFrame], kPerFrame);
    }
    return out;
}

// Notes the frame of each raise on a channel.
struct Recorder {
    Engine* engine;
    std::multimap<uint64_t, std::string>* events;
    std::string name;
};
template <class T>
void Note(void* r, const T&) {
    auto* rec = static_cast<Recorder*>(r);
    rec->events->emplace(rec->engine->frameCount(), rec->name);
}

size_t FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    auto m = std::mismatch(a.begin(), a.end(), b.begin());
    return size_t(m.first - a.begin());
}

// A runner with a pile of `items` on its head, the channels the director listens to, the
// stealer's hands and the HUD's multiplier pictures (all unlit).
class SoundDirectorTest : public ::testing::Test {
  public:
    SoundDirectorTest() {
        for (const char* name :
             {"ItemCollected", "OpenEaterMouth", "EaterMultiplier", "MultiplierImage"})
            ints[name] = &engine.assets().Create<IntEvent>(name);
        for (const char* name : {"StealerWarning", "LevelComplete", "LevelFailed", "GameStarted"})
            voids[name] = &engine.assets().Create<VoidEvent>(name);
        sauce = &engine.assets().Create<StringEvent>("CorrectSauceCollected");
        finish = &engine.assets().Create<SceneObjectEvent>("ChangeCameraTarget");
        SceneObject& r = engine.CreateObject("Player");
        runner = &r.AddComponent<PlayerController>();
        stack = &engine.CreateObject("Stack", &r.transform());
        runner->stack = stack;
        for (int i = 0; i < 4; ++i) engine.CreateObject("item", &stack->transform());
        hands = &engine.CreateObject("Hands");
        hands->SetActive(false);
        hands->AddComponent<StealingHands>();
        SceneObject& pictures = engine.CreateObject("Multipliers");
        display = &pictures.AddComponent<ScoreMultiplierImage>();
        for (Ref<SceneObject>& image : display->images) {
            SceneObject& o = engine.CreateObject("image", &pictures.transform());
            o.SetActive(false);
            image = &o;
        }
        script = &engine.CreateObject("script").AddComponent<AtFrame>();
        director = std::make_unique<SoundDirector>(engine, &mixer);
    }
    SceneObject& Item(int i) { return stack->transform().children()[size_t(i)]->object(); }

    // Steps `frames` frames with `action` inside frame `at`; returns the mixer's output.
    std::vector<float> Run(uint64_t frames, uint64_t at, std::function<void()> action) {
        script->frame = at;
        script->at = std::move(action);
        std::vector<float> out(frames * kPerFrame);
        for (uint64_t f = 1; f <= frames; ++f) {
            engine.Step(1.0f / 60);
            director->EndFrame();
            mixer.Render(&out[(f - 1) * kPerFrame], kPerFrame);
        }
        return out;
    }

    Engine engine;
    std::map<std::string, IntEvent*> ints;
    std::map<std::string, VoidEvent*> voids;
    StringEvent* sauce = nullptr;
    SceneObjectEvent* finish = nullptr;
    PlayerController* runner = nullptr;
    SceneObject* stack = nullptr;
    SceneObject* hands = nullptr;
    ScoreMultiplierImage* display = nullptr;
    AtFrame* script = nullptr;
    SoundBank bank{kRate};
    SoundMixer mixer{bank};
    std::unique_ptr<SoundDirector> director;  // made once the channels exist
};

struct EventCase {
    const char* name;
    std::function<void(SoundDirectorTest&)> act;
    SoundEffect effect;
    int value;
};

class SoundForEvent : public SoundDirectorTest, public ::testing::WithParamInterface<EventCase> {};

// Each event makes its effect on its own frame, heard from that frame's first sample and not
// one sample before.
TEST_P(SoundForEvent, StartsOnTheFrameOfItsEvent) {
    const EventCase& c = GetParam();
    std::vector<float> out = Run(30, 12, [this, &c] { c.act(*this); });
    ASSERT_EQ(director->log().size(), 1u);
    const SoundCue& cue = director->log()[0];
    EXPECT_EQ(EffectName(cue.effect), EffectName(c.effect));
    EXPECT_EQ(cue.frame, 12u);
    EXPECT_EQ(cue.value, c.value);
    auto first = std::find_if(out.begin(), out.end(), [](float s) { return s != 0; });
    EXPECT_EQ(size_t(first - out.begin()), 11 * kPerFrame) << "no music before the run begins";
}

INSTANTIATE_TEST_SUITE_P(
    Events, SoundForEvent,
    ::testing::Values(
        EventCase{"Pickup",
                  [](SoundDirectorTest& t) {
                      t.engine.CreateObject("new", &t.stack->transform());
                      t.ints["ItemCollected"]->Raise(1);
                  },
                  SoundEffect::Pickup, 5},
        EventCase{"KnockedOff",
                  [](SoundDirectorTest& t) { t.Item(3).transform().SetParent(nullptr); },
                  SoundEffect::KnockedOff, 0},
        EventCase{"Stolen",
                  [](SoundDirectorTest& t) {
                      t.Item(3).transform().SetParent(&t.hands->transform());
                      t.Item(2).transform().SetParent(&t.hands->transform());
                  },
                  SoundEffect::Stolen, 0},
        EventCase{"StealerWarning",
                  [](SoundDirectorTest& t) { t.voids["StealerWarning"]->Raise(); },
                  SoundEffect::StealerWarning, 0},
        EventCase{"SauceRight", [](SoundDirectorTest& t) { t.sauce->Raise(std::string("yes")); },
                  SoundEffect::SauceRight, 0},
        EventCase{"SauceWrong", [](SoundDirectorTest& t) { t.sauce->Raise(std::string("no")); },
                  SoundEffect::SauceWrong, 0},
        EventCase{"MouthOpen", [](SoundDirectorTest& t) { t.ints["OpenEaterMouth"]->Raise(3); },
                  SoundEffect::MouthOpen, 3},
        EventCase{"Chew", [](SoundDirectorTest& t) { t.ints["EaterMultiplier"]->Raise(2); },
                  SoundEffect::Chew, 2},
        EventCase{"Multiplier", [](SoundDirectorTest& t) { t.display->MultiplierImage(4); },
                  SoundEffect::Multiplier, 4},
        EventCase{"LevelComplete", [](SoundDirectorTest& t) { t.voids["LevelComplete"]->Raise(); },
                  SoundEffect::LevelComplete, 0},
        EventCase{"LevelFailed", [](SoundDirectorTest& t) { t.voids["LevelFailed"]->Raise(); },
                  SoundEffect::LevelFailed, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The bell follows the picture the player sees, not a channel: a raise that lights nothing
// rings nothing, a picture lights and rings once, and each further picture rings its own pitch.
TEST_F(SoundDirectorTest, TheMultiplierBellRingsWhenItsPictureLights) {
    Run(10, 3, [this] { ints["MultiplierImage"]->Raise(2); });
    EXPECT_TRUE(director->log().empty()) << "no picture lit, no bell";
    Run(10, 14, [this] { display->MultiplierImage(1); });
    Run(10, 25, [this] {
        display->MultiplierImage(1);  // already lit
        display->MultiplierImage(2);
    });
    ASSERT_EQ(director->log().size(), 2u);
    EXPECT_EQ(director->log()[0].frame, 14u);
    EXPECT_EQ(director->log()[0].value, 1);
    EXPECT_EQ(director->log()[1].frame, 25u);
    EXPECT_EQ(director->log()[1].value, 2);
    EXPECT_FLOAT_EQ(director->log()[1].pitch, SoundDirector::MultiplierPitch(2));
}

TEST_F(SoundDirectorTest, ALevelEndsOnceHoweverOftenItIsAnnounced) {
    Run(20, 5, [this] {
        voids["LevelComplete"]->Raise();
        voids["LevelComplete"]->Raise();
        voids["LevelFailed"]->Raise();
    });
    Run(10, 22, [this] { voids["LevelComplete"]->Raise(); });
    ASSERT_EQ(director->log().size(), 1u);
    EXPECT_EQ(EffectName(director->log()[0].effect), "level-complete");
}

TEST_F(SoundDirectorTest, ItemsLeavingAfterTheFinishLineAreNotKnockedOff) {
    Run(20, 5, [this] {
        finish->Raise(&Item(3));
        Item(3).transform().SetParent(nullptr);  // on its way to a mouth
    });
    EXPECT_TRUE(director->log().empty());
}

TEST_F(SoundDirectorTest, PickupPitchRisesWithThePileAndTwoInOneFrameSoundTwoHeights) {
    Run(20, 5, [this] {
        engine.CreateObject("a", &stack->transform());
        ints["ItemCollected"]->Raise(1);
        engine.CreateObject("b", &stack->transform());
        ints["ItemCollected"]->Raise(1);
    });
    ASSERT_EQ(director->log().size(), 2u);
    EXPECT_EQ(director->log()[0].value, 5);
    EXPECT_EQ(director->log()[1].value, 6);
    EXPECT_GT(director->log()[1].pitch, director->log()[0].pitch);
    EXPECT_FLOAT_EQ(SoundDirector::PickupPitch(1), 1);
    EXPECT_FLOAT_EQ(SoundDirector::PickupPitch(25), 2) << "an octave up at 25 items";
    EXPECT_FLOAT_EQ(SoundDirector::PickupPitch(80), 2) << "and no higher";
}

TEST_F(SoundDirectorTest, MusicPlaysFromTheRunsStartUntilTheLevelEnds) {
    Run(10, 3, [this] { voids["GameStarted"]->Raise(); });
    EXPECT_TRUE(mixer.musicOn());
    Run(10, 15, [this] { voids["LevelComplete"]->Raise(); });
    EXPECT_FALSE(mixer.musicOn());
}

TEST_F(SoundDirectorTest, MutedMixerIsSilentButTheEffectsAreStillLogged) {
    mixer.SetMuted(true);
    std::vector<float> out = Run(20, 5, [this] { voids["LevelFailed"]->Raise(); });
    EXPECT_EQ(director->log().size(), 1u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0; }));
}

// The music's and the effects' volumes each scale their own part of the sound only.
TEST(SoundMixerVolumes, EachVolumeScalesItsOwnPart) {
    SoundBank bank(kRate);
    auto peak = [&](float music, float effects, bool withMusic, bool withEffect) {
        SoundMixer mixer(bank);
        mixer.SetVolumes(music, effects);
        mixer.SetMusic(withMusic);
        if (withEffect) mixer.Play(SoundEffect::Pickup);
        std::vector<float> out(kRate / 2);
        mixer.Render(out.data(), out.size());
        float p = 0;
        for (float v : out) p = std::max(p, std::abs(v));
        return p;
    };
    EXPECT_EQ(peak(1, 0, false, true), 0) << "effects at 0% are silent";
    EXPECT_EQ(peak(0, 1, true, false), 0) << "music at 0% is silent";
    EXPECT_GT(peak(0, 1, true, true), 0) << "the effects still play";
    EXPECT_LT(peak(1, 0.5f, false, true), peak(1, 1, false, true) * 0.6f);
    EXPECT_LT(peak(0.5f, 1, true, false), peak(1, 1, true, false) * 0.6f);
}

TEST_F(SoundDirectorTest, UnsubscribesWhenItGoes) {
    {
        SoundDirector second(engine, nullptr);
        EXPECT_EQ(ints["ItemCollected"]->listenerCount(), 2u);
    }
    EXPECT_EQ(ints["ItemCollected"]->listenerCount(), 1u);
}

TEST(SoundBank, EveryEffectIsShortAudibleAndInRange) {
    SoundBank bank(kRate);
    for (int i = 0; i < kSoundEffectCount; ++i) {
        const std::vector<float>& s = bank.Effect(SoundEffect(i));
        SCOPED_TRACE(std::string(EffectName(SoundEffect(i))));
        EXPECT_GT(s.size(), size_t(kRate) / 20);
        EXPECT_LT(s.size(), size_t(kRate) * 3 / 2) << "an effect is over within 1.5 s";
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
    }
    EXPECT_GT(bank.Music().size(), size_t(kRate) * 4) << "a loop of several seconds";
}

// A whole level (5: a sauce, the stealer, all five mouths) played by the built-in player,
// through the finale: every effect of the run
// starts on the frame of its event, in the mixer's output as in the log.
TEST(SoundScriptedRun, EachEffectStartsOnTheFrameOfItsEvent) {
    RegisterGameTypes();
    Engine engine;
    bot::AutoplayPointer bot(engine, Vec2(540, 960));
    engine.SetPointerInput(&bot);
    testing::BuildContentScene(engine, 5);
    if (HasFatalFailure()) return;

    // What the game announced, frame by frame, recorded apart from the director.
    std::multimap<uint64_t, std::string> events;
    std::vector<std::unique_ptr<Recorder>> recorders;
    auto record = [&](auto* channel, const char* name, auto fn) {
        ASSERT_NE(channel, nullptr) << name;
        recorders.push_back(std::make_unique<Recorder>(Recorder{&engine, &events, name}));
        channel->AddListener({recorders.back().get(), fn});
    };
    record(engine.assets().FindAs<IntEvent>("ItemCollected"), "pickup", &Note<int>);
    record(engine.assets().FindAs<VoidEvent>("StealerWarning"), "stealer-warning", &Note<Void>);
    record(engine.assets().FindAs<StringEvent>("CorrectSauceCollected"), "sauce",
           &Note<std::string>);
    record(engine.assets().FindAs<IntEvent>("OpenEaterMouth"), "mouth-open", &Note<int>);
    record(engine.assets().FindAs<IntEvent>("EaterMultiplier"), "chew", &Note<int>);
    // The multiplier pictures light as each mouth opens (the HUD's binding), and the bell with
    // them; the frames the pictures light are checked against that below.
    record(engine.assets().FindAs<IntEvent>("OpenEaterMouth"), "multiplier", &Note<int>);
    record(engine.assets().FindAs<VoidEvent>("LevelComplete"), "level-complete", &Note<Void>);

    SoundDirector director(engine, nullptr);
    ScoreMultiplierImage* display = nullptr;
    for (const auto& o : engine.objects())
        if (auto* d = o->GetComponent<ScoreMultiplierImage>()) display = d;
    ASSERT_NE(display, nullptr) << "level 5 shows the multipliers";
    std::set<uint64_t> lit;  // frames in which a picture lit up
    std::set<const SceneObject*> seenLit;
    auto* runner = engine.Find("Player")->GetComponent<PlayerController>();
    auto* trigger = engine.Find("Player")->Find("Sensor")->GetComponent<CollectItem>();
    // Frames in which the pile lost items before the finish: fewer on the head than before
    // plus the pickups of the frame.
    std::set<uint64_t> losses;
    size_t height = 0;
    uint64_t frames = 0;
    auto complete = [&] {
        for (const auto& [frame, name] : events)
            if (name == "level-complete") return true;
        return false;
    };
    // A second after the level is complete, so that the last effects sound out.
    uint64_t until = 60 * 60;
    for (; frames < until; ++frames) {
        if (complete() && until == 60 * 60) until = frames + 60;
        engine.Step(1.0f / 60);
        director.EndFrame();
        const size_t now = runner->stack->transform().childCount();
        size_t picked = 0;
        for (auto [it, end] = events.equal_range(engine.frameCount()); it != end; ++it)
            picked += it->second == "pickup";
        if (now < height + picked && !trigger->finishLineReached)
            losses.insert(engine.frameCount());
        height = now;
        for (const Ref<SceneObject>& p : display->images)
            if (const SceneObject* o = p.get();
                o && o->activeInHierarchy() && seenLit.insert(o).second)
                lit.insert(engine.frameCount());
    }
    ASSERT_TRUE(complete()) << "the built-in player finishes level 5";
    // The level ends once: later announcements of it make no sound.
    for (auto it =
             std::next(std::find_if(events.begin(), events.end(),
                                    [](const auto& e) { return e.second == "level-complete"; }));
         it != events.end();)
        it = it->second == "level-complete" ? events.erase(it) : std::next(it);

    const std::vector<SoundCue>& log = director.log();
    ASSERT_GT(log.size(), 10u) << "a level makes a good many sounds";
    std::multimap<uint64_t, std::string> heard;
    std::set<uint64_t> heardLosses;
    for (const SoundCue& cue : log) {
        std::string name(EffectName(cue.effect));
        if (name == "sauce-right" || name == "sauce-wrong") name = "sauce";
        if (name == "knocked-off" || name == "stolen")
            heardLosses.insert(cue.frame);
        else
            heard.emplace(cue.frame, name);
    }
    EXPECT_EQ(heard, events);
    EXPECT_EQ(heardLosses, losses);
    std::set<uint64_t> bells;
    for (const SoundCue& cue : log)
        if (cue.effect == SoundEffect::Multiplier) bells.insert(cue.frame);
    EXPECT_EQ(bells, lit) << "the bell rings in the frame its picture lights";
    std::set<std::string> kinds;
    for (const SoundCue& cue : log) kinds.insert(std::string(EffectName(cue.effect)));
    // (The built-in player keeps its pile clear of the hazards here: knocking off is in the
    // table above.)
    for (const char* kind :
         {"pickup", "stealer-warning", "mouth-open", "chew", "multiplier", "level-complete"})
        EXPECT_TRUE(kinds.count(kind)) << "level 5 has " << kind;
    EXPECT_TRUE(kinds.count("sauce-right") || kinds.count("sauce-wrong"));
    EXPECT_TRUE(std::is_sorted(log.begin(), log.end(), [](const SoundCue& a, const SoundCue& b) {
        return a.frame < b.frame;
    }));

    // The mixer's output: leaving any one cue out changes it from that frame's first sample on,
    // and not before.
    SoundBank bank(kRate);
    const std::vector<float> all = Render(bank, log, frames);
    for (size_t i = 0; i < log.size(); ++i) {
        const std::vector<float> without = Render(bank, log, frames, i);
        EXPECT_EQ(FirstDifference(all, without), (log[i].frame - 1) * kPerFrame)
            << EffectName(log[i].effect) << " of frame " << log[i].frame;
    }
}

}  // namespace
}  // namespace gobble::desktop
