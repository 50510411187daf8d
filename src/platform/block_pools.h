#pragma once
// Pools of small blocks, one per size in steps of 16 bytes, each carved from large chunks in the
// order the blocks are asked for. Objects the frame walks one after another (scene objects,
// components, the physics bodies and their broad-phase entries) are then laid out in the order
// they were made, which is the order the frame visits them in: a scene of thousands of items is
// read as a few long runs of evenly spaced memory instead of blocks strewn over the heap, which
// the processor fetches ahead. A freed block waits in its pool for the next block of its size;
// the chunks are kept for the life of the process. Under the address sanitizer every block is
// an allocation of its own, so that it still sees a use after free.
#include <cstddef>
#include <cstdint>
#include <new>

namespace gobble {

// `size` bytes aligned to 16; a block larger than kLargestPooledBlock is an allocation of its
// own. Thread-safe.
void* TakeBlock(std::size_t size);
// Gives back a block from TakeBlock, with the size it was asked for.
void GiveBlock(void* block, std::size_t size);
inline constexpr std::size_t kLargestPooledBlock = 1024;
// Blocks the pools have handed out so far. A block from a pool is an allocation like any
// other to whoever checks that a frame allocates nothing (the tests' allocation counter).
std::uint64_t BlocksTaken();

// Class-specific allocation from the pools, for a base class whose derived objects are made
// and freed through new and delete. Over-aligned types get the ordinary aligned allocation.
struct PooledAllocation {
    static void* operator new(std::size_t size) { return TakeBlock(size); }
    static void operator delete(void* p, std::size_t size) { GiveBlock(p, size); }
    static void* operator new(std::size_t size, std::align_val_t a) {
        return ::operator new(size, a);
    }
    static void operator delete(void* p, std::size_t size, std::align_val_t a) {
        ::operator delete(p, a);
    }
};

}  // namespace gobble
