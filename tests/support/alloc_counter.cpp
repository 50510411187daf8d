/*
 * Replaces the global operator new and delete so that allocations can be counted. The new forms go
 * through Allocate, which bumps one shared atomic; AllocationCount adds the pools' blocks to it.
 * Deletes leave the counter alone, so readers compare two readings.
 */
#include "support/alloc_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "platform/block_pools.h"

namespace {
std::atomic<uint64_t> gAllocations{0};

void* Allocate(std::size_t size, std::size_t align) {
    // Counted before the attempt, so a failed allocation counts too.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be thrown below as bad_alloc.
    if (size == 0) size = 1;
    // aligned_alloc wants a multiple of the alignment: 40 bytes at 32 become 64. Plain forms pass
    // 0 and take malloc.
    void* p = align > alignof(std::max_align_t)
                  ? std::aligned_alloc(align, (size + align - 1) / align * align)
                  : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

namespace gobble::testing {
uint64_t AllocationCount() {
    // A block from the game's pools counts as the allocation it stands for.
    return gAllocations.load(std::memory_order_relaxed) + BlocksTaken();
}
}  // namespace gobble::testing

void* operator new(std::size_t size) {
    return Allocate(size, 0);
}
void* operator new[](std::size_t size) {
    return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return Allocate(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return Allocate(size, std::size_t(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would terminate the program.
    try {
        return Allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    // free also releases aligned_alloc's memory.
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
