// A listener whose channel changes while it listens, and raises that loop back on themselves.
#include <gtest/gtest.h>

#include <string>

#include "channels/listeners.h"
#include "game_types.h"
#include "platform/render/render.h"
#include "platform/scene/engine.h"

namespace gobble {
namespace {

struct Counter : Component {
    int heard = 0;
    IntEvent* reraise = nullptr;  // raises this channel again on every value heard
    void Hear(int v) {
        ++heard;
        if (reraise) reraise->Raise(v + 1);
    }
    void Tick() { ++heard; }
    static void Describe(TypeInfo<Counter>& t) {
        t.Operation<&Counter::Hear>("Hear");
        t.Operation<&Counter::Tick>("Tick");
    }
};

class ChannelSafetyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterGameTypes();
        Registry::Global().Register<Counter>("TestCounter");
    }
    // A listener on `channel` whose response counts; enabled.
    IntListener& Listen(IntEvent& channel, Counter*& counter) {
        auto& o = engine.CreateObject("listener");
        counter = &o.AddComponent<Counter>();
        o.SetActive(false);
        auto& l = o.AddComponent<IntListener>();
        l.gameEvent = &channel;
        l.response.Add(*counter, "Hear");
        o.SetActive(true);
        return l;
    }
    Engine engine;
};

TEST_F(ChannelSafetyTest, ListenerLeavesTheChannelItJoinedWhenItsChannelChanged) {
    // The channel is changed while the listener is enabled, through the field or the setter;
    // then the listener goes (destroyed, or only disabled). It must leave the first channel:
    // the channel outlives it and would call it after it is gone.
    struct Case {
        const char* name;
        bool setter;
        bool destroy;
    };
    for (Case c : {Case{"field, destroyed", false, true}, Case{"setter, destroyed", true, true},
                   Case{"field, disabled", false, false}}) {
        SCOPED_TRACE(c.name);
        IntEvent& first = engine.assets().Create<IntEvent>("first");
        IntEvent& second = engine.assets().Create<IntEvent>("second");
        Counter* counter = nullptr;
        IntListener& l = Listen(first, counter);
        if (c.setter) {
            l.SetGameEvent(&second);
        } else {
            l.gameEvent = &second;
        }
        first.Raise(1);  // still on the channel it joined
        EXPECT_EQ(counter->heard, 1);
        if (c.destroy) {
            engine.Destroy(l.object());
            engine.Step(0.02f);
        } else {
            l.SetEnabled(false);
        }
        EXPECT_EQ(first.listenerCount(), 0u);
        EXPECT_EQ(second.listenerCount(), 0u);
        if (!c.destroy) {
            first.Raise(2);
            EXPECT_EQ(counter->heard, 1);
            // Enabled again, it joins the channel it names now.
            l.SetEnabled(true);
            second.Raise(3);
            EXPECT_EQ(counter->heard, 2);
            EXPECT_EQ(first.listenerCount(), 0u);
        }
    }
}

TEST_F(ChannelSafetyTest, ListenersLeavingAndJoiningDuringARaiseDoNotDisturbIt) {
    // Every listener's response disables the listener after it and enables a new one: the raise
    // in progress still reaches exactly the ones it started with.
    IntEvent& ch = engine.assets().Create<IntEvent>("ch");
    Counter* counters[4];
    IntListener* listeners[4];
    for (int i = 0; i < 4; ++i) listeners[i] = &Listen(ch, counters[i]);
    struct Churn : Component {
        IntListener* off = nullptr;
        IntListener* on = nullptr;
        void Go(int) {
            if (off) off->SetEnabled(false);
            if (on) on->SetEnabled(true);
        }
        static void Describe(TypeInfo<Churn>& t) { t.Operation<&Churn::Go>("Go"); }
    };
    Registry::Global().Register<Churn>("TestChurn");
    auto& churn = listeners[0]->object().AddComponent<Churn>();
    churn.off = listeners[1];
    churn.on = listeners[3];
    listeners[3]->SetEnabled(false);
    listeners[0]->response.Add(churn, "Go");
    ch.Raise(1);
    EXPECT_EQ(counters[0]->heard, 1);
    EXPECT_EQ(counters[1]->heard, 1);  // left during the raise: still heard it
    EXPECT_EQ(counters[2]->heard, 1);
    EXPECT_EQ(counters[3]->heard, 0);  // joined during the raise: from the next one
    churn.off = churn.on = nullptr;
    ch.Raise(2);
    EXPECT_EQ(counters[1]->heard, 1);
    EXPECT_EQ(counters[3]->heard, 1);
    EXPECT_EQ(ch.listenerCount(), 3u);
}

TEST_F(ChannelSafetyTest, RaisesThatLoopBackStopWithOneMessageAndTheGameGoesOn) {
    // A channel whose response raises it again, and a button whose click clicks itself.
    for (bool button : {false, true}) {
        SCOPED_TRACE(button ? "button clicking itself" : "channel raising itself");
        ::testing::internal::CaptureStderr();
        int calls = 0;
        if (button) {
            auto& o = engine.CreateObject("button");
            auto& b = o.AddComponent<UiButton>();
            b.onClick.Add(b, "Click");
            auto& counter = o.AddComponent<Counter>();
            b.onClick.Add(counter, "Tick");
            b.Click();
            calls = counter.heard;
        } else {
            IntEvent& loop = engine.assets().Create<IntEvent>("Loop");
            Counter* counter = nullptr;
            Listen(loop, counter);
            counter->reraise = &loop;
            loop.Raise(0);
            calls = counter->heard;
            // Later raises run again, as far as the limit.
            counter->reraise = nullptr;
            loop.Raise(0);
            EXPECT_EQ(counter->heard, calls + 1);
        }
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_GT(calls, 0);
        EXPECT_LE(calls, RaiseGuard::kMaxDepth);
        EXPECT_EQ(RaiseGuard::depth(), 0);
        // One message, naming the loop.
        EXPECT_NE(err.find("in a loop"), std::string::npos) << err;
        EXPECT_EQ(err.find("in a loop"), err.rfind("in a loop")) << err;
        if (!button) {
            EXPECT_NE(err.find("Loop"), std::string::npos) << err;
        }
        engine.Step(0.02f);  // the game goes on
    }
}

}  // namespace
}  // namespace gobble
