#pragma once
#include <cstdint>

namespace gobble {

// A generational id. Index 0 is "no object". A handle goes stale when its slot is released,
// which happens when its scene object or component is really destroyed (end of frame).
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

// Process-wide table of live scene objects and components. Resolving is inline: references
// are followed many times a frame.
class HandleTable {
  public:
    static Handle Allocate(void* ptr);
    static void Release(Handle h);
    static void* Resolve(Handle h) {
        if (h.index == 0 || h.index >= size_) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.ptr : nullptr;
    }

    struct Slot {
        void* ptr = nullptr;
        uint32_t generation = 1;
    };

  private:
    // A view of the table's storage, updated whenever it grows.
    static inline const Slot* slots_ = nullptr;
    static inline uint32_t size_ = 0;
};

}  // namespace gobble
