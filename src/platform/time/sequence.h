#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   Sequence Blink() { co_await Wait(0.5f); ...; }
//   handle = StartSequence(Blink());   // the first step runs inside this call
//
// Wait(s) resumes on the first frame whose time is at or after s from now, after all
// per-frame steps of that frame; a wait shorter than a frame resumes on the next frame. A
// sequence dies with its component and stops when its object is deactivated. It captures
// `this`, so it never outlives the component. Keep each co_await expression simple (g++ 12).
#include <coroutine>
#include <cstddef>
#include <cstdint>

namespace gobble {

class Component;
struct SequenceState;

class Sequence {
  public:
    struct promise_type {
        SequenceState* state = nullptr;
        // Coroutine frames come from a pool of freed frames of the same size class, so that
        // sequences started every few frames (a chewing stroke handing over to the next)
        // allocate nothing once the pool has warmed up.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Sequence& operator=(Sequence&&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    Handle handle_;
};

// Identifies a started sequence; stale once the sequence has ended or been stopped.
struct SequenceHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};

struct WaitAwaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(float seconds) {
    return WaitAwaiter{seconds};
}

}  // namespace gobble
