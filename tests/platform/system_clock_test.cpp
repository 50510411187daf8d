/*
 * Takes one clock reading between two calls of std::time, so a second ticking over meanwhile
 * cannot fail the test.
 */
#include "platform/time/system_clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace gobble {
namespace {

TEST(SystemClock, ReadsUtcSecondsSince1970) {
    SystemClock clock;
    const std::time_t before = std::time(nullptr);
    const int32_t now = clock.NowUtcSeconds();
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

}  // namespace
}  // namespace gobble
