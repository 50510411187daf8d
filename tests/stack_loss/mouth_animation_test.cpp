#include "stack_loss/mouth_animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "channels/base_game_event.h"
#include "channels/listeners.h"
#include "game_types.h"
#include "platform/render/render.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween.h"
#include "support/bind_listener.h"

namespace gobble::testing {
namespace {

// One eater as the scene builds it: a head with the face meshes, an eating animation on a
// body under it, the two channels bound to the head, and a mouth stack with `food` items.
struct EaterRig {
    IntEvent openEaterMouth, eaterMultiplier;  // outlive the engine, whose listeners leave them
    Engine engine;
    MouthAnimation* eater = nullptr;
    SkinnedMesh *mouth = nullptr, *eyeBall = nullptr, *eye = nullptr, *hair = nullptr;
    Animator* anim = nullptr;
    SceneObject* head = nullptr;
    Transform* stack = nullptr;
    Quat headStart{1, 0, 0, 0};

    explicit EaterRig(int multiplier = 3, int food = 2, bool allowedToEat = true) {
        RegisterGameTypes();
        engine.BeginBatch();
        head = &engine.CreateObject("Head");
        head->transform().SetLocalRotation(math::Euler(Vec3(0, 180, 0)));
        headStart = head->transform().localRotation();
        SceneObject& body = engine.CreateObject("Body", &head->transform());
        anim = &body.AddComponent<Animator>();
        auto mesh = [&](const char* name) {
            return &engine.CreateObject(name, &body.transform()).AddComponent<SkinnedMesh>();
        };
        mouth = mesh("Mouth");
        eyeBall = mesh("EyeBall");
        eye = mesh("Eye");
        hair = mesh("Hair");
        // The authored rest face.
        mouth->SetBlendShapeWeight(0, 100);
        for (SkinnedMesh* m : {eyeBall, eye, hair}) m->SetBlendShapeWeight(0, 100);
        SceneObject& s = engine.CreateObject("MouthStack");
        stack = &s.transform();
        for (int i = 0; i < food; ++i) engine.CreateObject("Food", stack);

        eater = &head->AddComponent<MouthAnimation>();
        eater->anim = Ref<Animator>(anim);
        eater->wholeHead = Ref<SceneObject>(head);
        eater->mouth = Ref<SkinnedMesh>(mouth);
        eater->eyeBall = Ref<SkinnedMesh>(eyeBall);
        eater->eye = Ref<SkinnedMesh>(eye);
        eater->hair = Ref<SkinnedMesh>(hair);
        eater->myStack = Ref<Transform>(stack);
        eater->myMultiplier = multiplier;
        eater->allowedToEat = allowedToEat;
        BindListener<IntListener>(*head, openEaterMouth, *eater, "OpenEaterMouth");
        BindListener<IntListener>(*head, eaterMultiplier, *eater, "EaterMultiplier");
        engine.EndBatch();
    }

