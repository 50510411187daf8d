// The trace's lines: raises in the order they began (nested ones after the raise that set them
// off), payloads as JSON, and what reached haptics, analytics and the preference store.
#include "app/trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "channels/listeners.h"
#include "game_types.h"

namespace gobble::app {
namespace {

using nlohmann::json;

// Drives a Trace through a small Engine and reads back the JSON lines it wrote to a temporary
// file. Rig wires the two together with one channel of each payload kind and services that keep
// what they receive. A test steps the engine, raises channels or calls services, and ends the
// frame to get a line; Lines then parses the file for comparison.
std::vector<json> Lines(std::FILE* f) {
    // The trace writes to this same stream, so its buffered output must be flushed and the
    // position moved back before reading.
    std::fflush(f);
    std::rewind(f);
    std::vector<json> out;
    std::string line;
    for (int c; (c = std::fgetc(f)) != EOF;) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        // A line counts only once its newline is read, so an unterminated tail would be missing
        // from the result.
        out.push_back(json::parse(line));
        line.clear();
    }
    return out;
}

// The order of setup matters. The services are wrapped before the engine is built, so that the
// engine calls them through the trace, and the channels are created before Attach, so that they
// are there to be listened to.
struct Rig {
    Rig() : file(std::tmpfile()), trace(file) {
        RegisterGameTypes();
        Services s{&prefs, &analytics, &haptics};
        trace.WrapServices(s);
        engine = std::make_unique<Engine>(s);
        auto& a = engine->assets();
        hit = &a.Create<IntEvent>("Hit");
        said = &a.Create<StringEvent>("Said");
        moved = &a.Create<Vector3Event>("Moved");
        target = &a.Create<SceneObjectEvent>("Target");
        done = &a.Create<VoidEvent>("Done");
        trace.Attach(*engine);
    }
    // The trace lets go of the channels while the engine that owns them still exists, and the file
    // is closed last.
    ~Rig() {
        trace.Detach();
        engine.reset();
        std::fclose(file);
    }
    MemoryPreferenceStore prefs;
    RecordingAnalytics analytics;
    RecordingHaptics haptics;
    // Declared before the trace, which is constructed from it.
    std::FILE* file;
    Trace trace;
    std::unique_ptr<Engine> engine;
    IntEvent* hit;
    StringEvent* said;
    Vector3Event* moved;
    SceneObjectEvent* target;
    VoidEvent* done;
};

TEST(Trace, RaisesInTheOrderTheyBeganWithTheirPayloads) {
    Rig rig;
    // A listener of Hit that says something: the saying is nested in the hit.
    rig.hit->AddListener({&rig, [](void* r, const int& v) {
                              static_cast<Rig*>(r)->said->Raise("hit " + std::to_string(v));
                          }});
    SceneObject& top = rig.engine->CreateObject("Top \"bun\"");
    // What is raised after a Step and before EndFrame goes on that frame's line.
    rig.engine->Step(0.5f);
    rig.hit->Raise(3);
    rig.moved->Raise(Vec3(1.5f, -2, 0.1f));
    rig.target->Raise(&top);
    // A null object and a channel without a payload are both written as null.
    rig.target->Raise(nullptr);
    rig.done->Raise();
    rig.trace.EndFrame();
    rig.engine->Step(0.25f);
    rig.trace.EndFrame();

    std::vector<json> lines = Lines(rig.file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["frame"], 1);
    EXPECT_EQ(lines[0]["time"], 0.5);
    EXPECT_EQ(lines[0]["runner"], nullptr);
    EXPECT_EQ(lines[0]["camera"], nullptr);
    // The payload 0.1f must be written as 0.1: widened to a double it would be 0.10000000149 and
    // would not equal the expected value.
    EXPECT_EQ(lines[0]["raises"], json::parse(R"([
        {"channel":"Hit","kind":"IntEvent","payload":3},
        {"channel":"Said","kind":"StringEvent","payload":"hit 3"},
        {"channel":"Moved","kind":"Vector3Event","payload":[1.5,-2,0.1]},
        {"channel":"Target","kind":"SceneObjectEvent","payload":"Top \"bun\""},
        {"channel":"Target","kind":"SceneObjectEvent","payload":null},
        {"channel":"Done","kind":"VoidEvent","payload":null}])"));
    EXPECT_EQ(lines[1]["frame"], 2);
    EXPECT_EQ(lines[1]["time"], 0.75);
    // A quiet frame still has its "raises" list, but the "haptics" key is left out.
    EXPECT_EQ(lines[1]["raises"], json::array());
    EXPECT_FALSE(lines[1].contains("haptics"));
}

TEST(Trace, ServicesAreNotedAndStillServed) {
    Rig rig;
    rig.engine->Step(0.1f);
    rig.engine->haptics().Pop();
    rig.engine->haptics().Pop();
    rig.engine->analytics().ProgressionEvent(ProgressionStatus::Complete, "Level 2", 0);
    rig.engine->analytics().DesignEvent("Session:1:Played", 12.5f);
    rig.engine->prefs().SetInt("score", 7);
    rig.engine->prefs().SetString("SessionStarted", "YES");
    rig.trace.EndFrame();
    // Set after the frame's line was ended, so it waits for FlushOutside, which labels its line
    // with "at" in addition to the last frame's number.
    rig.engine->prefs().SetInt("NewLevel", 3);
    rig.trace.FlushOutside("quit");
    rig.trace.FlushOutside("quit");  // nothing new: no line

    std::vector<json> lines = Lines(rig.file);
    ASSERT_EQ(lines.size(), 2u);
    // Pops are noted as a count, while analytics and preferences are listed call by call.
    EXPECT_EQ(lines[0]["haptics"], 2);
    EXPECT_EQ(lines[0]["analytics"], json::parse(R"([
        {"progression":"complete","name":"Level 2","score":0},
        {"design":"Session:1:Played","value":12.5}])"));
    EXPECT_EQ(lines[0]["prefs"], json::parse(R"([
        {"key":"score","value":7},{"key":"SessionStarted","value":"YES"}])"));
    EXPECT_EQ(lines[1]["at"], "quit");
    EXPECT_EQ(lines[1]["frame"], 1);
    EXPECT_EQ(lines[1]["prefs"], json::parse(R"([{"key":"NewLevel","value":3}])"));

    // The trace passes each call on, so the wrapped services hold the same results as without it.
    EXPECT_EQ(rig.haptics.pops, 2);
    EXPECT_EQ(rig.analytics.events.size(), 2u);
    EXPECT_EQ(rig.prefs.GetInt("score", 0), 7);
    EXPECT_EQ(rig.prefs.GetInt("NewLevel", 0), 3);
}

TEST(Trace, DetachedTraceHearsNothingMore) {
    Rig rig;
    const size_t before = rig.hit->listenerCount();
    rig.trace.Detach();
    // The trace holds one listener on each channel, and Detach takes away just that one. Rig's
    // destructor calls Detach again, so a second call must do no harm.
    EXPECT_EQ(rig.hit->listenerCount(), before - 1);
    rig.hit->Raise(1);
    EXPECT_EQ(rig.done->listenerCount(), 0u);
}

}  // namespace
}  // namespace gobble::app
