#pragma once
// Helpers for the structured fields of this folder (blend shapes, animation clips): they read
// JSON values and report problems with the pointer below the field.
#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/content/scene_builder.h"
#include "platform/scene/registry.h"

namespace gobble::data {

using content::ExpectedValue;
using content::Json;
using content::ReadFloatValue;
using content::ReadVec3Value;

// Reports every key of the object `v` that is not in `known`.
inline void CheckKeys(const Json& v, std::initializer_list<const char*> known,
                      const std::string& at, std::vector<DataProblem>& problems) {
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            problems.push_back({at + "/" + it.key(), "unknown key '" + it.key() + "'"});
    }
}

// Reads the optional key `key` of `v` with `read`, reporting under <at>/<key>.
template <class T, class F>
void ReadKey(const Json& v, const char* key, T& out, const std::string& at, F read,
             std::vector<DataProblem>& problems) {
    auto it = v.find(key);
    if (it == v.end()) return;
    std::string why;
    if (!read(*it, out, why)) problems.push_back({at + "/" + key, why});
}

}  // namespace gobble::data
