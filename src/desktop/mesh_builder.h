#pragma once
// Procedural meshes for MeshRenderer shapes. Every shape fills the unit box [-0.5, 0.5]^3
// centred on the origin (y up), so a renderer's `size` is the size of the shape's bounding box:
//   box       the unit cube
//   sphere    diameter 1 (an ellipsoid when sized unevenly)
//   cylinder  axis along y, height 1, diameter 1, capped
//   cone      axis along y, base of diameter 1 at y = -0.5, tip at y = +0.5
//   torus     ring in the xz plane, outer diameter 1, the tube fills the full height
//             (size.y sets the thickness: (1, 0.3, 1) gives a round tube)
//   capsule   axis along y, diameter 1, height `capsuleAspect` (round ends kept round by
//             building one mesh per height-to-width ratio; see CapsuleAspect)
//   disc      a flat round plate at y = 0, diameter 1, facing both up and down
// No GL here: the renderer uploads these once per shape.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace gobble::desktop {

struct MeshData {
    struct Vertex {
        Vec3 position;
        Vec3 normal;
    };
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles
};

// The known shape names, in the order above.
const std::vector<std::string>& ShapeNames();
bool IsKnownShape(const std::string& shape);

// Builds `shape` (an unknown name builds the box). For "capsule", `capsuleAspect` is the
// height divided by the diameter (at least 1).
// Levels of detail: the full mesh; the coarse one (half the segments and rings) for items far or
// small on screen and the shadow map; the tiny one (six segments around, a quarter of the rings)
// for items a few pixels across; the speck (four segments around, a sphere an octahedron) for
// items of a pixel or three, such as a seed on a far bun.
enum class Detail { Fine, Coarse, Tiny, Speck };
MeshData BuildShape(const std::string& shape, float capsuleAspect = 2,
                    Detail detail = Detail::Fine);

// The capsule ratio used for a renderer of `size`, rounded so that meshes can be shared.
float CapsuleAspect(Vec3 size);

}  // namespace gobble::desktop
