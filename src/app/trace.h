#pragma once
// The per-frame trace of a headless run (`gobble simulate --trace FILE`): one JSON line per
// frame with the runner, the camera, the pile's height and everything that was announced in
// the frame, in order: channel raises, haptic pops, analytics events, stored preferences
// written. docs/trace.md describes the format.
//
// The trace is an observer from outside the game. It subscribes to every channel through the
// channels' own listener lists, like any listener, and it sees haptics, analytics and the
// preference store by standing in front of those services; no game component knows it exists.
// A run without a trace makes none of this, so it costs nothing.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/ref.h"
#include "platform/scene/scene.h"

namespace gobble {
class Camera;
class PlayerController;
}  // namespace gobble

namespace gobble::app {

class Trace {
  public:
    // Writes to `out`, which the caller keeps open while the trace lives.
    explicit Trace(std::FILE* out);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Puts the trace in front of the haptics, analytics and preference services in `services`
    // (those set; the rest are left to the engine's own forms). Call before the engine is made;
    // the wrapped services must outlive the trace's use of them.
    void WrapServices(gobble::Services& services);
    // Subscribes to every channel asset `engine` holds now. Call before the first scene load
    // so that the trace's callback comes first on each channel: a raise is then written when it
    // begins, before any response it sets off (and so before any raise nested in it).
    void Attach(Engine& engine);
    // Unsubscribes from the channels (the engine must still exist).
    void Detach();

    // Writes the line of the frame just stepped.
    void EndFrame();
    // Writes what was announced since the last line outside any frame (while the first scene
    // loaded, at quit), as a line marked "at": `where`; nothing if nothing was announced. Call
    // it after a scene loaded outside a frame, so that the next line names that scene.
    void FlushOutside(const char* where);

    // Lines written so far.
    long lines() const { return lines_; }
    bool failed() const { return failed_; }

    struct Tap;  // one channel's subscription

  private:
    struct ServiceTaps;  // the stand-ins for haptics, analytics and preferences
    friend struct ServiceTaps;

    void WriteLine(const char* outside);
    void FindRunnerAndCamera();

    std::FILE* out_;
    Engine* engine_ = nullptr;
    std::vector<std::unique_ptr<Tap>> taps_;
    std::unique_ptr<ServiceTaps> services_;

    // The pending line's events, its arrays' contents built as they happen.
    std::string raises_, analytics_, prefs_;
    int hapticPops_ = 0;
    std::string line_;
    long lines_ = 0;
    bool failed_ = false;

    int sceneAtStart_ = -1;  // the scene active when the coming frame begins
    int seenSceneLoads_ = -1;
    Ref<PlayerController> runner_;
    Ref<Camera> camera_;
};

class Launch;

// A trace written to a file for one run, from the launch to the quit: what `simulate --trace`
// and `play --trace` share. Without a file name it does nothing.
class TraceFile {
  public:
    // Opens `path` for writing; false, with a line on stderr, when it cannot be written.
    bool Open(const std::optional<std::string>& path);
    bool on() const { return trace_ != nullptr; }
    // Before the launch prepares its engine: the trace stands in front of its services.
    void Tap(Launch& launch);
    // Before the first scene loads, and after it has loaded.
    void Attach(Engine& engine);
    void AfterLoad();
    // After each game step.
    void EndStep();
    // After the launch's quit: the last line, the file closed. False, with a line on stderr,
    // when something could not be written.
    bool Finish();

  private:
    std::string path_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
    std::unique_ptr<Trace> trace_;
};

}  // namespace gobble::app
