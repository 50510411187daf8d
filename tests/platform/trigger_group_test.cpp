// A trigger group carries its children's trigger volumes in one broad-phase entry: what the
// children report must be what they would report on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "support/logged_volume.h"

namespace gobble {
namespace {

constexpr float kTick = PhysicsWorld::kFixedTick;

// A carrier with a column of trigger children moves along z through a solid gate, a trigger
// zone and a falling ball; on the way one child is taken off the carrier, one is given a dynamic
// body and one is destroyed while inside the zone.
struct Scene {
    Engine engine;
    std::vector<std::string> log;
    SceneObject* carrier = nullptr;
    std::vector<SceneObject*> riders;

    SceneObject& Volume(const std::string& name, Vec3 at, Vec3 size, bool trigger,
                        Transform* parent = nullptr, const std::string& shape = "box") {
        return testing::LoggedVolume(engine, log, name, at, shape, size, trigger, parent);
    }

    explicit Scene(bool grouped) {
        carrier = &engine.CreateObject("carrier");
        if (grouped) carrier->AddComponent<TriggerGroup>();
        for (int i = 0; i < 8; ++i)
            riders.push_back(&Volume("rider" + std::to_string(i), Vec3(0, 0.3f * float(i), 0),
                                     Vec3(0.7f, 0.2f, 0.7f), true, &carrier->transform()));
        Volume("gate", Vec3(0, 0.5f, 4), Vec3(1, 0.4f, 0.2f), false);
        Volume("zone", Vec3(0, 1, 7), Vec3(3, 1.2f, 1), true);
        Volume("capsule", Vec3(0.4f, 2, 10), Vec3(0.4f, 1, 0.4f), false, nullptr, "capsule");
        SceneObject& ball = Volume("ball", Vec3(0, 3.5f, 9), Vec3(0.5f), false, nullptr, "sphere");
        ball.AddComponent<RigidBody>();
    }

    void Run() {
        SceneObject& away = engine.CreateObject("away");
        for (int frame = 0; frame < 160; ++frame) {
            carrier->transform().Translate(Vec3(0.02f * std::sin(0.1f * float(frame)), 0, 0.1f),
                                           Space::World);
            if (frame == 30) riders[7]->transform().SetParent(&away.transform(), true);
            if (frame == 60) riders[1]->AddComponent<RigidBody>();
            if (frame == 68) engine.Destroy(*riders[4]);
            if (frame == 90) riders[7]->transform().SetParent(&carrier->transform(), true);
            engine.Step(kTick);
        }
    }
};

TEST(TriggerGroupTest, ChildrenReportWhatTheyWouldReportAlone) {
    Scene alone(false), grouped(true);
    alone.Run();
    grouped.Run();
    ASSERT_GT(alone.log.size(), 20u);
    EXPECT_EQ(grouped.log, alone.log);
}

TEST(TriggerGroupTest, TheGroupTakesOneBroadPhaseEntry) {
    Scene alone(false), grouped(true);
    alone.engine.Step(kTick);
    grouped.engine.Step(kTick);
    // Eight riders, gate, zone, capsule and ball on their own; the riders as one box.
    EXPECT_EQ(alone.engine.GetSubsystem<PhysicsWorld>().broadphaseEntries(), 12);
    EXPECT_EQ(grouped.engine.GetSubsystem<PhysicsWorld>().broadphaseEntries(), 5);
    EXPECT_EQ(grouped.engine.GetSubsystem<PhysicsWorld>().bodyCount(), 12);
}

TEST(TriggerGroupTest, ChildrenOfOneGroupNeverMeetEachOther) {
    for (bool grouped : {false, true}) {
        Scene s(grouped);
        // Two riders on one spot.
        s.riders[2]->transform().SetLocalPosition(s.riders[3]->transform().localPosition());
        s.engine.Step(kTick);
        const bool met =
            std::find(s.log.begin(), s.log.end(), "rider2 enter rider3") != s.log.end();
        EXPECT_EQ(met, !grouped) << (grouped ? "grouped" : "alone");
    }
}

TEST(TriggerGroupTest, RemovingTheGroupLeavesTheChildrenSimulatedAlone) {
    Scene s(true);
    s.engine.Step(kTick);
    s.engine.Destroy(*s.carrier->GetComponent<TriggerGroup>());
    s.engine.Step(kTick);
    EXPECT_EQ(s.engine.GetSubsystem<PhysicsWorld>().broadphaseEntries(), 12);
    s.Run();
    Scene alone(false);
    alone.engine.Step(kTick);
    alone.engine.Step(kTick);
    alone.Run();
    EXPECT_EQ(s.log, alone.log);
}

}  // namespace
}  // namespace gobble
