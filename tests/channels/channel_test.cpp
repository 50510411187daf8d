#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/listeners.h"
#include "game_types.h"

namespace gobble {
namespace {

std::vector<std::string> gHeard;

struct Receiver : Component {
    std::string id;
    void Hear(int v) { gHeard.push_back(id + ":" + std::to_string(v)); }
    void Ping() { gHeard.push_back(id + ":ping"); }
    static void Describe(TypeInfo<Receiver>& t) {
        t.Operation("Hear", &Receiver::Hear);
        t.Operation("Ping", &Receiver::Ping);
    }
};

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        Registry::Global().Register<Receiver>("TestReceiver");
        gHeard.clear();
    }
    IntListener& MakeListener(const std::string& id, IntEvent* channel) {
        auto& o = engine.CreateObject(id);
        auto& r = o.AddComponent<Receiver>();
        r.id = id;
        o.SetActive(false);
        auto& l = o.AddComponent<IntListener>();
        l.gameEvent = channel;
        l.response.Add(r, "Hear");
        o.SetActive(true);
        return l;
    }
    Engine engine;
};

TEST_F(ChannelTest, ListenersRunInOrderAndReenabledMovesToEnd) {
    IntEvent& ch = engine.assets().Create<IntEvent>("ch");
    auto& a = MakeListener("A", &ch);
    MakeListener("B", &ch);
    ch.Raise(1);
    a.SetEnabled(false);
    a.SetEnabled(true);
    ch.Raise(2);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"A:1", "B:1", "B:2", "A:2"}));
}

TEST_F(ChannelTest, DestroyedListenerHearsNothing) {
    IntEvent& ch = engine.assets().Create<IntEvent>("ch");
    auto& a = MakeListener("A", &ch);
    engine.Destroy(a.object());
    engine.Step(0.02f);
    ch.Raise(3);
    EXPECT_TRUE(gHeard.empty());
    EXPECT_EQ(ch.listenerCount(), 0u);
}

TEST_F(ChannelTest, VoidRaiseReachesResponses) {
    VoidEvent& ch = engine.assets().Create<VoidEvent>("v");
    auto& o = engine.CreateObject("r");
    auto& r = o.AddComponent<Receiver>();
    r.id = "R";
    auto& l = o.AddComponent<VoidListener>();
    l.SetEnabled(false);
    l.gameEvent = &ch;
    l.response.Add(r, "Ping");
    l.SetEnabled(true);
    ch.Raise();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"R:ping"}));
}

}  // namespace
}  // namespace gobble
