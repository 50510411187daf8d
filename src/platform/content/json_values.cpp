#include "platform/content/json_values.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace gobble::content {

namespace {

// The position in this table is the ease's number: ReadEase casts the index straight to Ease, so
// "easeInQuad" is 0, "easeOutExpo" is 16 and "punch" is 32. The order must match the enum, and
// moving an entry changes what its name selects.
constexpr const char* kEaseNames[kEaseCount] = {
    "easeInQuad",      "easeOutQuad",      "easeInOutQuad", "easeInCubic",    "easeOutCubic",
    "easeInOutCubic",  "easeInQuart",      "easeOutQuart",  "easeInOutQuart", "easeInQuint",
    "easeOutQuint",    "easeInOutQuint",   "easeInSine",    "easeOutSine",    "easeInOutSine",
    "easeInExpo",      "easeOutExpo",      "easeInOutExpo", "easeInCirc",     "easeOutCirc",
    "easeInOutCirc",   "linear",           "spring",        "easeInBounce",   "easeOutBounce",
    "easeInOutBounce", "easeInBack",       "easeOutBack",   "easeInOutBack",  "easeInElastic",
    "easeOutElastic",  "easeInOutElastic", "punch",
};

bool ReadNumber(const Json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out);
}

// %g keeps six significant digits, so a limit prints short but rounded: 2147483647 becomes
// "2.14748e+09".
std::string Number(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

// Both ends are included. NaN fails the comparisons and so counts as out of range. `why` is
// written only on failure.
bool InLimits(double d, const Limits& limits, std::string& why) {
    if (d >= limits.min && d <= limits.max) return true;
    why = "number out of range " + Number(limits.min) + " to " + Number(limits.max);
    return false;
}

// The length must be exactly N. Elements are written to `out` as they pass, so a failure at
// element 2 leaves 0 and 1 filled; callers hand in a scratch array and copy it on success.
template <int N>
bool ReadFloats(const Json& v, float* out, std::string& why, const Limits& limits) {
    if (!v.is_array() || v.size() != size_t(N)) {
        why = "expected an array of " + std::to_string(N) + " numbers";
        return false;
    }
    for (int i = 0; i < N; ++i)
        if (!ReadFloat(v[size_t(i)], out[i], why, limits)) {
            why = "element " + std::to_string(i) + ": " + why;
            return false;
        }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

const char* TypeName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

std::string Expected(const char* what, const Json& v) {
    return std::string("expected ") + what + ", found " + TypeName(v);
}

bool ReadBool(const Json& v, bool& out, std::string& why) {
    if (!v.is_boolean()) {
        why = Expected("a boolean", v);
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool ReadString(const Json& v, std::string& out, std::string& why) {
    if (!v.is_string()) {
        why = Expected("a string", v);
        return false;
    }
    out = v.get<std::string>();
    return true;
}

bool ReadFloat(const Json& v, float& out, std::string& why, const Limits& limits) {
    double d;
    if (!v.is_number()) {
        why = Expected("a number", v);
        return false;
    }
    // The order matters: `d` holds a value only once ReadNumber has succeeded, and the FLT_MAX
    // test guards the cast below, since narrowing a double beyond float's range is undefined.
    if (!ReadNumber(v, d) || std::fabs(d) > double(FLT_MAX) || !InLimits(d, limits, why)) {
        if (why.empty()) why = "number out of range";
        return false;
    }
    out = float(d);
    return true;
}

bool ReadInt(const Json& v, int& out, std::string& why) {
    return ReadInt(v, out, why, Limits{double(INT32_MIN), double(INT32_MAX)});
}

bool ReadInt(const Json& v, int& out, std::string& why, const Limits& limits) {
    double d;
    // The parser stores a literal without a minus sign as unsigned, so that case is compared as
    // uint64_t: a value above INT64_MAX would turn negative if read as int64_t and pass the upper
    // bound. 3000000000 is refused here; what passes fits both types.
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()
                ? v.get<uint64_t>() > uint64_t(INT32_MAX)
                : (v.get<int64_t>() > INT32_MAX || v.get<int64_t>() < INT32_MIN)) {
            why = "integer out of range";
            return false;
        }
        if (!InLimits(double(v.get<int64_t>()), limits, why)) return false;
        out = int(v.get<int64_t>());
        return true;
    }
    // Whole numbers written as floats are accepted: 3.0 and 1e3 give 3 and 1000, while 2.5 falls
    // through to the error.
    if (ReadNumber(v, d) && d == std::floor(d) && std::fabs(d) <= double(INT32_MAX)) {
        if (!InLimits(d, limits, why)) return false;
        out = int(d);
        return true;
    }
    why = v.is_number() ? "expected an integer, found a fraction" : Expected("an integer", v);
    return false;
}

bool ReadVec3(const Json& v, Vec3& out, std::string& why, const Limits& limits) {
    float f[3];
    if (!ReadFloats<3>(v, f, why, limits)) return false;
    out = Vec3(f[0], f[1], f[2]);
    return true;
}

bool ReadVec2(const Json& v, Vec2& out, std::string& why, const Limits& limits) {
    float f[2];
    if (!ReadFloats<2>(v, f, why, limits)) return false;
    out = Vec2(f[0], f[1]);
    return true;
}

std::string ExpectedValue(const char* what, const Json& v) {
    return Expected(what, v);
}
bool ReadFloatValue(const Json& v, float& out, std::string& why) {
    return ReadFloat(v, out, why);
}
bool ReadVec3Value(const Json& v, Vec3& out, std::string& why) {
    return ReadVec3(v, out, why);
}

bool ReadColor(const Json& v, Color& out, std::string& why) {
    const char* expected = "expected a colour: [r, g, b], [r, g, b, a] (0 to 1) or \"#rrggbb[aa]\"";
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            // Each step takes two hex digits for one channel: "#ff8000" gives 1, 128/255 (about
            // 0.502) and 0, and alpha keeps its default of 1. The length is odd, so s[i + 1] stays
            // inside the string.
            for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
                int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
                if (hi < 0 || lo < 0) {
                    why = expected;
                    return false;
                }
                c[k] = float(hi * 16 + lo) / 255.0f;
            }
            out = Color{c[0], c[1], c[2], c[3]};
            return true;
        }
        why = expected;
        return false;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
        why = expected;
        return false;
    }
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i)
        if (!ReadFloat(v[i], c[i], why)) {
            why = "element " + std::to_string(i) + ": " + why;
            return false;
        }
    out = Color{c[0], c[1], c[2], c[3]};
    return true;
}

