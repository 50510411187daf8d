#pragma once
// The drawn form of skinned meshes with blend shapes: one GL mesh per skinned mesh, blended on
// the CPU from the engine's base vertices and deltas whenever its weights have changed (a few
// hundred vertices an eater part: far cheaper than a draw on a software rasteriser), and
// uploaded in place. Meshes of components no longer drawn are dropped at Sweep.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/gpu_mesh.h"
#include "desktop/mesh_builder.h"
#include "platform/render/render.h"

namespace gobble::desktop {

// Whether `mesh` is drawn through its morph targets (a skinned mesh with blend shapes); other
// meshes are sized instances of a shared primitive. A morphed mesh's vertices already carry its
// size and offset (and its blend shapes may reach beyond them): its model matrix is the
// object's world pose alone, and its bounds are those of its blended vertices.
bool IsMorphed(const MeshRenderer& mesh);

// The primitive of a skinned mesh's shape filling the unit box (an unknown shape is a box; a
// capsule is built for the mesh's height-to-width ratio and squeezed back into the box).
// `detail`: the level of detail of the primitive.
MeshData UnitShape(const SkinnedMesh& mesh, Detail detail = Detail::Fine);

// Whether `mesh` has a coarse form, drawn where it is small on screen and in the shadow map: the
// coarse primitive with the same blend shapes. Not when a shape lists its deltas vertex by
// vertex (those fit the full mesh only).
bool HasCoarseForm(const SkinnedMesh& mesh);

// The vertices of `mesh` with its weights blended in, in the mesh's local units, at the level of
// detail it is drawn with (the coarse form below the full level, where it has one).
void BlendVertices(const SkinnedMesh& mesh, std::vector<MeshData::Vertex>& out,
                   Detail detail = Detail::Fine);

class MorphMeshes {
  public:
    // The GL mesh of `mesh` as its weights stand now.
    const GpuMesh* Get(const SkinnedMesh& mesh);
    // Drops the meshes not asked for since the last sweep.
    void Sweep();
    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        Handle owner;
        MeshData unit;
        std::unique_ptr<GpuMesh> gpu;
        uint64_t weightChanges = 0;
        bool seen = false;
        std::vector<MeshData::Vertex> vertices;
        // The coarse form (its own morph, made for the shape, size and offset below).
        MorphMesh coarseMorph;
        std::unique_ptr<GpuMesh> coarseGpu;
        uint64_t coarseChanges = 0;  // the weight changes the coarse form was blended at
        std::vector<MeshData::Vertex> coarseVertices;
        std::string coarseShape;
        Vec3 coarseSize{0}, coarseOffset{0};
    };
    void Blend(const MorphMesh& morph, const std::vector<float>& weights,
               std::vector<MeshData::Vertex>& vertices, std::unique_ptr<GpuMesh>& gpu);
    std::unordered_map<const SkinnedMesh*, Entry> entries_;
    std::vector<Vec3> positions_, normals_;  // scratch, kept to avoid allocating each frame
    std::vector<Vec3> unitPositions_, unitNormals_;
};

}  // namespace gobble::desktop
