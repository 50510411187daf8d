/*
 * Copies a MeshData into one vertex buffer and one index buffer under a vertex array, and can
 * later overwrite the vertices in place. Destroying a GpuMesh deletes its GL names, so the context
 * must still be current then.
 */
#include "desktop/gpu_mesh.h"

#include "desktop/gl.h"

namespace gobble::desktop {

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
    glDeleteVertexArrays(1, &vao);
}

std::unique_ptr<GpuMesh> UploadMesh(const MeshData& data, bool dynamic) {
    auto m = std::make_unique<GpuMesh>();
    glGenVertexArrays(1, &m->vao);
    glBindVertexArray(m->vao);
    glGenBuffers(1, &m->vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshData::Vertex)),
                 data.vertices.data(), dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glGenBuffers(1, &m->ebo);
    // The vertex array records this binding, so it must be made while `vao` is bound and not be
    // undone before the unbind below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                          reinterpret_cast<void*>(sizeof(Vec3)));
    for (GLuint a = 2; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    m->count = GLsizei(data.indices.size());
    return m;
}

void UpdateVertices(const GpuMesh& mesh, const MeshData::Vertex* vertices, size_t count) {
    // The array buffer binding is not vertex array state, so the attribute pointers keep reading
    // this same buffer and need no new setup.
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(MeshData::Vertex)), vertices);
}

}  // namespace gobble::desktop
