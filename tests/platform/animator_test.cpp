// The animation controller plays keyframed local transforms while enabled.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game_types.h"
#include "platform/render/render.h"
#include "platform/scene/scene.h"
#include "support/data_problem_case.h"

namespace gobble {
namespace {

// A root with a child "Body" and its child "Jaw"; the animator sits on the root.
struct Rig {
    Engine engine;
    // The objects belong to the engine; these pointers are borrowed and hold while it keeps them.
    SceneObject* root;
    SceneObject* body;
    SceneObject* jaw;
    Animator* anim;
    explicit Rig(const char* clip) {
        RegisterGameTypes();
        root = &engine.CreateObject("Root");
        body = &engine.CreateObject("Body", &root->transform());
        jaw = &engine.CreateObject("Jaw", &body->transform());
        // No track keys this position, so a change to it would show that the animator writes
        // channels it has no keys for.
        jaw->transform().SetLocalPosition(Vec3(5, 5, 5));
        anim = &root->AddComponent<Animator>();
        std::vector<DataProblem> problems;
        anim->clip.Read(nlohmann::json::parse(clip), problems);
        // The message is built only on failure, when problems[0] exists.
        EXPECT_TRUE(problems.empty()) << problems[0].pointer << ": " << problems[0].reason;
    }
    // Adding 0.5 rounds to the nearest frame count: 0.25 / 0.05 may come out just under 5, and
    // plain truncation would then drop a frame.
    void Run(float seconds, float dt = 0.05f) {
        for (int i = 0; i < int(seconds / dt + 0.5f); ++i) engine.Step(dt);
    }
};

// Paths start below the animator's own object, and rotations are in degrees. "loop" is left out,
// so the clip relies on looping being the default.
constexpr const char* kBob = R"({"length": 1, "tracks": [
    {"path": "Body", "keys": [{"time": 0, "position": [0, 0, 0], "scale": [1, 1, 1]},
                              {"time": 0.5, "position": [0, -1, 0], "scale": [1, 0.5, 1]},
                              {"time": 1, "position": [0, 0, 0], "scale": [1, 1, 1]}]},
    {"path": "Body/Jaw", "keys": [{"time": 0, "rotation": [0, 0, 0]},
                                  {"time": 1, "rotation": [90, 0, 0]}]}]})";

TEST(Animator, InterpolatesKeysAndLoops) {
    Rig rig(kBob);
    struct Probe {
        float at;  // seconds played
        float y, scaleY, jawX;
    } probes[] = {{0.25f, -0.5f, 0.75f, 22.5f}, {0.5f, -1, 0.5f, 45}, {1.25f, -0.5f, 0.75f, 22.5f}};
    float played = 0;
    for (const Probe& p : probes) {
        // Probe times are totals, so each run covers the difference: 0.25, 0.25, then 0.75 s. The
        // last one wraps from 1.25 to 0.25 s and must match the first.
        rig.Run(p.at - played);
        played = p.at;
        EXPECT_NEAR(rig.body->transform().localPosition().y, p.y, 1e-4f) << p.at;
        EXPECT_NEAR(rig.body->transform().localScale().y, p.scaleY, 1e-4f) << p.at;
        Vec3 e = glm::degrees(glm::eulerAngles(rig.jaw->transform().localRotation()));
        // At 0.25 s the jaw is a quarter of the way to 90 degrees, 22.5. The tolerance is wider
        // because the angle has gone through a quaternion.
        EXPECT_NEAR(e.x, p.jawX, 1e-2f) << p.at;
        EXPECT_EQ(rig.jaw->transform().localPosition(), Vec3(5, 5, 5)) << "not keyed: left alone";
    }
}

TEST(Animator, HoldsItsPoseWhileDisabledAndGoesOnWhenEnabled) {
    Rig rig(kBob);
    rig.Run(0.25f);
    rig.anim->SetEnabled(false);
    // Time must stand still here as well as the pose. The clip goes on from 0.25 to 0.5 s, where y
    // is -1; had it run on, it would be at 1 s with y back at 0.
    rig.Run(0.5f);
    EXPECT_NEAR(rig.body->transform().localPosition().y, -0.5f, 1e-4f);
    rig.anim->SetEnabled(true);
    rig.Run(0.25f);
    EXPECT_NEAR(rig.body->transform().localPosition().y, -1, 1e-4f);
}

TEST(Animator, WithoutLoopTheLastKeyHolds) {
    Rig rig(R"({"length": 0.5, "loop": false, "tracks": [{"path": "Body",
                "keys": [{"time": 0, "position": [0, 0, 0]}, {"time": 0.5, "position": [2, 0, 0]}]}]})");
    // 3 s is six times the clip's length, far past the last key.
    rig.Run(3);
    EXPECT_NEAR(rig.body->transform().localPosition().x, 2, 1e-5f);
}

TEST(Animator, StartTimeShiftsThePhase) {
    Rig rig(kBob);
    rig.anim->startTime = 0.5f;
    rig.Run(0.25f);
    EXPECT_NEAR(rig.body->transform().localPosition().y, -0.5f, 1e-4f) << "0.75 s into the clip";
    // The bob is symmetric, so y is -0.5 at 0.25 s as well as at 0.75 s; the play time tells the
    // two apart.
    EXPECT_NEAR(rig.anim->playTime(), 0.75, 1e-5);
}

TEST(Animator, BadClipsAreReportedWithTheirPlace) {
    // Each case gives a clip, the JSON pointer to the fault and words about the reason. Indexes
    // count from 0, so "/keys/1" is the second key. The misspelt "lenght" is on purpose: an
    // unknown key is reported, not ignored.
    const testing::DataProblemCase cases[] = {
        {R"({"length": 0})", "/length", "above 0"},
        {R"({"lenght": 1})", "/lenght", "unknown key"},
        {R"({"tracks": [{"keys": []}]})", "/tracks/0/keys", "non-empty array"},
        {R"({"tracks": [{"keys": [{"time": 1, "scale": [1, 1, 1]}, {"time": 0, "scale": [1, 1, 1]}]}]})",
         "/tracks/0/keys/1/time", "in order of time"},
        {R"({"tracks": [{"keys": [{"time": 0, "scale": [1, 1, 1]}, {"time": 1, "position": [1, 1, 1]}]}]})",
         "/tracks/0/keys/1", "the same channels"},
        {R"({"tracks": [{"keys": [{"time": 0, "rotation": [1, 1]}]}]})",
         "/tracks/0/keys/0/rotation", "3 numbers"},
    };
    for (const auto& c : cases) testing::ExpectOneProblem<AnimationClip>(c);
}

}  // namespace
}  // namespace gobble