    float lower() const { return mouth->GetBlendShapeWeight(0); }
    float upper() const { return mouth->GetBlendShapeWeight(1); }
    // The three face shapes move together; a test fails if they ever part.
    float face() const {
        float w = eyeBall->GetBlendShapeWeight(0);
        EXPECT_EQ(eye->GetBlendShapeWeight(0), w);
        EXPECT_EQ(hair->GetBlendShapeWeight(0), w);
        return w;
    }
    // The head's turn about its own x axis since the start, in degrees.
    float tilt() const {
        Quat q = glm::inverse(headStart) * head->transform().localRotation();
        return glm::degrees(2 * std::atan2(q.x, q.w));
    }
    void Frames(int n, float dt = 1 / 60.0f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    // The finale's order for one mouth: open, and 1 s later the share starts to be eaten.
    void OpenThenEat() {
        openEaterMouth.Raise(eater->myMultiplier);
        Run(1.0f);
        eaterMultiplier.Raise(eater->myMultiplier);
    }
    void Run(float seconds, float dt = 1 / 60.0f) { Frames(int(seconds / dt + 0.5f), dt); }
};

TEST(MouthAnimation, AnimationControllerIsOffOnceCreated) {
    EaterRig rig;
    EXPECT_FALSE(rig.anim->enabled());
}

TEST(MouthAnimation, AnotherEatersMultiplierChangesNothing) {
    EaterRig rig(3);
    rig.Frames(2);
    rig.openEaterMouth.Raise(2);
    rig.eaterMultiplier.Raise(2);
    rig.Run(20);
    EXPECT_EQ(rig.lower(), 100);
    EXPECT_EQ(rig.upper(), 0);
    EXPECT_EQ(rig.face(), 100);
    EXPECT_NEAR(rig.tilt(), 0, 1e-3f);
    EXPECT_FALSE(rig.anim->enabled());
}

// The mouth opens in 51 passes, one a frame whatever the frame's length: the first inside the
// raise, the last 50 frames later.
class OpeningFrames : public ::testing::TestWithParam<float> {};

TEST_P(OpeningFrames, FiftyOnePassesWhateverTheFrameRate) {
    const float dt = GetParam();
    EaterRig rig;
    rig.Frames(1, dt);
    rig.openEaterMouth.Raise(3);
    EXPECT_EQ(rig.lower(), 100);
    EXPECT_EQ(rig.upper(), 0);
    int frames = 1;  // the frame of the raise
    for (int pass = 1; pass <= 50; ++pass) {
        rig.Frames(1, dt);
        ++frames;
        EXPECT_EQ(rig.lower(), 100 - 2 * pass) << pass;
        EXPECT_EQ(rig.upper(), 2 * pass) << pass;
        EXPECT_EQ(rig.face(), 100 - 2 * pass) << pass;
    }
    EXPECT_NEAR(float(frames) * dt, 51 * dt, 1e-6f);
    rig.Frames(5, dt);
    EXPECT_EQ(rig.lower(), 0) << "no pass after the fifty-first";
    EXPECT_EQ(rig.upper(), 100);
}

INSTANTIATE_TEST_SUITE_P(Rates, OpeningFrames, ::testing::Values(1 / 30.0f, 1 / 60.0f, 1 / 144.0f));

TEST(MouthAnimation, At30FramesASecondOpeningTakesOnePointSevenSeconds) {
    EaterRig rig;
    const float dt = 1 / 30.0f;
    rig.openEaterMouth.Raise(3);  // pass 1, in the frame the raise belongs to
    int frames = 1;
    while (rig.upper() < 100) {
        rig.Frames(1, dt);
        ++frames;
    }
    EXPECT_EQ(frames, 51);
    EXPECT_NEAR(float(frames) * dt, 1.7f, 1e-5f);
}

TEST(MouthAnimation, OpeningTiltsTheHeadForwardByFortyFiveDegreesInHalfASecond) {
    EaterRig rig;
    rig.openEaterMouth.Raise(3);
    rig.Run(0.25f);
    EXPECT_LT(rig.tilt(), -20) << "easeOutExpo is far along by half time";
    EXPECT_GT(rig.tilt(), -45);
    rig.Run(0.3f);
    EXPECT_NEAR(rig.tilt(), -45, 1e-2f);
}

// Chewing: the lower jaw in 26-pass strokes 0, 4, ... 100 and 100, 96, ... 0, each stroke
// handing over to the other (the turn values appear on two frames in a row, once per stroke).
TEST(MouthAnimation, LowerJawChewsInStrokesThatReachExactlyHundredAndZero) {
    EaterRig rig;
    rig.OpenThenEat();
    const float dt = 1 / 60.0f;
    // The chewing starts on the first frame at or after 2 s.
    int waited = 0;
    while (rig.lower() == 0 && waited < 200) {
        rig.Frames(1, dt);
        ++waited;
    }
    EXPECT_EQ(waited, 121) << "2 s at 60 frames a second, then the frame the first stroke shows";
    // The stroke's first pass (0) could not be seen: the open mouth was at 0 already.
    std::vector<float> seen{0, rig.lower()};
    for (int i = 0; i < 102; ++i) {
        rig.Frames(1, dt);
        seen.push_back(rig.lower());
    }
    std::vector<float> expected;
    for (int stroke = 0; stroke < 2; ++stroke) {
        for (int w = 0; w <= 100; w += 4) expected.push_back(float(w));
        for (int w = 100; w >= 0; w -= 4) expected.push_back(float(w));
    }
    ASSERT_EQ(seen.size(), expected.size());
    EXPECT_EQ(seen, expected);
}

TEST(MouthAnimation, ChewingClosesTheUpperJawRestoresTheFaceAndTiltsBack) {
    EaterRig rig;
    rig.OpenThenEat();
    rig.Run(2.0f);
    rig.Frames(1);
    EXPECT_EQ(rig.upper(), 98);
    EXPECT_EQ(rig.face(), 2);
    EXPECT_TRUE(rig.anim->enabled()) << "the eating animation starts with the chewing";
    rig.Frames(49);
    EXPECT_EQ(rig.upper(), 0);
    EXPECT_EQ(rig.face(), 100);
    EXPECT_NEAR(rig.tilt(), 0, 1e-2f) << "the head is back where it started";
}

TEST(MouthAnimation, EverythingStopsFifteenSecondsAfterTheShareStartsToBeEaten) {
    EaterRig rig;
    rig.OpenThenEat();
    rig.Run(14.9f);
    float before = rig.lower();
    rig.Frames(1);
    EXPECT_NE(rig.lower(), before) << "still chewing just before 15 s";
    rig.Run(0.2f);
    float stopped = rig.lower();
    rig.Run(3);
    EXPECT_EQ(rig.lower(), stopped) << "the jaw stays where it stopped";
    EXPECT_TRUE(rig.anim->enabled()) << "the eating animation, once started, goes on";
}

TEST(MouthAnimation, EmptyStackMeansNoChewingAndAnOpenMouthUntilStopped) {
    EaterRig rig(3, /*food=*/0);
    rig.OpenThenEat();
    rig.Run(5);
    EXPECT_EQ(rig.lower(), 0);
    EXPECT_EQ(rig.upper(), 100);
    EXPECT_EQ(rig.face(), 0);
    EXPECT_FALSE(rig.anim->enabled());
    EXPECT_NEAR(rig.tilt(), -45, 1e-2f);
    // A face sequence still running at 15 s is stopped with the rest.
    rig.Run(9.5f);
    rig.openEaterMouth.Raise(3);
    rig.Run(1);
    EXPECT_GT(rig.lower(), 0) << "the second opening was cut short";
    EXPECT_LT(rig.lower(), 100);
    float cut = rig.lower();
    rig.Run(2);
    EXPECT_EQ(rig.lower(), cut);
}

TEST(MouthAnimation, NotAllowedToEatChewsWithoutTheEatingAnimation) {
    EaterRig rig(3, 2, /*allowedToEat=*/false);
    rig.OpenThenEat();
    rig.Run(2.5f);
    EXPECT_GT(rig.lower(), 0) << "chewing";
    rig.Run(14);
    EXPECT_FALSE(rig.anim->enabled());
}

}  // namespace
}  // namespace gobble::testing
