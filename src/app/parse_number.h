#pragma once
// Numbers as the command line and the recordings give them: decimal only, the whole word, and
// finite: "0x10", "010" as octal, "1e400", "nan" and "5s" are all refused rather than read as
// something else.
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <type_traits>

#include "platform/float_from_chars.h"

namespace gobble::app {

template <class T>
bool ParseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = FloatFromChars(s.data(), end, out);
    else
        r = std::from_chars(s.data(), end, out, 10);
    if (r.ec != std::errc() || r.ptr != end) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

}  // namespace gobble::app
