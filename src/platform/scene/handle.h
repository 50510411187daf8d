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

// Process-wide table of live scene objects and components.
class HandleTable {
public:
    static Handle Allocate(void* ptr);
    static void Release(Handle h);
    static void* Resolve(Handle h);
};

}  // namespace gobble
