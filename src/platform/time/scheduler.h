#pragma once
#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/time/sequence.h"

namespace gobble {

struct SequenceState {
    Sequence::Handle coroutine;
    Component* owner = nullptr;
    uint32_t id = 0;
    double wakeTime = 0;
    uint64_t wakeAfterFrame = 0;  // never resumes in the frame in which it started waiting
    bool running = false;
    bool stopRequested = false;
    bool dead = false;
};

// Runs the timed sequences of one engine.
class Scheduler {
  public:
    explicit Scheduler(const double& time, const uint64_t& frame) : time_(time), frame_(frame) {}
    ~Scheduler();

    SequenceHandle Start(Component& owner, Sequence sequence);
    void Stop(SequenceHandle handle);
    void StopAll(const Component& owner);
    // Every sequence of every component (the whole scene goes).
    void StopEverything();
    bool IsRunning(SequenceHandle handle) const;
    // Resumes every sequence whose wait has come due (frame step 6).
    void ResumeDue();
    size_t count() const;

    // Called by Wait from inside a sequence.
    void Suspend(SequenceState& state, float seconds);

  private:
    void Resume(SequenceState& state);
    void Kill(SequenceState& state);
    void Compact();

    const double& time_;
    const uint64_t& frame_;
    std::vector<std::unique_ptr<SequenceState>> states_;
    std::vector<std::unique_ptr<SequenceState>> spare_;
    uint32_t nextId_ = 1;
    bool needsCompact_ = false;
    int resumeDepth_ = 0;
};

}  // namespace gobble
