#include "platform/time/system_clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace gobble {
namespace {

// Whole seconds of the system's real-time clock, read directly. std::time() would not do as a
// bound: the C library reads it from a coarse copy of the clock that lags up to a tick behind,
// so just after a second begins it can still say the one before.
std::time_t RealTimeSeconds() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec;
}

TEST(SystemClock, ReadsUtcSecondsSince1970) {
    SystemClock clock;
    const std::time_t before = RealTimeSeconds();
    const int32_t now = clock.NowUtcSeconds();
    const std::time_t after = RealTimeSeconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

}  // namespace
}  // namespace gobble
