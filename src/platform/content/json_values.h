#pragma once
// The readers of scene data's JSON values, one per value kind, shared by component fields, the
// values that response bindings store and the other loaders of content. Each returns false and
// says why (a reason for the problem's message) when the value does not fit.
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/content/content_files.h"
#include "platform/ease.h"
#include "platform/math.h"
#include "platform/scene/registry.h"

namespace gobble::content {

// What a JSON value is called in messages ("a number", "an object", ...).
const char* TypeName(const Json& v);
// "expected WHAT, found <what v is>".
std::string Expected(const char* what, const Json& v);

// The limits of a number read from scene data.
struct Limits {
    double min = -kMaxFieldNumber;
    double max = kMaxFieldNumber;
};

bool ReadBool(const Json& v, bool& out, std::string& why);
bool ReadString(const Json& v, std::string& out, std::string& why);
// An integer within `limits` (without: any 32-bit integer); a number with a fraction is refused.
bool ReadInt(const Json& v, int& out, std::string& why);
bool ReadInt(const Json& v, int& out, std::string& why, const Limits& limits);
bool ReadFloat(const Json& v, float& out, std::string& why, const Limits& limits = {});
// An array of two or three numbers, each within `limits`.
bool ReadVec2(const Json& v, Vec2& out, std::string& why, const Limits& limits = {});
bool ReadVec3(const Json& v, Vec3& out, std::string& why, const Limits& limits = {});
// [r, g, b], [r, g, b, a] (0 to 1) or "#rrggbb[aa]".
bool ReadColor(const Json& v, Color& out, std::string& why);
// An ease by number (0 to 32) or by name ("easeOutExpo").
bool ReadEase(const Json& v, Ease& out, std::string& why);

// The one reader of a value by its kind, for everything the registry describes (component
// fields, the values bindings store, the parts of a merged mesh). `out` points at the kind's C++
// type: bool, int, float, std::string, Vec2, Vec3, Color or Ease; numbers lie within `limits`
// (an integer also within 32 bits). A kind that names something else (a path, an asset, a
// structured value) is refused: its reader is the loader's, which resolves it.
bool ReadValue(ValueKind kind, const Json& v, void* out, std::string& why,
               const Limits& limits = {});

// For structured fields that read themselves (animation clips, blend shapes): "expected <what>,
// found <kind of v>"; a finite float; a 3-vector [x, y, z].
std::string ExpectedValue(const char* what, const Json& v);
bool ReadFloatValue(const Json& v, float& out, std::string& why);
bool ReadVec3Value(const Json& v, Vec3& out, std::string& why);

// Reports each key of object `j` that is not among `keys`; false when there was one.
bool HasOnlyKeys(const Json& j, std::initializer_list<const char*> keys, const Loc& loc,
                 std::vector<Problem>& problems);

}  // namespace gobble::content
