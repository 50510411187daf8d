#pragma once
#include <cstdint>

namespace gobble {

template <class>
class DrawList;

// Where a drawn component sits in its list; only the list reads and writes it.
class DrawSlot {
    template <class>
    friend class DrawList;
    uint32_t index_ = kNone;
    static constexpr uint32_t kNone = ~uint32_t(0);
};

}  // namespace gobble
