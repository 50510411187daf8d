#pragma once
// A float as the shortest decimal text that reads back as the same float (what the trace and
// recorded input scripts write, so that a number read back is the number written).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <version>

namespace gobble {

// Writes `v` (finite) at `out`, which has room for 32 characters; returns the end.
inline char* WriteShortestFloat(char* out, float v) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(out, out + 32, v).ptr;
#else
    // C++ libraries without floating-point to_chars (the browser build's): the fewest
    // significant digits, from 6 up, that read back the same; 9 always do.
    int n = 0;
    for (int digits = 6; digits <= 9; ++digits) {
        n = std::snprintf(out, 32, "%.*g", digits, double(v));
        if (std::strtof(out, nullptr) == v) break;
    }
    return out + n;
#endif
}

}  // namespace gobble
