#pragma once
// Named collision layers, which pairs of layers may touch, and gravity: content data
// (content/physics.json) read once at start-up and handed to the PhysicsWorld.
#include <array>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace gobble {

struct PhysicsSettings {
    static constexpr int kMaxLayers = 32;

    // Layer names by index; a scene object's layer is an index into this list. Layers past
    // the end are unnamed and collide as the defaults say.
    std::vector<std::string> layers{"Default"};
    // Bit j of collides[i]: layer i touches layer j (always symmetric). Default: everything.
    std::array<uint32_t, kMaxLayers> collides;
    Vec3 gravity{0, -9.81f, 0};

    PhysicsSettings() { collides.fill(0xffffffffu); }

    // The index of a named layer, or -1.
    int LayerIndex(std::string_view name) const;
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
};

// Each gravity component is within this many m/s^2 of zero.
inline constexpr double kMaxGravity = 1000;

// Called with the JSON pointer and the reason of each problem found.
using SettingsFault = std::function<void(const std::string& pointer, const std::string& reason)>;

// Reads settings from a JSON document of the form
//   {"layers": ["Default", "Runner", ...], "ignore": [["Item", "Item"], ...],
//    "gravity": [0, -9.81, 0]}
// (every key optional; "layers" may also be {"Items": 8, ...} or [{"name": "Items",
// "index": 8}, ...]). On any problem, calls `fault` and returns the defaults: bad content never
// stops the game. The file itself is read by the content loader (content/physics.json, with its
// limits and checks).
PhysicsSettings ReadPhysicsSettings(const nlohmann::json& doc, const SettingsFault& fault);
// The same from JSON text; each problem appends "<source>: <JSON pointer>: <reason>" to `errors`.
PhysicsSettings ParsePhysicsSettings(std::string_view text, const std::string& source,
                                     std::vector<std::string>& errors);
// The same from a file, read by the content loader's reader (its size and value limits, a
// regular file only); a missing or unreadable file is an error too. The game reads physics.json
// through Content (Content::physics()); this is for tools and tests that want the settings alone.
PhysicsSettings LoadPhysicsSettings(const std::string& path, std::vector<std::string>& errors);

}  // namespace gobble
