#pragma once
// Named collision layers, which pairs of layers may touch, and gravity: content data
// (content/physics.json) read once at start-up and handed to the PhysicsWorld.
#include <array>
#include <cstdint>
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

// Reads settings from JSON text of the form
//   {"layers": ["Default", "Mover", ...], "ignore": [["Item", "Item"], ...],
//    "gravity": [0, -9.81, 0]}
// (every key optional). On any problem, appends "<source>: <JSON pointer>: <reason>" to
// `errors` and returns the defaults: bad content never stops the game.
PhysicsSettings ParsePhysicsSettings(std::string_view text, const std::string& source,
                                     std::vector<std::string>& errors);
// The same, from a file; a missing or unreadable file is an error too.
PhysicsSettings LoadPhysicsSettings(const std::string& path, std::vector<std::string>& errors);

}  // namespace gobble
