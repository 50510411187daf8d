// The pool of coroutine frames behind Sequence: freed frames are kept on a free list per size
// class (multiples of 64 bytes up to 4 KiB) and handed out again; larger frames go straight to
// the heap. Timed sequences run on the main thread; the lists are per thread all the same, so
// a test running engines on other threads stays correct. Kept frames are never given back:
// the pool is as big as the most frames alive at once.
#include <cstddef>
#include <new>

#include "platform/time/sequence.h"

namespace gobble {
namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB

struct FreeFrame {
    FreeFrame* next;
};

thread_local FreeFrame* freeLists[kClasses] = {};

std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain;
}

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (FreeFrame* f = freeLists[c]) {
        freeLists[c] = f->next;
        return f;
    }
    return ::operator new(c* kGrain);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeLists[c];
    freeLists[c] = f;
}

}  // namespace gobble
