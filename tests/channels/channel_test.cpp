/*
 * Checks who hears a raised channel and in what order, including when listeners come, go or raise
 * again in the middle of a raise. A raise reaches a listener, whose response calls an operation of
 * a Receiver by name, and most of these append to one shared log. Comparing the whole log with the
 * expected one proves order, reach and the absence of extra calls together. The rule underneath is
 * that a raise serves the listeners subscribed when it began.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "channels/listeners.h"
#include "game_types.h"
#include "support/alloc_counter.h"

namespace gobble {
namespace {

// Shared by the tests and by the receivers in them, so it has to be emptied before each test, and
// between the passes of a test that loops.
std::vector<std::string> gHeard;

struct Receiver : Component {
    std::string id;
    // Side effects of hearing a value, for the tests of changes made during a raise.
    IntListener* disableOnHear = nullptr;
    // Switching on a listener that is already on adds no second subscription, so this may stay set
    // over several raises.
    IntListener* enableOnHear = nullptr;
    IntEvent* raiseOnHear = nullptr;
    // Limits the nested raise to one value. A receiver that raises its own channel would otherwise
    // set itself off again without end.
    int raiseWhenHearing = 0;
    int raiseValue = 0;
    void Hear(int v) {
        // Logged before the side effects, so the entry for a value comes ahead of anything a
        // nested raise adds.
        gHeard.push_back(id + ":" + std::to_string(v));
        if (disableOnHear) disableOnHear->SetEnabled(false);
        if (enableOnHear) enableOnHear->SetEnabled(true);
        if (raiseOnHear && v == raiseWhenHearing) raiseOnHear->Raise(raiseValue);
    }
    void Ping() { gHeard.push_back(id + ":ping"); }
    // Unlike the operations above it builds no string, which lets the allocation test measure the
    // raise alone.
    void Count() { ++count; }
    int count = 0;
    // Responses look operations up by these names, so the strings passed to response.Add must
    // match them.
    static void Describe(TypeInfo<Receiver>& t) {
        t.Operation<&Receiver::Hear>("Hear");
        t.Operation<&Receiver::Ping>("Ping");
        t.Operation<&Receiver::Count>("Count");
    }
};

class ChannelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterGameTypes();
        Registry::Global().Register<Receiver>("TestReceiver");
        gHeard.clear();
    }
    // Builds a receiver and a listener on one object and subscribes it at the very end. Listeners
    // therefore join a channel in the order in which this is called.
    IntListener& MakeListener(const std::string& id, IntEvent* channel) {
        auto& o = engine.CreateObject(id);
        auto& r = o.AddComponent<Receiver>();
        // Using an id again replaces the entry, so a lookup finds the latest receiver of that
        // name.
        receivers[id] = &r;
        r.id = id;
        // A listener joins its channel when it becomes enabled. With the object inactive, channel
        // and response can be filled in first; added to an active object, it would be enabled with
        // no channel to join.
        o.SetActive(false);
        auto& l = o.AddComponent<IntListener>();
        l.gameEvent = channel;
        l.response.Add(r, "Hear");
        o.SetActive(true);
        return l;
    }
    Engine engine;
    std::map<std::string, Receiver*> receivers;
};

// Disabling leaves the channel and enabling joins at the end, so A gives up its first place and
// the second raise reaches B before A.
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
    // The raise comes a frame after Destroy, so nothing is claimed here about a raise between the
    // two.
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
    // Does the same as the inactive object in MakeListener, on the component alone: it is off
    // while the channel is set, then joins on being enabled.
    l.SetEnabled(false);
    l.gameEvent = &ch;
    l.response.Add(r, "Ping");
    l.SetEnabled(true);
    ch.Raise();
    // A raise without an argument and one with an explicit Void value reach the response alike.
    ch.Raise(Void{});
    EXPECT_EQ(gHeard, (std::vector<std::string>{"R:ping", "R:ping"}));
}

TEST_F(ChannelTest, DisabledBeforeTheRaiseHearsNothing) {
    IntEvent& ch = engine.assets().Create<IntEvent>("ch");
    auto& a = MakeListener("A", &ch);
    MakeListener("B", &ch);
    a.SetEnabled(false);
    ch.Raise(1);
    ch.Raise(2);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"B:1", "B:2"}));
}

TEST_F(ChannelTest, AllListenersDisabledIsLikeANewChannel) {
    IntEvent& ch = engine.assets().Create<IntEvent>("ch");
    auto& a = MakeListener("A", &ch);
    auto& b = MakeListener("B", &ch);
    // Two ways of leaving are covered: B through its inactive object, A through its own switch.
    b.object().SetActive(false);
    a.SetEnabled(false);
    EXPECT_EQ(ch.listenerCount(), 0u);
    ch.Raise(1);
    EXPECT_TRUE(gHeard.empty());
    // And it takes listeners again like a new one.
    a.SetEnabled(true);
    ch.Raise(2);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"A:2"}));
}

TEST_F(ChannelTest, ListenerDisabledDuringARaiseStillHearsIt) {
    // First case: A's response disables B, placed later. Second: A's response disables A
    // itself. Either way the raise in progress reaches everyone it started with.
    for (bool self : {false, true}) {
        SCOPED_TRACE(self ? "disabling itself" : "disabling a later listener");
        gHeard.clear();
        // A channel of its own for each pass, because the listeners of the first pass are still in
        // the engine and would answer on a shared one.
        IntEvent& ch = engine.assets().Create<IntEvent>(self ? "self" : "later");
        auto& a = MakeListener("A", &ch);
        auto& b = MakeListener("B", &ch);
        MakeListener("C", &ch);
        IntListener& victim = self ? a : b;
        receivers["A"]->disableOnHear = &victim;
        ch.Raise(1);
        receivers["A"]->disableOnHear = nullptr;
        ch.Raise(2);
        if (self) {
            EXPECT_EQ(gHeard, (std::vector<std::string>{"A:1", "B:1", "C:1", "B:2", "C:2"}));
        } else {
            EXPECT_EQ(gHeard, (std::vector<std::string>{"A:1", "B:1", "C:1", "A:2", "C:2"}));
        }
    }
}

// On 1, A switches B on after the raise has begun, so B misses that value and hears 2, once.
TEST_F(ChannelTest, ListenerEnabledDuringARaiseHearsFromTheNextOne) {
    IntEvent& ch = engine.assets().Create<IntEvent>("ch");
    MakeListener("A", &ch);
    auto& b = MakeListener("B", &ch);
    b.SetEnabled(false);
    receivers["A"]->enableOnHear = &b;
    ch.Raise(1);
    ch.Raise(2);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"A:1", "A:2", "B:2"}));
}

// A hears 1 and raises 2 before B has had its turn. That inner raise runs through A and B first,
// so B hears 2 ahead of 1; then B's own nested raise adds C:3.
TEST_F(ChannelTest, NestedRaiseRunsToCompletionFirst) {
    IntEvent& ch = engine.assets().Create<IntEvent>("ch");
    IntEvent& other = engine.assets().Create<IntEvent>("other");
    MakeListener("A", &ch);
    MakeListener("B", &ch);
    MakeListener("C", &other);
    // A raises the same channel again on 1, B raises another channel on 1.
    receivers["A"]->raiseOnHear = &ch;
    receivers["A"]->raiseWhenHearing = 1;
    receivers["A"]->raiseValue = 2;
    receivers["B"]->raiseOnHear = &other;
    receivers["B"]->raiseWhenHearing = 1;
    receivers["B"]->raiseValue = 3;
    ch.Raise(1);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"A:1", "A:2", "B:2", "B:1", "C:3"}));
}

TEST_F(ChannelTest, SceneChangeUnsubscribesTheSceneListeners) {
    IntEvent& ch = engine.assets().Create<IntEvent>("ch");
    MakeListener("A", &ch);
    MakeListener("B", &ch);
    // The channel is an asset and outlives the scene's objects, so it must not keep callbacks to
    // listeners that are gone.
    engine.LoadSceneNow(0);
    EXPECT_EQ(ch.listenerCount(), 0u);
    ch.Raise(1);
    EXPECT_TRUE(gHeard.empty());
}

TEST_F(ChannelTest, InertListenersAndUnknownRemovals) {
    IntEvent& ch = engine.assets().Create<IntEvent>("ch");
    // No channel: enabling and disabling do nothing.
    auto& o = engine.CreateObject("inert");
    auto& unbound = o.AddComponent<IntListener>();
    unbound.SetEnabled(false);
    unbound.SetEnabled(true);
    // A channel but no responses: it hears the raise and does nothing with it.
    o.SetActive(false);
    auto& silent = o.AddComponent<IntListener>();
    silent.gameEvent = &ch;
    o.SetActive(true);
    EXPECT_EQ(ch.listenerCount(), 1u);
    ch.Raise(5);
    // Removing a callback that is not subscribed changes nothing.
    ch.RemoveListener({&ch, [](void*, const int&) {}});
    EXPECT_EQ(ch.listenerCount(), 1u);
    EXPECT_TRUE(gHeard.empty());
}

TEST_F(ChannelTest, RemovingADuplicateCallbackRemovesItsLastOccurrence) {
    IntEvent& ch = engine.assets().Create<IntEvent>("ch");
    static std::vector<std::string>* heard = &gHeard;
    // The pointer passed back is the text to log. Both callbacks share this function, so the
    // pointer is what tells them apart.
    auto say = [](void* who, const int&) { heard->push_back(static_cast<const char*>(who)); };
    static char x[] = "x", y[] = "y";
    IntEvent::Callback cx{x, say}, cy{y, say};
    ch.AddListener(cx);
    ch.AddListener(cy);
    ch.AddListener(cx);
    // From x, y, x the last x goes, leaving x, y. Removing the first one would have left y, x.
    ch.RemoveListener(cx);
    ch.Raise(0);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"x", "y"}));
}

TEST_F(ChannelTest, RaiseAllocatesNothing) {
    IntEvent& ch = engine.assets().Create<IntEvent>("ch");
    auto& o = engine.CreateObject("counter");
    auto& r = o.AddComponent<Receiver>();
    o.SetActive(false);
    for (int i = 0; i < 8; ++i) {
        auto& l = o.AddComponent<IntListener>();
        l.gameEvent = &ch;
        l.response.Add(r, "Count");
    }
    o.SetActive(true);
    ::gobble::testing::AllocationScope scope;
    // The scope opens after the setup, so only the raises are counted. Eight listeners on one
    // receiver over 100 raises make 800 calls, which shows that the responses really ran.
    for (int i = 0; i < 100; ++i) ch.Raise(i);
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(r.count, 800);
}

}  // namespace
}  // namespace gobble
