/*
 * Puts a mesh into GL buffers and a vertex array, and keeps the box around it. For a static mesh
 * fed by copies, the sizing step decides how many repeats fit and the upload writes them one after
 * another, each with shifted indices and its own copy number. A dynamic mesh holds one copy, whose
 * vertices and box can be replaced later without touching its indices. Every call, destruction
 * included, needs the GL context current.
 */
#include "desktop/gpu_mesh.h"

#include <algorithm>
#include <vector>

#include "desktop/gl.h"

namespace gobble::desktop {

// GL ignores the name 0, so a mesh that was never uploaded can be destroyed too. The owned lighter
// levels go after this body, each through its own destructor.
GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
    if (copyVbo) glDeleteBuffers(1, &copyVbo);
    glDeleteVertexArrays(1, &vao);
}

namespace {

// An empty mesh gets a box of zero size at the origin. Otherwise the box starts from the first
// vertex, so the origin is not drawn into it by accident.
void SetBounds(GpuMesh& mesh, const MeshData::Vertex* vertices, size_t count) {
    mesh.lo = mesh.hi = count > 0 ? vertices[0].position : Vec3(0);
    for (size_t i = 1; i < count; ++i) {
        mesh.lo = glm::min(mesh.lo, vertices[i].position);
        mesh.hi = glm::max(mesh.hi, vertices[i].position);
    }
}

}  // namespace

int CopiesFor(size_t vertices, int step) {
    step = std::max(step, 1);
    const size_t fit = vertices > 0 ? size_t(kCopyVertices) / vertices : size_t(kInstancesPerDraw);
    const int copies = int(std::min(fit, size_t(kInstancesPerDraw)));
    // Rounds down to a multiple of step. With 300 vertices and step 2, 8192 / 300 fits 27 copies
    // and 26 are kept; with 5000 vertices one fits, rounding gives 0, and the floor of 1 takes
    // over.
    return std::max(copies / step * step, 1);
}

std::unique_ptr<GpuMesh> UploadMesh(const MeshData& data, bool dynamic, int copyStep) {
    auto m = std::make_unique<GpuMesh>();
    const size_t nv = data.vertices.size(), ni = data.indices.size();
    m->copies = dynamic || kInstanceFeed != InstanceFeed::Copies ? 1 : CopiesFor(nv, copyStep);
    std::vector<MeshData::Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<float> copyOf;
    if (m->copies > 1) {
        vertices.reserve(nv * size_t(m->copies));
        indices.reserve(ni * size_t(m->copies));
        copyOf.reserve(nv * size_t(m->copies));
        for (int c = 0; c < m->copies; ++c) {
            vertices.insert(vertices.end(), data.vertices.begin(), data.vertices.end());
            // Each copy's indices must point at its own vertices: with 300 vertices, index 5
            // becomes 605 in copy 2.
            for (uint32_t i : data.indices) indices.push_back(i + uint32_t(c * nv));
            copyOf.insert(copyOf.end(), nv, float(c));
        }
    }
    const auto& vs = m->copies > 1 ? vertices : data.vertices;
    const auto& is = m->copies > 1 ? indices : data.indices;
    glGenVertexArrays(1, &m->vao);
    glBindVertexArray(m->vao);
    glGenBuffers(1, &m->vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vs.size() * sizeof(MeshData::Vertex)), vs.data(),
                 dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glGenBuffers(1, &m->ebo);
    // The element buffer binding is stored in the bound vertex array, so the array must be bound
    // before this and stay bound until the end.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(is.size() * sizeof(uint32_t)), is.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                          reinterpret_cast<void*>(sizeof(Vec3)));
    if (kInstanceFeed == InstanceFeed::Attributes) {
        // Only the enabling and the per-instance divisor are set here; these attributes get no
        // buffer or pointer in this function.
        for (GLuint a = 2; a <= 10; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    } else if (m->copies > 1) {  // one copy: attribute 2 stays disabled and reads its default, 0
        glGenBuffers(1, &m->copyVbo);
        // The pointers for attributes 0 and 1 already remember the vertex buffer, so binding
        // another one here leaves them as they are.
        glBindBuffer(GL_ARRAY_BUFFER, m->copyVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(copyOf.size() * sizeof(float)), copyOf.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
    }
    glBindVertexArray(0);
    // Count and bounds describe one copy however many were uploaded, so drawing the first n copies
    // takes n * count indices.
    m->count = GLsizei(ni);
    SetBounds(*m, data.vertices.data(), nv);
    return m;
}

// The count must not exceed what was uploaded, because glBufferSubData writes into the existing
// storage and cannot enlarge it. The vertex array need not be bound, as the array buffer binding
// is not part of it.
void UpdateVertices(GpuMesh& mesh, const MeshData::Vertex* vertices, size_t count) {
    SetBounds(mesh, vertices, count);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(MeshData::Vertex)), vertices);
}

}  // namespace gobble::desktop