bool ReadEase(const Json& v, Ease& out, std::string& why) {
    if (v.is_string()) {
        for (int i = 0; i < kEaseCount; ++i)
            if (v.get_ref<const std::string&>() == kEaseNames[i]) {
                out = Ease(i);
                return true;
            }
        why = "unknown ease '" + v.get<std::string>() + "'";
        return false;
    }
    int n;
    // ReadInt's own reason is replaced, since a name would have been accepted too.
    if (!ReadInt(v, n, why)) {
        why = "expected an ease: a number 0 to 32 or a name such as \"easeOutExpo\"";
        return false;
    }
    if (n < 0 || n >= kEaseCount) {
        why = "ease " + std::to_string(n) + " out of range 0 to 32";
        return false;
    }
    out = Ease(n);
    return true;
}

bool ReadValue(ValueKind kind, const Json& v, void* out, std::string& why, const Limits& limits) {
    switch (kind) {
        case ValueKind::Bool:
            return ReadBool(v, *static_cast<bool*>(out), why);
        case ValueKind::Int:
            return ReadInt(v, *static_cast<int*>(out), why,
                           Limits{std::max(limits.min, double(INT32_MIN)),
                                  std::min(limits.max, double(INT32_MAX))});
        case ValueKind::Float:
            return ReadFloat(v, *static_cast<float*>(out), why, limits);
        case ValueKind::String:
            return ReadString(v, *static_cast<std::string*>(out), why);
        case ValueKind::Vec2:
            return ReadVec2(v, *static_cast<Vec2*>(out), why, limits);
        case ValueKind::Vec3:
            return ReadVec3(v, *static_cast<Vec3*>(out), why, limits);
        case ValueKind::Color:
            return ReadColor(v, *static_cast<Color*>(out), why);
        case ValueKind::Ease:
            return ReadEase(v, *static_cast<Ease*>(out), why);
        case ValueKind::None:
        case ValueKind::Object:
        case ValueKind::Transform:
        case ValueKind::Component:
        case ValueKind::Asset:
        case ValueKind::ObjectList:
        case ValueKind::Response:
        case ValueKind::Data:
        case ValueKind::Other:
            break;
    }
    why = std::string("no value of its own: ") + ToString(kind);
    return false;
}

// `j` must be an object, since key() throws on an array's iterator. The loop goes on after an
// unknown key, so one call reports them all.
bool HasOnlyKeys(const Json& j, std::initializer_list<const char*> keys, const Loc& loc,
                 std::vector<Problem>& problems) {
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys)
            if (it.key() == k) known = true;
        if (!known) {
            problems.push_back((loc / it.key()).Because("unknown key '" + it.key() + "'"));
            ok = false;
        }
    }
    return ok;
}

}  // namespace gobble::content
