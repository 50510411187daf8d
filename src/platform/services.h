#pragma once
// The services the game reaches through the engine. Each has a real form (elsewhere in
// platform/ or desktop/) and a small form for tests, defined here.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/math.h"

namespace gobble {

// Persistent int and string values by key. Save() asks for the values set so far to be kept; a
// store on disk writes them at Flush(), which the engine calls at the end of every frame, so
// that everything saved in one frame is stored together. Values not yet flushed may be lost when
// the game is killed; flushed ones never are.
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void Save() = 0;
    // Writes what Save asked for. In a frame: never waits long on the disk or another program.
    virtual void Flush() {}
    // The last write at quit, outside any frame: may wait a little for another program's lock.
    virtual void FlushBeforeExit() { Flush(); }
};

enum class ProgressionStatus { Start, Complete, Fail };
const char* ToString(ProgressionStatus status);

class AnalyticsReporter {
  public:
    virtual ~AnalyticsReporter() = default;
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression,
                                  int score) = 0;
    virtual void DesignEvent(const std::string& name, float value) = 0;
};

class Haptics {
  public:
    virtual ~Haptics() = default;
    virtual void Init() = 0;
    virtual void Pop() = 0;  // a short pop pulse
};

// Whole seconds since 1970-01-01 00:00 UTC, truncated toward zero.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual int32_t NowUtcSeconds() = 0;
};

// The reference screen the game's pointer is measured on: 540 pixels wide (960 high in
// portrait). Every pointer, whatever the window's size, the screen's pixel density or the
// browser's zoom, reaches the game in these pixels, so that a drag across a fifth of the screen
// is 108 pixels and steers the same on every screen.
inline constexpr float kReferenceScreenWidth = 540;
inline constexpr float kReferenceScreenHeight = 960;

// The primary pointer (first mouse button or first finger) as seen at the start of a frame.
// Positions are pixels of the reference screen with the origin at the bottom-left corner.
struct PointerState {
    bool held = false;
    bool releasedThisFrame = false;
    Vec2 position{0, 0};
};

class PointerInput {
  public:
    virtual ~PointerInput() = default;
    // Called once per frame, at the start of the frame.
    virtual PointerState Sample() = 0;
};

// ---- Forms for tests and headless runs ----

class MemoryPreferenceStore : public PreferenceStore {
  public:
    int GetInt(const std::string& key, int defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    void Save() override;

    // What a kill would leave: the values as of the last Save().
    MemoryPreferenceStore SavedCopy() const;
    int saveCount = 0;

  private:
    std::map<std::string, int> ints_, savedInts_;
    std::map<std::string, std::string> strings_, savedStrings_;
};

class RecordingAnalytics : public AnalyticsReporter {
  public:
    struct Event {
        bool progression = false;
        ProgressionStatus status = ProgressionStatus::Start;
        std::string name;
        float value = 0;  // score for progression events
    };
    void ProgressionEvent(ProgressionStatus status, const std::string& progression,
                          int score) override;
    void DesignEvent(const std::string& name, float value) override;
    int Count(const std::string& name) const;
    std::vector<Event> events;
};

class RecordingHaptics : public Haptics {
  public:
    void Init() override { ++inits; }
    void Pop() override { ++pops; }
    int inits = 0;
    int pops = 0;
};

class FakeClock : public Clock {
  public:
    explicit FakeClock(int32_t now = 1'700'000'000) : now(now) {}
    int32_t NowUtcSeconds() override { return now; }
    int32_t now;
};

// A pointer driven by the test or by a script: set `state` before each step. The
// release flag is cleared after one sample.
class ScriptedPointer : public PointerInput {
  public:
    PointerState Sample() override;
    void Press(Vec2 at) {
        state.held = true;
        state.position = at;
    }
    void MoveTo(Vec2 at) { state.position = at; }
    void Release() {
        state.held = false;
        state.releasedThisFrame = true;
    }
    PointerState state;
};

}  // namespace gobble
