#pragma once
// std::from_chars for float and double (general format), also where the C++ library has none
// (the libc++ of the browser build). There it reads with strtof/strtod, held to the forms
// from_chars takes: no leading space, no '+', no hexadecimal. Meant for callers that read a
// whole word (they check that `ptr` reached the end): a word from_chars would stop inside is
// then refused at its start instead.
#include <charconv>
#include <system_error>
#ifdef __EMSCRIPTEN__
#include <cerrno>
#include <cstdlib>
#include <string>
#include <type_traits>
#endif

namespace gobble {

template <class T>
std::from_chars_result FloatFromChars(const char* first, const char* last, T& out) {
#ifdef __EMSCRIPTEN__
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
    const std::string s(first, last);
    if (s.empty() || s[0] == '+' || s[0] == ' ' || s[0] == '\t' || s[0] == '\n' ||
        s.find_first_of("xX") != std::string::npos)
        return {first, std::errc::invalid_argument};
    errno = 0;
    char* end = nullptr;
    T v;
    if constexpr (std::is_same_v<T, float>)
        v = std::strtof(s.c_str(), &end);
    else
        v = std::strtod(s.c_str(), &end);
    if (end == s.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - s.c_str());
    if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
    out = v;
    return {ptr, std::errc()};
#else
    return std::from_chars(first, last, out, std::chars_format::general);
#endif
}

}  // namespace gobble
