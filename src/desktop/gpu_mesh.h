#pragma once
// A mesh in GL buffers, laid out for the lit and shadow shaders: position at attribute 0,
// normal at 1, and the instances as kInstanceFeed says. Needs a current OpenGL 3.3 core
// context.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "desktop/mesh_builder.h"

namespace gobble::desktop {

// How a draw of many instances of one mesh reaches them.
enum class InstanceFeed {
    // One instanced draw, each instance at attributes 2 to 10 (divisor 1). Desktop GL drivers,
    // Mesa's software one too, draw these at about the cost of the vertices.
    Attributes,
    // Copies of the mesh, one after the other in its buffers, with the copy's number at
    // attribute 2: one plain draw of the first n copies draws n instances, each copy reading
    // its own from the renderer's uniform block. The browser's software WebGL (SwiftShader,
    // what Chromium falls back to without a GPU) draws each instance of an instanced draw as a
    // draw of its own, at about 20 us each; this way a frame of the 200 pile makes some 70 draws
    // instead of 2000. GPUs read a uniform block as fast as attributes.
    Copies,
};
#ifdef __EMSCRIPTEN__
inline constexpr InstanceFeed kInstanceFeed = InstanceFeed::Copies;
#else
inline constexpr InstanceFeed kInstanceFeed = InstanceFeed::Attributes;
#endif

// The most instances one draw reads: as many as a uniform block of 16 KB holds (the least any
// OpenGL 3.3 or WebGL 2 gives) at 128 bytes each.
inline constexpr int kInstancesPerDraw = 128;
// A static mesh holds as many copies as fit in this many vertices (at most kInstancesPerDraw,
// at least one): a few hundred kilobytes for the largest.
inline constexpr int kCopyVertices = 8192;

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0, copyVbo = 0;
    int count = 0;                 // indices of one copy
    int copies = 1;                // copies in the buffers: the instances one draw can take
    Vec3 lo{0}, hi{0};             // the box around one copy's vertices, in model space
    const GpuMesh* coarse = this;  // the lighter levels of detail (itself unless one is made)
    const GpuMesh* tiny = this;
    const GpuMesh* speck = this;
    std::unique_ptr<GpuMesh> coarseOwned, tinyOwned, speckOwned;
    // Set by the renderer when it draws a lighter level of this mesh: a blended mesh keeps its
    // coarse form up to date only while it is drawn.
    mutable bool coarseUsed = false;
    GpuMesh() = default;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh();
};

// How many copies of a mesh of `vertices` a static upload keeps: a multiple of `step` (the
// instances a draw's start in the uniform buffer must be a multiple of), at least one.
int CopiesFor(size_t vertices, int step);

// Uploads `data`: with InstanceFeed::Copies in CopiesFor(vertices, copyStep) copies, unless
// `dynamic`: one copy whose vertices are meant to be replaced (UpdateVertices).
std::unique_ptr<GpuMesh> UploadMesh(const MeshData& data, bool dynamic = false, int copyStep = 1);
// Replaces all the vertices of a mesh made with `dynamic` (the same count as uploaded), and
// its bounds.
void UpdateVertices(GpuMesh& mesh, const MeshData::Vertex* vertices, size_t count);

}  // namespace gobble::desktop
