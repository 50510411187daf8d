/*
 * Hands out slots for live pointers and takes them back, reusing freed indices under a new
 * generation.
 */
#include "platform/scene/handle.h"

#include <vector>

namespace gobble {
namespace {
using Slot = HandleTable::Slot;
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used
    std::vector<uint32_t> free;
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

Handle HandleTable::Allocate(void* ptr) {
    Table& t = table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = uint32_t(t.slots.size());
        t.slots.push_back(Slot{});
        // Growing may move the storage, so the view that Resolve reads is refreshed here.
        slots_ = t.slots.data();
        size_ = uint32_t(t.slots.size());
    }
    t.slots[index].ptr = ptr;
    return Handle{index, t.slots[index].generation};
}

void HandleTable::Release(Handle h) {
    Table& t = table();
    if (h.index == 0 || h.index >= t.slots.size()) return;
    Slot& s = t.slots[h.index];
    // A second release of the same handle stops here, so no slot is listed free twice.
    if (s.generation != h.generation) return;
    s.ptr = nullptr;
    // Old handles go stale: {5, 1} no longer matches slot 5 at generation 2.
    ++s.generation;
    t.free.push_back(h.index);
}

}  // namespace gobble
