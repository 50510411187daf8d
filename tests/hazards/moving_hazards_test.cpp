#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game_types.h"
#include "hazards/hazards.h"
#include "platform/tween/tween.h"
#include "support/case_name.h"

namespace gobble::testing {
namespace {

constexpr float kDt = 0.02f;

// Where a hazard should be, a given time (a whole number of frames) after its first frame: its
// local position and its local rotation as the starting rotation turned by `degrees` about its own
// `axis`.
struct Sample {
    float t;
    Vec3 position;
    float degrees;
    Vec3 axis = Vec3(0, 1, 0);
};

struct MotionCase {
    const char* name;
    Vec3 startPosition;
    Vec3 startEuler;
    std::function<void(SceneObject&)> attach;
    std::vector<Sample> samples;
};

Quat Turned(Vec3 startEuler, float degrees, Vec3 axis) {
    return math::Euler(startEuler) * math::AngleAxis(degrees, axis);
}

template <class T>
std::function<void(SceneObject&)> With(std::function<void(T&)> set) {
    return [set](SceneObject& o) { set(o.AddComponent<T>()); };
}

// A fork going out to x and back, each way in `move` seconds, a new move every `hold` seconds.
std::function<void(SceneObject&)> Fork(float x, float move, float hold) {
    return With<ForkMovement>([=](ForkMovement& f) {
        f.xPosition = x;
        f.timeTaken = move;
        f.holdTime = hold;
        f.easeType = Ease::linear;
    });
}

const Vec3 kZ(0, 0, 1);

const MotionCase kMotionCases[] = {
    // Hold equal to the move: out and straight back, never resting. The first move starts where
    // the scene put it (x = 0.5); every later one runs between 2 and 0.
    {"ForkHoldEqualsMove",
     Vec3(0.5f, 0, 0),
     Vec3(0),
     Fork(2, 1, 1),
     {{0.5f, Vec3(1.25f, 0, 0), 0},
      {1.0f, Vec3(2, 0, 0), 0},
      {1.5f, Vec3(1, 0, 0), 0},
      {2.0f, Vec3(0, 0, 0), 0},
      {2.5f, Vec3(1, 0, 0), 0},
      {3.0f, Vec3(2, 0, 0), 0},
      {4.0f, Vec3(0, 0, 0), 0}}},
    // A longer hold rests at each end for hold - move.
    {"ForkRestsAtEachEnd",
     Vec3(0),
     Vec3(0),
     Fork(-2, 0.5f, 1),
     {{0.5f, Vec3(-2, 0, 0), 0},
      {0.9f, Vec3(-2, 0, 0), 0},
      {1.3f, Vec3(-0.8f, 0, 0), 0},
      {1.5f, Vec3(0, 0, 0), 0},
      {1.9f, Vec3(0, 0, 0), 0},
      {2.5f, Vec3(-2, 0, 0), 0}}},
    // A shorter hold turns back before arriving: the newer move wins and starts from wherever
    // the fork has got to.
    {"ForkHoldShorterThanMove",
     Vec3(0),
     Vec3(0),
     Fork(2, 1, 0.5f),
     {{0.5f, Vec3(1, 0, 0), 0}, {1.0f, Vec3(0.5f, 0, 0), 0}, {1.5f, Vec3(1.25f, 0, 0), 0}}},
    // The slide runs between its starting local x and xPosition and back, the other
    // coordinates untouched.
    {"PingPongBetweenStartAndFarEnd",
     Vec3(-1, 0.5f, 3),
     Vec3(0),
     With<X_PingPong>([](X_PingPong& p) {
         p.xPosition = 1;
         p.timeTaken = 2;
         p.easeType = Ease::linear;
     }),
     {{1, Vec3(0, 0.5f, 3), 0},
      {2, Vec3(1, 0.5f, 3), 0},
      {3, Vec3(0, 0.5f, 3), 0},
      {4, Vec3(-1, 0.5f, 3), 0},
      {6, Vec3(1, 0.5f, 3), 0}}},
    // One full turn about its own y (here tilted) ends where it began, so the spin goes on
    // without a visible restart; the bob runs between the starting height and yPos.
    {"SpoonSpinsAndBobs",
     Vec3(0, 1, 0),
     Vec3(0, 0, 20),
     With<SpinningSpoon>([](SpinningSpoon& s) {
         s.rotationTime = 2;
         s.linearTime = 1;
         s.yPos = 3;
     }),
     {{0.5f, Vec3(0, 2, 0), 90},
      {1.0f, Vec3(0, 3, 0), 180},
      {1.5f, Vec3(0, 2, 0), 270},
      {1.98f, Vec3(0, 1.04f, 0), 356.4f},
      {2.0f, Vec3(0, 1, 0), 0},
      {2.5f, Vec3(0, 2, 0), 90}}},
    // The swing runs between the starting orientation and that turned by the amount.
    {"KnifeSwingsBetweenStartAndAmount",
     Vec3(0),
     Vec3(0, 30, 0),
     With<SwingingKnife>([](SwingingKnife& k) {
         k.rotateby = 0.25f;
         k.time = 1;
         k.easeType = Ease::linear;
     }),
     {{0.5f, Vec3(0), 45, kZ},
      {1, Vec3(0), 90, kZ},
      {1.5f, Vec3(0), 45, kZ},
      {2, Vec3(0), 0, kZ},
      {3, Vec3(0), 90, kZ}}},
    // Slam, get back up, slam again, with no pause between strokes, for as long as it is watched.
    {"HandAlternatesWithoutPause",
     Vec3(0),
     Vec3(10, 0, 0),
     With<DestructingHand>([](DestructingHand& h) {
         h.rotateBy = -0.25f;
         h.timeToSlam = 0.2f;
         h.getBackTime = 0.6f;
         h.slammingEasetype = Ease::linear;
         h.backUpEasetype = Ease::linear;
     }),
     {{0.1f, Vec3(0), -45, kZ},
      {0.2f, Vec3(0), -90, kZ},
      {0.5f, Vec3(0), -45, kZ},
      {0.8f, Vec3(0), 0, kZ},
      {0.9f, Vec3(0), -45, kZ},
      {8.1f, Vec3(0), -45, kZ},
      {8.3f, Vec3(0), -75, kZ}}},
};

class HazardMotion : public ::testing::TestWithParam<MotionCase> {
  protected:
    HazardMotion() { RegisterGameTypes(); }
    Engine engine;
};

TEST_P(HazardMotion, FollowsItsPath) {
    const MotionCase& c = GetParam();
    // Under a moved parent, so that local and world coordinates differ.
    SceneObject& parent = engine.CreateObject("parent");
    parent.transform().SetLocalPosition(Vec3(10, 0, 40));
    SceneObject& hazard = engine.CreateObject("hazard", &parent.transform());
    hazard.transform().SetLocalPosition(c.startPosition);
    hazard.transform().SetLocalRotation(math::Euler(c.startEuler));
    c.attach(hazard);

    engine.Step(kDt);  // the motion starts in this frame
    const double start = engine.time();
    for (const Sample& s : c.samples) {
        while (engine.time() < start + s.t - 1e-6) engine.Step(kDt);
        SCOPED_TRACE(s.t);
        const Vec3 p = hazard.transform().localPosition();
        EXPECT_NEAR(p.x, s.position.x, 1e-3f);
        EXPECT_NEAR(p.y, s.position.y, 1e-3f);
        EXPECT_NEAR(p.z, s.position.z, 1e-3f);
        const Quat expected = Turned(c.startEuler, s.degrees, s.axis);
        EXPECT_NEAR(std::abs(glm::dot(hazard.transform().localRotation(), expected)), 1.0f, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HazardMotion, ::testing::ValuesIn(kMotionCases), CaseName());

}  // namespace
}  // namespace gobble::testing
