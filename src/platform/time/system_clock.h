#pragma once
#include <cstdint>

#include "platform/services.h"

namespace gobble {

// The machine's UTC clock: whole seconds since 1970-01-01 00:00 UTC, truncated toward zero.
// A time beyond the int32 range (after January 2038, or before December 1901) saturates at the
// nearest end instead of wrapping, so stored session times never jump to the far past.
class SystemClock : public Clock {
  public:
    int32_t NowUtcSeconds() override;
};

}  // namespace gobble
