#include "platform/time/scheduler.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/scene/component.h"
#include "platform/scene/engine.h"

namespace gobble {

// A wait is due once the frame time reaches its wake time; the tolerance absorbs the rounding
// of summed frame times (50 frames of 0.02 s make 1 s).
static constexpr double kWakeTolerance = 1e-6;

void Sequence::promise_type::unhandled_exception() {
    std::fputs("gobble: exception escaped a timed sequence\n", stderr);
    std::terminate();
}

void WaitAwaiter::await_suspend(Sequence::Handle h) const {
    SequenceState* s = h.promise().state;
    s->owner->engine().scheduler().Suspend(*s, seconds);
}

Scheduler::~Scheduler() {
    for (auto& s : states_)
        if (!s->dead && s->coroutine) s->coroutine.destroy();
}

SequenceHandle Scheduler::Start(Component& owner, Sequence sequence) {
    std::unique_ptr<SequenceState> state;
    if (!spare_.empty()) {
        state = std::move(spare_.back());
        spare_.pop_back();
        *state = SequenceState{};
    } else {
        state = std::make_unique<SequenceState>();
    }
    state->coroutine = sequence.Release();
    state->owner = &owner;
    state->id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    state->coroutine.promise().state = state.get();
    SequenceState& s = *state;
    states_.push_back(std::move(state));
    Resume(s);
    return SequenceHandle{s.dead ? 0u : s.id};
}

void Scheduler::Suspend(SequenceState& state, float seconds) {
    state.wakeTime = time_ + double(seconds);
    state.wakeAfterFrame = frame_;
}

void Scheduler::Resume(SequenceState& s) {
    s.running = true;
    ++resumeDepth_;
    s.coroutine.resume();
    --resumeDepth_;
    s.running = false;
    if (s.coroutine.done() || s.stopRequested) Kill(s);
}

void Scheduler::Kill(SequenceState& s) {
    if (s.dead) return;
    if (s.running) {
        // A sequence that stops itself (directly or through a call it made) is destroyed
        // once it has suspended.
        s.stopRequested = true;
        return;
    }
    s.dead = true;
    if (s.coroutine) s.coroutine.destroy();
    s.coroutine = {};
    needsCompact_ = true;
}

void Scheduler::Stop(SequenceHandle handle) {
    if (!handle) return;
    for (auto& s : states_)
        if (s->id == handle.id && !s->dead) {
            Kill(*s);
            return;
        }
}

void Scheduler::StopAll(const Component& owner) {
    for (size_t i = 0; i < states_.size(); ++i) {
        SequenceState& s = *states_[i];
        if (s.owner == &owner && !s.dead) Kill(s);
    }
}

void Scheduler::StopEverything() {
    for (auto& s : states_) Kill(*s);
}

bool Scheduler::IsRunning(SequenceHandle handle) const {
    if (!handle) return false;
    for (const auto& s : states_)
        if (s->id == handle.id) return !s->dead && !s->stopRequested;
    return false;
}

void Scheduler::ResumeDue() {
    // Sequences started during this pass are appended and wait for a later frame, since their
    // waits were made in this frame.
    size_t n = states_.size();
    for (size_t i = 0; i < n; ++i) {
        SequenceState& s = *states_[i];
        if (s.dead || s.running || s.stopRequested) continue;
        if (s.wakeAfterFrame >= frame_) continue;
        if (time_ + kWakeTolerance < s.wakeTime) continue;
        Resume(s);
    }
    if (resumeDepth_ == 0) Compact();
}

void Scheduler::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    // In place and in order (std::stable_partition would take a buffer from the heap).
    size_t kept = 0;
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i]->dead)
            spare_.push_back(std::move(states_[i]));
        else if (kept++ != i)
            states_[kept - 1] = std::move(states_[i]);
    }
    states_.resize(kept);
}

size_t Scheduler::count() const {
    size_t n = 0;
    for (const auto& s : states_) n += !s->dead && !s->stopRequested;
    return n;
}

}  // namespace gobble
