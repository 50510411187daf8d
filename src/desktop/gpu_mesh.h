#pragma once
// A mesh in GL buffers, laid out for the lit and shadow shaders: position at attribute 0,
// normal at 1, and attributes 2 to 10 left for per-instance data (enabled, divisor 1), which
// the draw points at the instance buffer. Needs a current OpenGL 3.3 core context.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "desktop/mesh_builder.h"

namespace gobble::desktop {

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int count = 0;                 // indices
    const GpuMesh* coarse = this;  // the lighter levels of detail (itself unless one is made)
    const GpuMesh* tiny = this;
    std::unique_ptr<GpuMesh> coarseOwned, tinyOwned;
    GpuMesh() = default;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh();
};

// Uploads `data`; with `dynamic`, the vertices are meant to be replaced (UpdateVertices).
std::unique_ptr<GpuMesh> UploadMesh(const MeshData& data, bool dynamic = false);
// Replaces all the vertices of a mesh made with `dynamic` (the same count as uploaded).
void UpdateVertices(const GpuMesh& mesh, const MeshData::Vertex* vertices, size_t count);

}  // namespace gobble::desktop
