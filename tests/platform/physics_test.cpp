/*
 * Runs small scenes through the engine and checks what its physics does to them: trigger entries
 * and exits, layers, forces, falling, ticks, and what is kept between scenes. Most tests build
 * logged volumes, step the engine, and compare a shared list of lines such as "zone enter ball"
 * with the expected ones, so both the order of callbacks and their number are pinned. Transforms
 * feed the simulation at a tick, and dynamic bodies write their pose back. Changes made between
 * steps therefore need a due tick before a test can look for their effect. The settings tests at
 * the end parse JSON without a scene.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/scene/scene.h"
#include "support/alloc_counter.h"
#include "support/case_name.h"
#include "support/logged_volume.h"

namespace gobble {
namespace {

// 0.02 s, as the sums in the tests below assume. One engine step of this length runs one tick.
constexpr float kTick = PhysicsWorld::kFixedTick;

// Writes what its object's triggers report, shared by both sides of a pair.
class PhysicsTest : public ::testing::Test {
  protected:
    Engine engine;
    std::vector<std::string> log;

    // Makes a collider without a rigid body; tests that need a body add it themselves. With a
    // parent, the position is local to that parent. Each volume logs its own side, so two of them
    // meeting give two lines.
    SceneObject& Volume(const std::string& name, Vec3 at, const std::string& shape = "box",
                        Vec3 size = Vec3(1), bool trigger = false, Transform* parent = nullptr) {
        return testing::LoggedVolume(engine, log, name, at, shape, size, trigger, parent);
    }

    void Run(float seconds, float dt = kTick) {
        // Rounded, not cut: a quotient such as 0.8 / 0.02 may come out just under 40 in floats,
        // and cutting would lose a frame.
        int frames = int(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }

    int Count(const std::string& line) const {
        // Compares whole lines, so "other zone enter ball" is not counted for "zone enter ball".
        return int(std::count(log.begin(), log.end(), line));
    }
};

// ---- trigger reports ----

struct PassCase {
    const char* mover;
    const char* trigger;
};

class TriggerPassTest : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

// The zone reaches from z = -1 to 1. At 5 units a second the ball moves 0.1 a tick, far less than
// the zone's depth, so it spends many ticks inside; an entry repeated on each tick would show up
// in the counts.
TEST_P(TriggerPassTest, BodyPassingThroughATriggerEntersOnceAndLeavesOnce) {
    Volume("zone", Vec3(0), GetParam().trigger, Vec3(2), true);
    SceneObject& ball = Volume("ball", Vec3(0, 0, -4), GetParam().mover, Vec3(0.5f));
    RigidBody& body = ball.AddComponent<RigidBody>();
    body.useGravity = false;
    body.SetVelocity(Vec3(0, 0, 5));

    Run(0.8f);  // 4 units: the ball is in the middle
    // The side created first reports first, here the zone.
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter ball", "ball enter zone"}));
    EXPECT_NEAR(ball.transform().position().z, 0, 0.02f);

    Run(1.2f);  // far beyond
    EXPECT_EQ(Count("zone enter ball"), 1);
    EXPECT_EQ(Count("ball enter zone"), 1);
    EXPECT_EQ(Count("zone exit ball"), 1);
    EXPECT_EQ(Count("ball exit zone"), 1);
    // With the four lines counted once each, a size of 4 leaves no room for anything else.
    EXPECT_EQ(log.size(), 4u);
    // A trigger does not stop what passes through it.
    EXPECT_NEAR(ball.transform().position().z, 6.0f, 0.02f);
    EXPECT_NEAR(body.velocity().z, 5.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TriggerPassTest,
                         ::testing::Values(PassCase{"sphere", "box"}, PassCase{"box", "box"},
                                           PassCase{"capsule", "box"}, PassCase{"sphere", "sphere"},
                                           PassCase{"box", "capsule"}),
                         [](const auto& c) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ within the suite; each pair of shapes occurs once in the
                             // list.
                             return std::string(c.param.mover) + "_through_" + c.param.trigger;
                         });

TEST_F(PhysicsTest, CollidersWithoutBodiesMeetTriggers) {
    // Neither side has a rigid body: placed overlapping, then moved apart by code.
    Volume("zone", Vec3(0), "box", Vec3(2), true);
    SceneObject& post = Volume("post", Vec3(0.5f, 0, 0), "box", Vec3(0.5f));
    Run(kTick);
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter post", "post enter zone"}));

    // Only the transform is written. The next tick has to notice the move and send the exit,
    // although there is no body on either side.
    post.transform().SetPosition(Vec3(5, 0, 0));
    Run(kTick);
    EXPECT_EQ(Count("zone exit post"), 1);
    EXPECT_EQ(Count("post exit zone"), 1);

    // Two triggers meet each other as well.
    log.clear();
    // The post is still at x = 5, so the two triggers are the only volumes that overlap.
    Volume("other zone", Vec3(0, 0.5f, 0), "sphere", Vec3(1), true);
    Run(kTick);
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter other zone", "other zone enter zone"}));
}

TEST_F(PhysicsTest, TriggersPiledOnOneSpotTrackABoundedNumberOfPairs) {
    // 200 triggers on one spot make 19,900 overlapping pairs: more than the simulation keeps.
    for (int i = 0; i < 200; ++i) Volume("zone", Vec3(0), "box", Vec3(1), true);
    ::testing::internal::CaptureStderr();
    // Standard error is captured around three ticks, so a message repeated on each tick would be
    // seen as well as one for each pair turned away.
    Run(3 * kTick);
    const std::string err = ::testing::internal::GetCapturedStderr();
    PhysicsWorld& world = engine.GetSubsystem<PhysicsWorld>();
    EXPECT_LE(world.trackedPairs(), PhysicsWorld::kMaxPairs);
    // The cap must not switch triggers off: some pairs are still tracked as touching, though which
    // ones is left open.
    EXPECT_GT(world.touchingTriggerPairs(), 0);
    EXPECT_LE(world.touchingTriggerPairs(), PhysicsWorld::kMaxPairs);
    // One line end is one message for the whole overflow.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(PhysicsTest, ChildColliderCarriedByAMovingParentTriggers) {
    SceneObject& carrier = engine.CreateObject("carrier");
    Volume("rider", Vec3(0, 1, 0), "sphere", Vec3(0.5f), true, &carrier.transform());
    Volume("gate", Vec3(0, 1, 5), "box", Vec3(1));

    // Stops at the first report, so the carrier's position read afterwards is the one at entry. A
    // hundred moves of 0.1 make 10 units, enough to pass the gate if nothing is ever reported.
    for (int i = 0; i < 100 && log.empty(); ++i) {
        carrier.transform().Translate(Vec3(0, 0, 0.1f), Space::World);
        engine.Step(kTick);
    }
    ASSERT_EQ(log, (std::vector<std::string>{"rider enter gate", "gate enter rider"}));
    // The rider reaches the gate (z from 4.25 on) once the carrier has moved about 4.25.
    EXPECT_NEAR(carrier.transform().position().z, 4.3f, 0.15f);

    // A rotating parent swings the child away.
    carrier.transform().SetRotation(math::AngleAxis(90, Vec3(0, 0, 1)));
    // The turn takes the rider from one unit above the carrier to one unit beside it. It is then
    // at height 0 with radius 0.25, below the gate, which starts at y = 0.5.
    Run(kTick);
    EXPECT_EQ(Count("rider exit gate"), 1);
}

// What a contact adds (an item placed on the pile) starts before the per-frame steps of the
// same frame, so no Update of that frame can move it before it has taken its start-up state.
struct FrameProbe : Component {
    std::vector<std::string>* log = nullptr;
    void Start() override { log->push_back("start " + std::to_string(engine().frameCount())); }
    void Update(float) override {
        log->push_back("update " + std::to_string(engine().frameCount()));
    }
};
struct AddsProbeOnContact : Component {
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider&) override {
        log->push_back("contact " + std::to_string(engine().frameCount()));
        // The log pointer is set on the component that AddComponent returns, and Start writes
        // through it, so Start must not run inside AddComponent.
        object().AddComponent<FrameProbe>().log = log;
    }
};

TEST_F(PhysicsTest, ComponentAddedByAContactStartsBeforeThatFramesUpdates) {
    // The probe adder comes after the volume's own logger on the same object, so "zone enter post"
    // stands before "contact 1".
    Volume("zone", Vec3(0), "box", Vec3(2), true).AddComponent<AddsProbeOnContact>().log = &log;
    Volume("post", Vec3(0.5f, 0, 0), "box", Vec3(0.5f));
    log.clear();
    Run(2 * kTick);
    // The post's own report falls between the contact and the start: new components wait until the
    // contacts of the tick have been told. The second frame adds only an update, since an entry is
    // not repeated while the overlap lasts.
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter post", "contact 1", "post enter zone",
                                             "start 1", "update 1", "update 2"}));
}

TEST_F(PhysicsTest, ScaledObjectsScaleTheirVolumes) {
    Volume("zone", Vec3(0), "box", Vec3(1), true);
    // The sphere has radius 0.5 and ends at x = 2.5, two units short of the zone's face at 0.5, so
    // the first tick must stay silent.
    SceneObject& far = Volume("far", Vec3(3, 0, 0), "sphere", Vec3(1));
    Run(kTick);
    EXPECT_TRUE(log.empty());
    far.transform().SetLocalScale(Vec3(6));  // radius 3 reaches x = 0
    Run(kTick);
    EXPECT_EQ(Count("zone enter far"), 1);
}

// The ways a collider can vanish while it overlaps a trigger. Each is expected to end the pair
// without an exit, unlike moving out.
enum class Removal { DestroyObject, DeactivateObject, DisableCollider, DestroyCollider };

class TriggerRemovalTest : public PhysicsTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(TriggerRemovalTest, ColliderGoneWhileInsideSendsNoLeave) {
    Volume("zone", Vec3(0), "box", Vec3(2), true);
    SceneObject& thing = Volume("thing", Vec3(0), "sphere", Vec3(0.5f));
    Run(2 * kTick);
    // The entry has to be there first; without it, the silence checked below would mean nothing.
    ASSERT_EQ(log.size(), 2u);
    log.clear();

    // Looked up before the switch, as it may no longer exist afterwards. Nothing after the switch
    // uses it.
    Collider& c = *thing.GetComponent<Collider>();
    switch (GetParam()) {
        case Removal::DestroyObject:
            engine.Destroy(thing);
            break;
        case Removal::DeactivateObject:
            thing.SetActive(false);
            break;
        case Removal::DisableCollider:
            c.SetEnabled(false);
            break;
        case Removal::DestroyCollider:
            engine.Destroy(c);
            break;
    }
    Run(5 * kTick);
    // The streamed text is evaluated only when the check fails, and then the log has a first line;
    // front() is not called on an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
    // The pair must be forgotten as well as silent, or it would stay in the count of touching
    // pairs.
    EXPECT_EQ(engine.GetSubsystem<PhysicsWorld>().touchingTriggerPairs(), 0);

    // Deactivation is the one way here that the test undoes. Since the old pair was dropped,
    // coming back counts as new, and both sides hear of it.
    if (GetParam() == Removal::DeactivateObject) {
        thing.SetActive(true);  // back inside: a fresh entry
        Run(kTick);
        EXPECT_EQ(log, (std::vector<std::string>{"zone enter thing", "thing enter zone"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerRemovalTest,
                         ::testing::Values(Removal::DestroyObject, Removal::DeactivateObject,
                                           Removal::DisableCollider, Removal::DestroyCollider),
                         [](const auto& c) {
                             switch (c.param) {
                                 case Removal::DestroyObject:
                                     return "DestroyObject";
                                 case Removal::DeactivateObject:
                                     return "DeactivateObject";
                                 case Removal::DisableCollider:
                                     return "DisableCollider";
                                 case Removal::DestroyCollider:
                                     return "DestroyCollider";
                             }
                             // Reached only for a value outside the four; the switch has no
                             // default, and the lambda must return something.
                             return "Unknown";
                         });

// Reacts to an entry by changing the scene under the dispatcher's feet.
struct Meddler : Component {
    std::vector<std::string>* log = nullptr;
    // Runs while the tick's reports are still being handed out, so each change it makes hits pairs
    // that may have reports waiting.
    void OnTriggerEnter(Collider& other) override {
        log->push_back("meddler saw " + other.object().name());
        if (other.object().name() == "victim") {
            other.object().SetActive(false);
        } else if (other.object().name() == "doomed") {
            engine().Destroy(other.object());
        }
        // Without the flag each entry would create another object, and the newcomer's own entry at
        // the next tick would bring one more.
        if (!spawned) {
            spawned = true;
            SceneObject& o = engine().CreateObject("newcomer");
            // Left at its default place, which is inside the zone. It has no logger, so only the
            // zone's side of its entry appears in the log.
            o.AddComponent<Collider>();
        }
    }
    bool spawned = false;
};

TEST_F(PhysicsTest, CallbacksMayRemoveAndAddColliders) {
    SceneObject& zone = Volume("zone", Vec3(0), "box", Vec3(4), true);
    // Added after the zone's logger, so the zone's line is written before the object it names is
    // switched off or destroyed.
    zone.AddComponent<Meddler>().log = &log;
    Volume("victim", Vec3(1, 0, 0), "sphere", Vec3(0.5f));
    Volume("doomed", Vec3(-1, 0, 0), "sphere", Vec3(0.5f));
    Volume("bystander", Vec3(0, 1, 0), "sphere", Vec3(0.5f));

    Run(kTick);
    // The zone sees each in creation order; a removed collider hears nothing more.
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter victim", "meddler saw victim",
                                             "zone enter doomed", "meddler saw doomed",
                                             "zone enter bystander", "meddler saw bystander",
                                             "bystander enter zone"}));
    log.clear();
    Run(kTick);
    // The collider added during the callbacks is found at the next tick, no leave is sent for
    // the removed ones.
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter newcomer", "meddler saw newcomer"}));
}

// "b" is older than the zone and speaks first in their pair; "a" is younger and speaks second. The
// two small spheres are 2 apart with radius 0.25 and do not meet, so four lines are all there is.
TEST_F(PhysicsTest, SimultaneousEntriesArriveInCreationOrder) {
    Volume("b", Vec3(0, 0, 1), "sphere", Vec3(0.5f));
    Volume("zone", Vec3(0), "box", Vec3(4), true);
    Volume("a", Vec3(0, 0, -1), "sphere", Vec3(0.5f));
    Run(kTick);
    EXPECT_EQ(log, (std::vector<std::string>{"b enter zone", "zone enter b", "zone enter a",
                                             "a enter zone"}));
}

// ---- layers ----

TEST_F(PhysicsTest, IgnoredLayerPairsNeverTrigger) {
    std::vector<std::string> errors;
    PhysicsSettings s = ParsePhysicsSettings(
        R"({"layers": ["Default", "Item", "Hazard"], "ignore": [["Item", "Item"]]})", "test",
        errors);
    ASSERT_TRUE(errors.empty());
    // The settings replace the defaults before any volume exists, and the layers below are given
    // before the first tick. Otherwise the two items would meet once under the default layer.
    engine.GetSubsystem<PhysicsWorld>().SetSettings(s);

    // The three boxes all overlap: they cover x from -0.5 to 0.5, -0.2 to 0.8 and -0.8 to 0.2.
    // Only the layer rule keeps the two items apart.
    SceneObject& item = Volume("item", Vec3(0), "box", Vec3(1), true);
    SceneObject& other = Volume("other item", Vec3(0.3f, 0, 0), "box", Vec3(1), true);
    SceneObject& hazard = Volume("hazard", Vec3(-0.3f, 0, 0), "box", Vec3(1));
    item.SetLayer(s.LayerIndex("Item"));
    other.SetLayer(s.LayerIndex("Item"));
    hazard.SetLayer(s.LayerIndex("Hazard"));
    Run(3 * kTick);
    for (const std::string& line : log) EXPECT_EQ(line.find("item enter other"), std::string::npos);
    EXPECT_EQ(Count("item enter hazard"), 1);
    EXPECT_EQ(Count("other item enter hazard"), 1);
    // Two pairs with two sides each. This also rules out "other item enter item", which the search
    // in the loop above does not look for.
    EXPECT_EQ(log.size(), 4u);
}

// ---- forces and motion ----

struct ForceCase {
    const char* name;
    // Chooses AddTorque over AddForce, and with it the angular velocity as the value to compare.
    bool torque;
    Vec3 amount;
    ForceMode mode;
    Vec3 expectedAtOnce;     // velocity (or angular velocity) right after the call
    Vec3 expectedAfterTick;  // after one tick
};

class ForceTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// Reads the velocity three times: right after the call, after one tick, and after another.
// Impulse, velocity change and angular acceleration show at once; the other modes wait for the
// tick. For example, a force of 10 on mass 2 gives 10 / 2 * 0.02 = 0.1 after one tick, and a
// torque of 1 on inertia 0.2 gives 1 / 0.2 * 0.02 = 0.1.
TEST_P(ForceTest, ChangesVelocityAsItsModeSays) {
    const ForceCase& fc = GetParam();
    SceneObject& o = Volume("body", Vec3(0), "sphere", Vec3(1));  // radius 0.5
    RigidBody& body = o.AddComponent<RigidBody>();
    body.mass = 2;
    body.useGravity = false;
    // Drag would slow the spin from tick to tick, and the last two readings would no longer agree.
    body.angularDrag = 0;
    Run(kTick);

    if (fc.torque) {
        body.AddTorque(fc.amount, fc.mode);
    } else {
        body.AddForce(fc.amount, fc.mode);
    }
    Vec3 now = fc.torque ? body.angularVelocity() : body.velocity();
    EXPECT_NEAR(glm::length(now - fc.expectedAtOnce), 0, 1e-4f) << fc.name;
    Run(kTick);
    Vec3 later = fc.torque ? body.angularVelocity() : body.velocity();
    EXPECT_NEAR(glm::length(later - fc.expectedAfterTick), 0, 1e-3f) << fc.name;
    Run(kTick);  // applied once only
    Vec3 after = fc.torque ? body.angularVelocity() : body.velocity();
    EXPECT_NEAR(glm::length(after - fc.expectedAfterTick), 0, 1e-3f) << fc.name;
}

// Mass 2, solid sphere of radius 0.5: inertia 2/5 * 2 * 0.25 = 0.2.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceTest,
    ::testing::Values(ForceCase{"impulse", false, Vec3(4, 0, -2), ForceMode::Impulse,
                                Vec3(2, 0, -1), Vec3(2, 0, -1)},
                      ForceCase{"velocity change", false, Vec3(0, 3, 0), ForceMode::VelocityChange,
                                Vec3(0, 3, 0), Vec3(0, 3, 0)},
                      ForceCase{"force", false, Vec3(10, 0, 0), ForceMode::Force, Vec3(0),
                                Vec3(10 / 2.0f * kTick, 0, 0)},
                      ForceCase{"acceleration", false, Vec3(0, 0, 10), ForceMode::Acceleration,
                                Vec3(0), Vec3(0, 0, 10 * kTick)},
                      ForceCase{"angular acceleration", true, Vec3(0, 100, 50),
                                ForceMode::Acceleration, Vec3(0, 100 * kTick, 50 * kTick),
                                Vec3(0, 100 * kTick, 50 * kTick)},
                      ForceCase{"torque", true, Vec3(0, 0, 1), ForceMode::Force, Vec3(0),
                                Vec3(0, 0, 1 / 0.2f * kTick)},
                      ForceCase{"angular impulse", true, Vec3(0.2f, 0, 0), ForceMode::Impulse,
                                Vec3(1, 0, 0), Vec3(1, 0, 0)}),
    testing::CaseName());

TEST_F(PhysicsTest, ForcesAddedBetweenTicksActAtTheNextTick) {
    SceneObject& o = Volume("body", Vec3(0), "sphere", Vec3(1));
    RigidBody& body = o.AddComponent<RigidBody>();
    body.useGravity = false;
    body.AddForce(Vec3(1, 0, 0));
    // Half a tick leaves the force pending. It must survive this frame and add up with the second
    // one: two forces of 1 on mass 1 give 2 * 0.02 = 0.04 at the one tick that follows.
    engine.Step(kTick / 2);  // no tick due yet
    EXPECT_EQ(body.velocity(), Vec3(0));
    body.AddForce(Vec3(1, 0, 0));
    engine.Step(kTick / 2);
    EXPECT_NEAR(body.velocity().x, 2 * kTick, 1e-5f);
}

TEST_F(PhysicsTest, SpinIsLimitedByTheNextTick) {
    SceneObject& o = Volume("body", Vec3(0), "box", Vec3(1));
    RigidBody& body = o.AddComponent<RigidBody>();
    body.AddTorque(Vec3(45000, -30000, 1000), ForceMode::Acceleration);
    // 45000 * 0.02 = 900, read before any tick: the limit is not applied by the call itself.
    EXPECT_NEAR(body.angularVelocity().x, 900, 1e-2f);
    Run(kTick);
    EXPECT_LE(glm::length(body.angularVelocity()), body.maxAngularVelocity + 1e-3f);
    // The lower bound shows that the spin was cut down to the limit and not thrown away.
    EXPECT_GT(glm::length(body.angularVelocity()), 6.0f);
}

TEST_F(PhysicsTest, KinematicBodiesIgnoreForcesAndFollowTheirTransform) {
    SceneObject& o = Volume("body", Vec3(0), "sphere", Vec3(1));
    RigidBody& body = o.AddComponent<RigidBody>();
    body.isKinematic = true;
    // On a dynamic body an impulse changes the velocity at once. Here both the velocity and the
    // position must stay exactly zero for a whole second.
    body.AddForce(Vec3(5, 0, 0), ForceMode::Impulse);
    body.AddTorque(Vec3(5, 0, 0), ForceMode::Acceleration);
    Run(1);
    EXPECT_EQ(body.velocity(), Vec3(0));
    EXPECT_EQ(o.transform().position(), Vec3(0));  // no gravity on a kinematic body
}

struct FallCase {
    const char* name;
    bool ground;
    float expectedY;  // where the sphere (radius 0.5) ends after 3 s
    float tolerance;
};

class FallTest : public PhysicsTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallTest, DynamicBodyFallsAndRestsOnWhatIsBelow) {
    // Centred at -0.5 and 1 high, the ground has its top at y = 0, so a sphere of radius 0.5 comes
    // to rest at 0.5.
    if (GetParam().ground) Volume("ground", Vec3(0, -0.5f, 0), "box", Vec3(20, 1, 20));
    SceneObject& ball = Volume("ball", Vec3(0, 3, 0), "sphere", Vec3(1));
    RigidBody& body = ball.AddComponent<RigidBody>();
    Run(3);
    EXPECT_NEAR(ball.transform().position().y, GetParam().expectedY, GetParam().tolerance);
    // Without ground the body is still falling after 3 s, so being at rest is asked only of the
    // other case.
    if (GetParam().ground) {
        EXPECT_NEAR(glm::length(body.velocity()), 0, 0.05f);
    }
}

// Free fall from 3: y = 3 - 9.81 * 9 / 2 = -41.1 (the fixed step lands a little lower).
INSTANTIATE_TEST_SUITE_P(Cases, FallTest,
                         ::testing::Values(FallCase{"on_ground", true, 0.5f, 0.05f},
                                           FallCase{"no_ground", false, -41.3f, 0.5f}),
                         testing::CaseName());

TEST_F(PhysicsTest, RigidBodyAddedAtRunTimeTakesOverTheCollider) {
    Volume("ground", Vec3(0, -0.5f, 0), "box", Vec3(20, 1, 20));
    SceneObject& crate = Volume("crate", Vec3(0, 2, 0), "box", Vec3(1));
    Run(0.5f);
    EXPECT_EQ(crate.transform().position().y, 2.0f);  // a plain collider stays where it is

    RigidBody& body = crate.AddComponent<RigidBody>();  // default settings
    EXPECT_EQ(body.mass, 1);
    EXPECT_TRUE(body.useGravity);
    // The ground counts as a body too. Two means that the crate's collider moved over to the new
    // rigid body and left no second one behind.
    EXPECT_EQ(engine.GetSubsystem<PhysicsWorld>().bodyCount(), 2);  // still one body for the crate
    Run(2);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);  // the box rests on its face
}

TEST_F(PhysicsTest, BodyWithATriggerAndASolidColliderStandsOnTheSolidOne) {
    Volume("ground", Vec3(0, -0.5f, 0), "box", Vec3(20, 1, 20));
    Volume("zone", Vec3(0, 0.5f, 0), "box", Vec3(1), true);
    // The logged volume is a trigger of radius 1.5 around the body; it must hold nothing up.
    SceneObject& runner = Volume("runner", Vec3(0, 2, 0), "sphere", Vec3(3), true);
    // The batch spans the second collider, its shape and the rigid body, so the three are set up
    // as one change.
    engine.BeginBatch();
    runner.AddComponent<Collider>().shape = "sphere";  // diameter 1
    runner.AddComponent<RigidBody>();
    engine.EndBatch();
    Run(2);
    // Half a unit is the radius of the solid sphere. Standing on the wide trigger would leave the
    // runner at 1.5.
    EXPECT_NEAR(runner.transform().position().y, 0.5f, 0.05f);
    // The solid sphere touches the ground as well, but two solid volumes send no trigger report,
    // so the count stays at one.
    EXPECT_EQ(Count("runner enter ground"), 1);  // the wide trigger reaches the ground
    EXPECT_EQ(Count("zone enter runner"), 2);    // once for each of its volumes
}

TEST_F(PhysicsTest, BodyAddedInsideATriggerIsNotReportedAgain) {
    // An item sitting in a zone is thrown off: it becomes a body without a second entry.
    Volume("zone", Vec3(0), "box", Vec3(2), true);
    SceneObject& item = Volume("item", Vec3(0), "sphere", Vec3(0.5f));
    Run(kTick);
    ASSERT_EQ(log.size(), 2u);
    RigidBody& body = item.AddComponent<RigidBody>();
    // In the one tick that follows, the item moves 0.1 back and about 0.2 down. It is still well
    // inside the zone, so a third line could come only from the change to a body.
    body.SetVelocity(Vec3(0, 0, -5));
    body.AddTorque(Vec3(100, 0, 0), ForceMode::Acceleration);
    body.AddForce(Vec3(0, -9.8f, 0), ForceMode::Impulse);
    Run(kTick);
    EXPECT_EQ(log.size(), 2u);
    Run(1);
    EXPECT_EQ(Count("zone exit item"), 1);
    // One entry and one exit, each heard by both sides.
    EXPECT_EQ(log.size(), 4u);
}

// Tumbles its body every frame with a torque that goes through the inertia.
struct Tumble : Component {
    void Update(float) override {
        // Needs a rigid body on the same object, as the result is used unchecked. Part of the
        // torque follows the object's own right axis, so its direction changes as the body turns.
        GetComponent<RigidBody>()->AddTorque(Vec3(3, -2, 1) + 5.0f * transform().right());
    }
};

TEST_F(PhysicsTest, ItemThrownOffARidingPileFallsTumblingAndGoes) {
    Volume("ground", Vec3(0, -0.5f, 0), "box", Vec3(20, 1, 20));
    SceneObject& runner = engine.CreateObject("runner");
    runner.AddComponent<RigidBody>().isKinematic = true;
    SceneObject& fallen = engine.CreateObject("fallen");
    SceneObject& item = Volume("item", Vec3(0, 2, 0), "box", Vec3(0.5f), true, &runner.transform());
    // A kinematic runner moved by its transform must carry its child along: ten moves of 0.1 put
    // the item at z = 1.
    for (int i = 0; i < 10; ++i) {
        runner.transform().Translate(Vec3(0, 0, 0.1f), Space::World);
        engine.Step(kTick);
    }
    Vec3 start = item.transform().position();
    EXPECT_NEAR(start.z, 1.0f, 1e-4f);

    RigidBody& body = item.AddComponent<RigidBody>();
    // From here on the item hangs under an object that nothing moves, so the runner no longer has
    // a hold on it.
    item.transform().SetParent(&fallen.transform());
    body.SetVelocity(Vec3(0, 0, 0.1f));
    body.AddTorque(Vec3(40000, -45000, 100), ForceMode::Acceleration);
    // With mass 1 the impulse gives 9.8 down and 5 back, less the 0.1 forward set above. In half a
    // second that makes about 4.9 down, plus some 1.2 from gravity, and about 2.4 back, which
    // clears both limits checked below.
    body.AddForce(Vec3(0, -9.8f, 0) - 5.0f * item.transform().forward(), ForceMode::Impulse);
    item.AddComponent<Tumble>();
    // The delay is 2 s of game time. The runs of 0.5 s and 2 s that follow pass it, so the object
    // is alive for the first checks and gone for the last.
    engine.Destroy(item, 2);
    Quat turned = item.transform().rotation();
    Run(0.5f);
    // Thrown down and back, through the ground: its volume is a trigger.
    EXPECT_LT(item.transform().position().y, start.y - 5);
    EXPECT_LT(item.transform().position().z, start.z - 1);
    // The dot product of two unit quaternions is near 1 or -1 when they mean the same orientation,
    // hence the absolute value. Below 0.999 is a turn of more than about 5 degrees.
    EXPECT_LT(std::abs(glm::dot(item.transform().rotation(), turned)), 0.999f);
    EXPECT_EQ(Count("item enter ground"), 1);
    EXPECT_EQ(Count("item exit ground"), 1);
    size_t heard = log.size();
    Run(2);
    EXPECT_EQ(engine.GetSubsystem<PhysicsWorld>().bodyCount(), 2);  // ground and runner
    // The item had left the ground before it was destroyed, and its end adds no report.
    EXPECT_EQ(log.size(), heard);
}

TEST_F(PhysicsTest, SwitchingOffKinematicLetsTheBodyFallWhereThereIsNoGround) {
    Volume("ground", Vec3(0, -0.5f, 0), "box", Vec3(4, 1, 4));
    SceneObject& runner = Volume("runner", Vec3(0, 0.5f, 0), "box", Vec3(1));
    RigidBody& body = runner.AddComponent<RigidBody>();
    body.isKinematic = true;  // taken over at the next tick
    Run(0.5f);
    EXPECT_EQ(runner.transform().position().y, 0.5f);

    body.SetKinematic(false);
    // Moved by code every frame, like a runner: it rides on the ground, then drops off it.
    float minOnGround = 1;
    // 150 moves of 0.05 make 7.5 units, and the ground ends at z = 2. The runner's centre passes
    // the edge after about 40 frames, which leaves some two seconds to fall.
    for (int i = 0; i < 150; ++i) {
        runner.transform().Translate(Vec3(0, 0, 0.05f), Space::World);
        engine.Step(kTick);
        // The box is 0.5 deep in front of its centre, so up to z = 1.5 it stands wholly on the
        // ground. Later heights belong to the drop and are left out of the minimum.
        if (runner.transform().position().z < 1.5f)
            minOnGround = std::min(minOnGround, runner.transform().position().y);
    }
    EXPECT_GT(minOnGround, 0.4f);
    EXPECT_LT(runner.transform().position().y, -5.0f);
}

// The holder's move, turn and scale put the ball at world (10, 2, 0). One second at world velocity
// (1, 0, 0) must end at x = 11. If the pose were written back as a local one, the holder's turn
// would send the motion along z and its scale would double it.
TEST_F(PhysicsTest, DynamicBodyUnderATransformedParentWritesItsWorldPose) {
    SceneObject& holder = engine.CreateObject("holder");
    holder.transform().SetPosition(Vec3(10, 0, 0));
    holder.transform().SetRotation(math::AngleAxis(90, Vec3(0, 1, 0)));
    holder.transform().SetLocalScale(Vec3(2));
    SceneObject& ball =
        Volume("ball", Vec3(0, 1, 0), "sphere", Vec3(0.5f), false, &holder.transform());
    RigidBody& body = ball.AddComponent<RigidBody>();
    body.useGravity = false;
    body.SetVelocity(Vec3(1, 0, 0));
    Run(1);
    EXPECT_NEAR(ball.transform().position().x, 11, 0.01f);
    EXPECT_NEAR(ball.transform().position().y, 2, 0.01f);
}

TEST_F(PhysicsTest, FixedTicksFollowGameTime) {
    Volume("a", Vec3(0));
    PhysicsWorld& world = engine.GetSubsystem<PhysicsWorld>();
    engine.Step(0.05f);  // 2 ticks, 0.01 left
    EXPECT_EQ(world.tickCount(), 2u);
    engine.Step(0.01f);  // 3
    EXPECT_EQ(world.tickCount(), 3u);
    engine.Step(1.0f);  // 50 due, 8 at most
    EXPECT_EQ(world.tickCount(), 3u + PhysicsWorld::kMaxTicksPerFrame);
    for (int i = 0; i < 60; ++i) engine.Step(1 / 60.0f);  // one second
    // 11 is the 3 ticks from before plus the 8 of the long frame. The other 42 that were due then
    // are dropped, not caught up later, so one second adds only its own 50. The tolerance covers
    // the rounding of sixty float steps.
    EXPECT_NEAR(double(world.tickCount()), 11 + 50, 1);
}

TEST_F(PhysicsTest, SteadyFramesAllocateNothing) {
    PhysicsWorld& world = engine.GetSubsystem<PhysicsWorld>();
    SceneObject& carrier = engine.CreateObject("carrier");
    for (int i = 0; i < 20; ++i)
        Volume("rider", Vec3(0, 1 + 0.2f * float(i), 0), "box", Vec3(0.5f, 0.2f, 0.5f), true,
               &carrier.transform());
    // The carrier goes 0.02 a tick, or 4 units during the warm-up, so it passes a row of posts 2
    // units apart and pairs come and go before the count begins.
    for (int i = 0; i < 20; ++i) Volume("post", Vec3(0, 2, 2.0f * float(i)), "box", Vec3(1), true);
    Volume("ground", Vec3(0, -0.5f, 0), "box", Vec3(100, 1, 100));
    SceneObject& ball = Volume("ball", Vec3(0, 2, -3), "sphere", Vec3(1));
    ball.AddComponent<RigidBody>();
    auto step = [&] {
        carrier.transform().Translate(Vec3(0, 0, 0.02f), Space::World);
        engine.Step(kTick);
    };
    for (int i = 0; i < 200; ++i) step();  // warm up: pools and arrays reach their size
    // Makes sure that the measured frames have touching pairs to work on; an empty scene would
    // pass for nothing.
    ASSERT_GT(world.touchingTriggerPairs(), 0);
    // Room for the test's own log, so that its growth is not counted against the engine. It must
    // come before the scope, which counts from its construction.
    log.reserve(log.size() + 1000);
    testing::AllocationScope scope;
    for (int i = 0; i < 20; ++i) step();
    EXPECT_EQ(scope.count(), 0u);
}

// ---- settings ----

TEST(PhysicsSettingsTest, ShippedSettingsLoad) {
    std::vector<content::Problem> problems;
    // Load, not Open: the channel kinds of the shipped content are not registered here.
    auto c = content::Content::Load(std::string(GOBBLE_SOURCE_DIR) + "/content", problems);
    // Everything below reads through the pointer, so a failed load has to end the test here.
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->physicsProblems().empty()) << c->physicsProblems().front().ToString();
    const PhysicsSettings& s = c->physics();
    int item = s.LayerIndex("Item");
    // An assertion, because a layer that is not found has no valid index to put to the collision
    // checks.
    ASSERT_GE(item, 0);
    EXPECT_FALSE(s.LayersCollide(item, item));
    EXPECT_TRUE(s.LayersCollide(item, s.LayerIndex("Hazard")));
    EXPECT_TRUE(s.LayersCollide(s.LayerIndex("Runner"), s.LayerIndex("Track")));
}

struct BadSettings {
    const char* name;
    const char* text;
    const char* expected;  // part of the message after "<source>: "
};

class BadSettingsTest : public ::testing::TestWithParam<BadSettings> {};

TEST_P(BadSettingsTest, GivesAClearErrorAndTheDefaults) {
    std::vector<std::string> errors;
    PhysicsSettings s = ParsePhysicsSettings(GetParam().text, "content/physics.json", errors);
    // Stops the test when there is no error, since front() below needs one.
    ASSERT_FALSE(errors.empty());
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the source name.
    EXPECT_EQ(errors.front().rfind("content/physics.json: ", 0), 0u) << errors.front();
    EXPECT_NE(errors.front().find(GetParam().expected), std::string::npos) << errors.front();
    // One error discards the whole text. In LayerNotAName the first layer "A" is good, yet the
    // result holds only the default layer.
    EXPECT_EQ(s.layers, std::vector<std::string>{"Default"});
    // Layer 5 has no name in the defaults, and still it collides.
    EXPECT_TRUE(s.LayersCollide(0, 5));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSettingsTest,
    ::testing::Values(
        BadSettings{"CutShort", R"({"layers": ["A", )", "not valid JSON"},
        BadSettings{"Empty", "", "not valid JSON"},
        BadSettings{"NotAnObject", "[1, 2]", "expected an object"},
        BadSettings{"LayersNotAnArray", R"({"layers": "A"})",
                    "/layers: expected a non-empty array"},
        BadSettings{"LayerNotAName", R"({"layers": ["A", 3]})",
                    "/layers/1: expected a non-empty layer name"},
        BadSettings{"LayerNamedTwice", R"({"layers": ["A", "A"]})",
                    "/layers/1: layer \"A\" named twice"},
        BadSettings{"IgnoreUnknownLayer", R"({"layers": ["A"], "ignore": [["A", "B"]]})",
                    "/ignore/0/1: unknown layer \"B\""},
        BadSettings{"IgnoreNotAPair", R"({"layers": ["A"], "ignore": [["A"]]})",
                    "/ignore/0: expected a pair"},
        BadSettings{"GravityNotNumbers", R"({"gravity": [0, "down", 0]})",
                    "/gravity: expected three numbers"},
        BadSettings{"UnknownKey", R"({"layer": ["A"]})", "/layer: unknown key"},
        // Beyond double range: the JSON library's out-of-range error, not only syntax errors.
        BadSettings{"GravityBeyondDouble", R"({"gravity": [0, -1e400, 0]})", "not valid JSON"},
        BadSettings{"GravityOutOfRange", R"({"gravity": [0, -3.4e38, 0]})",
                    "/gravity/1: gravity out of range"},
        BadSettings{"LayerIndexTooHigh", R"({"layers": {"A": 40}})",
                    "/layers/A: expected a layer index 0 to 31"},
        BadSettings{"LayerIndexTwice", R"({"layers": {"A": 1, "B": 1}})",
                    "/layers/B: layer 1 named twice"}),
    testing::CaseName());

// Layers may come as an object from name to index or as a list of entries with their own index,
// besides the plain list of names. "Zone" gets 5 although it is the first entry: the given index
// counts, not the place in the list.
TEST(PhysicsSettingsTest, LayersMayBeGivenByIndex) {
    std::vector<std::string> errors;
    PhysicsSettings s = ParsePhysicsSettings(
        R"({"layers": {"Default": 0, "Items": 8}, "ignore": [["Items", "Items"]]})", "x", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(s.LayerIndex("Items"), 8);
    EXPECT_FALSE(s.LayersCollide(8, 8));
    EXPECT_EQ(ParsePhysicsSettings(R"({"layers": [{"name": "Zone", "index": 5}]})", "x", errors)
                  .LayerIndex("Zone"),
              5);
}

TEST(PhysicsSettingsTest, TooManyLayersIsAnError) {
    std::string text = R"({"layers": [)";
    // Joins 33 names, "L0" to "L32", with a comma before each but the first: one more than the
    // limit.
    for (int i = 0; i < 33; ++i) text += (i ? ",\"L" : "\"L") + std::to_string(i) + "\"";
    text += "]}";
    std::vector<std::string> errors;
    ParsePhysicsSettings(text, "x.json", errors);
    // One error for the whole list; the element read below depends on it being there.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("at most 32 layers"), std::string::npos);
}

// A scene replaced faster than a physics tick (a restart every frame) leaves nothing behind:
// what its colliders held is freed with it, not at a tick that never comes.
TEST(PhysicsWorldScenes, SceneReplacedEveryFrameFreesItsColliders) {
    Engine e;
    // Each load builds the same 20 colliders, set 3 units apart.
    e.SetSceneLoader([](Engine& engine, int) {
        for (int i = 0; i < 20; ++i) {
            SceneObject& o = engine.CreateObject("box" + std::to_string(i));
            o.transform().SetPosition(Vec3(float(i) * 3, 0, 0));
            o.AddComponent<Collider>();
        }
        return true;
    });
    e.LoadSceneNow(0);
    PhysicsWorld& world = e.GetSubsystem<PhysicsWorld>();
    for (int frame = 0; frame < 200; ++frame) {
        // The load asked for here is carried out by the step after it, so each pass throws away a
        // scene that has never seen a tick.
        e.LoadScene(0);
        e.Step(1.0f / 60);  // shorter than a tick, and a load starts the tick count afresh
    }
    // No tick has run at all, so the cleaning up cannot have been done by one.
    EXPECT_EQ(world.tickCount(), 0u);
    // With the first load there were 201 scenes of 20 colliders. Anything kept from the old ones
    // would push these counts towards 4020.
    EXPECT_EQ(world.bodyCount(), 20);
    EXPECT_EQ(world.entriesHeld(), 20);
}

}  // namespace
}  // namespace gobble
