#include "desktop/morph_meshes.h"

#include <cstdio>
#include <typeinfo>

namespace gobble::desktop {
namespace {

void Split(const MeshData& unit, std::vector<Vec3>& positions, std::vector<Vec3>& normals) {
    positions.clear();
    normals.clear();
    for (const auto& v : unit.vertices) {
        positions.push_back(v.position);
        normals.push_back(v.normal);
    }
}

const MorphMesh& MorphOf(const SkinnedMesh& mesh, const MeshData& unit,
                         std::vector<Vec3>& positions, std::vector<Vec3>& normals) {
    Split(unit, positions, normals);
    const MorphMesh& morph = mesh.Morph(positions, normals, unit.indices);
    if (!morph.problem.empty()) {
        static std::vector<const MorphMesh*> told;
        bool seen = false;
        // Get comes here again on each weight change, so problems already told are remembered by
        // the morph's address to print each once.
        for (const MorphMesh* m : told) seen = seen || m == &morph;
        if (!seen) {
            std::fprintf(stderr, "gobble: skinned mesh on \"%s\": %s\n",
                         mesh.object().name().c_str(), morph.problem.c_str());
            told.push_back(&morph);
        }
    }
    return morph;
}

void Interleave(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                std::vector<MeshData::Vertex>& out) {
    out.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) out[i] = {positions[i], normals[i]};
}

}  // namespace

bool IsMorphed(const MeshRenderer& mesh) {
    // Asked of every mesh every frame: an exact type test is cheaper than a dynamic_cast.
    if (typeid(mesh) != typeid(SkinnedMesh)) return false;
    // The exact type match above is what makes this cast valid; it also means a class derived from
    // SkinnedMesh counts as not morphed.
    return !static_cast<const SkinnedMesh&>(mesh).blendShapes.shapes.empty();
}

MeshData UnitShape(const SkinnedMesh& mesh, Detail detail) {
    if (mesh.shape != "capsule")
        return BuildShape(IsKnownShape(mesh.shape) ? mesh.shape : "box", 2, detail);
    float aspect = CapsuleAspect(mesh.size);
    MeshData m = BuildShape("capsule", aspect, detail);
    for (auto& v : m.vertices) {
        v.position.y /= aspect;
        v.normal = glm::normalize(Vec3(v.normal.x, v.normal.y * aspect, v.normal.z));
    }
    return m;
}

bool HasCoarseForm(const SkinnedMesh& mesh) {
    // Shapes that list their deltas vertex by vertex fit the full mesh only.
    auto procedural = [](const BlendShapeList& list) {
        for (const BlendShape& s : list.shapes)
            if (!s.deltas.empty()) return false;
        return true;
    };
    return procedural(mesh.blendShapes) && procedural(mesh.baseShapes);
}

namespace {

MorphMesh CoarseMorph(const SkinnedMesh& mesh) {
    MeshData unit = UnitShape(mesh, Detail::Coarse);
    std::vector<Vec3> positions, normals;
    Split(unit, positions, normals);
    return BuildMorphMesh(positions, normals, std::move(unit.indices), mesh.size, mesh.offset,
                          mesh.blendShapes, mesh.baseShapes);
}

}  // namespace

void BlendVertices(const SkinnedMesh& mesh, std::vector<MeshData::Vertex>& out, Detail detail) {
    std::vector<Vec3> positions, normals;
    if (detail != Detail::Fine && HasCoarseForm(mesh)) {
        BlendMorph(CoarseMorph(mesh), mesh.weightSource().weights, positions, normals);
    } else {
        MeshData unit = UnitShape(mesh);
        const MorphMesh& morph = MorphOf(mesh, unit, positions, normals);
        BlendMorph(morph, mesh.weightSource().weights, positions, normals);
    }
    Interleave(positions, normals, out);
}

// Blends `morph` with `weights` into `vertices`, and uploads them to `gpu` (made on first use).
void MorphMeshes::Blend(const MorphMesh& morph, const std::vector<float>& weights,
                        std::vector<MeshData::Vertex>& vertices, std::unique_ptr<GpuMesh>& gpu) {
    BlendMorph(morph, weights, positions_, normals_);
    Interleave(positions_, normals_, vertices);
    if (!gpu) {
        MeshData data;
        data.vertices = vertices;
        data.indices = morph.indices;
        gpu = UploadMesh(data, /*dynamic=*/true);
    } else {
        UpdateVertices(*gpu, vertices.data(), vertices.size());
    }
}

const GpuMesh* MorphMeshes::Get(const SkinnedMesh& mesh) {
    Entry& e = entries_[&mesh];
    if (e.gpu && e.owner != mesh.handle()) e = Entry{};  // another component at this address
    e.seen = true;
    const SkinnedMesh& weights = mesh.weightSource();
    const uint64_t changes = weights.weightChanges();
    if (!e.gpu) {
        e.unit = UnitShape(mesh);
        e.owner = mesh.handle();
    }
    if (!e.gpu || e.weightChanges != changes) {
        Blend(MorphOf(mesh, e.unit, unitPositions_, unitNormals_), weights.weights, e.vertices,
              e.gpu);
        e.weightChanges = changes;
    }
    // The coarse form, drawn where the mesh is small on screen, follows the same blend shapes
    // on the coarse primitive. It is blended only while it is drawn: a mesh drawn coarse
    // (`coarseUsed`, set by the renderer) was small last frame, and one frame late is below
    // what 40 pixels show; close up it is left as it was.
    if (HasCoarseForm(mesh)) {
        if (!e.coarseGpu || e.coarseShape != mesh.shape || e.coarseSize != mesh.size ||
            e.coarseOffset != mesh.offset) {
            e.coarseMorph = CoarseMorph(mesh);
            e.coarseGpu.reset();
            e.coarseShape = mesh.shape;
            e.coarseSize = mesh.size;
            e.coarseOffset = mesh.offset;
        }
        if (!e.coarseGpu || (e.gpu->coarseUsed && e.coarseChanges != changes)) {
            Blend(e.coarseMorph, weights.weights, e.coarseVertices, e.coarseGpu);
            e.coarseChanges = changes;
        }
        e.gpu->coarse = e.gpu->tiny = e.gpu->speck = e.coarseGpu.get();
    }
    e.gpu->coarseUsed = false;
    return e.gpu.get();
}

void MorphMeshes::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.seen) {
            // Erasing destroys the GpuMesh, so a pointer Get returned for this entry is dead from
            // here on.
            it = entries_.erase(it);
        } else {
            it->second.seen = false;
            ++it;
        }
    }
}

}  // namespace gobble::desktop
