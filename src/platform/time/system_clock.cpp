/*
 * Reads the system clock in whole seconds and clamps the count into 32 bits.
 */
#include "platform/time/system_clock.h"

#include <chrono>
#include <limits>

namespace gobble {

int32_t SystemClock::NowUtcSeconds() {
    using namespace std::chrono;
    // duration_cast truncates toward zero, also before 1970.
    const int64_t s = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    // The bounds are tested on the 64-bit count, because narrowing first could wrap.
    if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(s);
}

}  // namespace gobble
