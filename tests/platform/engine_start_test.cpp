// Start comes once, in creation order, to live components only; components on inactive objects
// wait outside the queue until they become live.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene.h"

namespace gobble {
namespace {

std::vector<std::string> gStarts;

struct Starter : Component {
    std::string id;
    SceneObject* activateOnStart = nullptr;
    void Start() override {
        gStarts.push_back(id);
        if (activateOnStart) activateOnStart->SetActive(true);
    }
};

class EngineStartTest : public ::testing::Test {
  protected:
    void SetUp() override { gStarts.clear(); }
    Starter& Make(const std::string& id, bool active) {
        auto& o = engine.CreateObject(id);
        o.SetActive(active);
        auto& s = o.AddComponent<Starter>();
        s.id = id;
        return s;
    }
    Engine engine;
};

TEST_F(EngineStartTest, InactiveObjectsHoldNothingInTheQueue) {
    for (int i = 0; i < 1000; ++i) Make("idle" + std::to_string(i), false);
    Starter& live = Make("live", true);
    EXPECT_EQ(engine.pendingStarts(), 1u);
    engine.Step(0.02f);
    EXPECT_EQ(engine.pendingStarts(), 0u);
    EXPECT_EQ(gStarts, std::vector<std::string>{"live"});
    // Activated, one starts on the next frame, once.
    engine.objects()[5]->SetActive(true);
    EXPECT_EQ(engine.pendingStarts(), 1u);
    engine.Step(0.02f);
    engine.objects()[5]->SetActive(false);
    engine.objects()[5]->SetActive(true);
    engine.Step(0.02f);
    EXPECT_EQ(gStarts, (std::vector<std::string>{"live", "idle5"}));
    (void)live;
}

TEST_F(EngineStartTest, StartsFollowCreationOrderWhateverOrderTheyBecameLive) {
    // c, then a (created first) become live; a starts first. During a's Start, b (created
    // after a) becomes live and starts in the same pass; d's Start wakes e, created before d,
    // which waits for the next frame.
    Starter& a = Make("a", false);
    Starter& b = Make("b", false);
    Starter& e = Make("e", false);
    Starter& c = Make("c", false);
    Starter& d = Make("d", false);
    a.activateOnStart = &b.object();
    d.activateOnStart = &e.object();
    c.object().SetActive(true);
    d.object().SetActive(true);
    a.object().SetActive(true);
    engine.Step(0.02f);
    EXPECT_EQ(gStarts, (std::vector<std::string>{"a", "b", "c", "d"}));
    engine.Step(0.02f);
    EXPECT_EQ(gStarts, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST_F(EngineStartTest, ComponentDisabledBeforeItsStartWaitsUntilEnabled) {
    Starter& kept = Make("kept", true);
    kept.SetEnabled(false);
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_TRUE(gStarts.empty());
    EXPECT_EQ(engine.pendingStarts(), 0u);
    kept.SetEnabled(true);
    engine.Step(0.02f);
    EXPECT_EQ(gStarts, std::vector<std::string>{"kept"});
}

}  // namespace
}  // namespace gobble
