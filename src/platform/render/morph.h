#pragma once
// Blend shapes as per-vertex morph targets. A skinned mesh's base vertices are its primitive in
// the mesh's local units (the unit primitive times `size`, moved by `offset`); each blend shape
// adds one delta per vertex, scaled by its weight / 100. Content describes a blend shape either
// as a deformation of the base (which vertices, and how they move at weight 100) or as explicit
// deltas, one per base vertex.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/scene/registry.h"

namespace gobble {

// Which vertices a deformation moves, each with a strength from 0 to 1.
struct VertexSelection {
    enum class Kind { All, Above, Below, Sphere };
    Kind kind = Kind::All;
    Vec3 axis{0, 1, 0};    // Above / Below: the plane's normal
    float level = 0;       // Above / Below: the plane's distance from the origin along `axis`
    Vec3 center{0, 0, 0};  // Sphere
    float radius = 0;      // Sphere
    float fade = 0;        // strength ramps from 0 to 1 over this distance into the selection

    float Strength(Vec3 p) const;
};

// One blend shape at weight 100: the selected vertices scaled and turned about `pivot`, then
// moved by `move`; or, when `deltas` is not empty, each base vertex moved by its delta.
struct BlendShape {
    std::string name;
    float weight = 0;  // the weight the mesh starts with
    VertexSelection select;
    Vec3 pivot{0, 0, 0};
    Vec3 scale{1, 1, 1};
    Vec3 rotate{0, 0, 0};  // Euler degrees
    Vec3 move{0, 0, 0};
    std::vector<Vec3> deltas;
};

// The blend shapes of a skinned mesh as content gives them: an array of
//   {"name": "lowerJaw", "select": {"below": 0, "fade": 0.1}, "pivot": [0, 0, -0.2],
//    "rotate": [30, 0, 0], "scale": [1, 0.2, 1], "move": [0, 0.1, 0]}
// or {"name": "...", "deltas": [[dx, dy, dz], ...]}; "weight" (0 to 100, default 0) is the
// weight the mesh starts with. "select" is {"above": y} or
// {"below": y} (with an optional "axis" [x, y, z] instead of +y), or
// {"center": [x, y, z], "radius": r}, each with an optional "fade"; without it every vertex
// moves.
struct BlendShapeList {
    std::vector<BlendShape> shapes;
    void Read(const nlohmann::json& v, std::vector<DataProblem>& problems);
};

// A mesh with its morph targets, in the mesh's local units.
struct MorphMesh {
    std::vector<Vec3> positions, normals;                         // the base
    std::vector<uint32_t> indices;                                // triangles
    std::vector<std::vector<Vec3>> positionDeltas, normalDeltas;  // one set per blend shape
    std::string problem;  // why a shape was left out (explicit deltas of the wrong count)
};

// Builds the base and the deltas from a unit primitive (vertices filling [-0.5, 0.5]^3): the
// primitive times `size` plus `offset`, then every deformation of `base` in full, in order
// (the base's own shape: one part of the primitive pressed flat while another is drawn out);
// the deltas of `shapes` are taken from that base.
MorphMesh BuildMorphMesh(const std::vector<Vec3>& unitPositions,
                         const std::vector<Vec3>& unitNormals, std::vector<uint32_t> indices,
                         Vec3 size, Vec3 offset, const BlendShapeList& shapes,
                         const BlendShapeList& base = {});

// The base plus every shape's deltas times its weight / 100 (weights clamped to 0 to 100; a
// weight without a shape, or a shape without a weight, counts as 0). Normals are renormalised.
void BlendMorph(const MorphMesh& mesh, const std::vector<float>& weights,
                std::vector<Vec3>& positions, std::vector<Vec3>& normals);

}  // namespace gobble
