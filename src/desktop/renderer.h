#pragma once
// The 3D pass: one lit shader (directional light, hemisphere ambient, a shadow map for the
// meshes that cast shadows, distance fog), procedural meshes built once per shape and drawn
// many at a time (InstanceFeed, gpu_mesh.h), skinned meshes blended from their morph targets
// (morph_meshes.h). It reads the scene and never writes it. Needs a current OpenGL 3.3 core
// context.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop/culling.h"
#include "platform/render/render.h"
#include "platform/scene/scene.h"

namespace gobble::desktop {

struct GpuMesh;
class MorphMeshes;

// The model matrix of a mesh renderer on `transform`: its world pose, then offset and size
// (a skinned mesh with blend shapes has them in its vertices: the world pose alone).
Mat4 MeshModelMatrix(const Transform& transform, const MeshRenderer& mesh);
// The same from the world matrix the mesh is drawn at (blended between two steps).
Mat4 MeshModelMatrix(const Mat4& world, const MeshRenderer& mesh);

// The camera's view and projection for a viewport of `aspect` (width / height). The view looks
// along the camera object's forward (+z), with its up (+y) up and its right (+x) to the right.
Mat4 CameraView(const Transform& camera);
Mat4 CameraView(Vec3 position, Quat rotation);
// On a screen narrower than the 9:16 reference the vertical view widens so that the view across
// stays the reference's.
inline constexpr float kReferenceAspect = 9.0f / 16.0f;
Mat4 CameraProjection(const Camera& camera, float aspect);

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles shaders and makes the shadow map. False (with `error`) when GL refuses.
    bool Init(std::string& error);
    // Draws the scene into the current framebuffer of `width` x `height` pixels. `blend`: how
    // far the time is past the last game step, as a share of a step: the meshes and the camera
    // are drawn between their poses before and after that step (platform/render/drawn_pose.h);
    // 1 draws the scene as it is.
    void Draw(const Engine& engine, int width, int height, float blend = 1);
    // Keeps the drawn poses before a game step, for the blend above.
    void KeepPoses(const Engine& engine) const { KeepDrawnPoses(engine); }
    // Draw calls of the last frame (shadow pass included): one per mesh in use (and level of
    // detail); where meshes are drawn as copies, one more for every `copies` instances past the
    // first.
    int drawCalls() const { return drawCalls_; }

  private:
    using Mesh = GpuMesh;
    struct Item {
        Mat4 model;
        Color color;
        const Mesh* mesh;
        bool castShadows;
        bool receiveShadows;
    };
    struct Instance;
    struct Run {  // `count` instances of `mesh` from `first`
        const Mesh* mesh;
        size_t first, count;
    };
    // What one frame is seen with: the camera's matrices, the light and its shadow box.
    struct View {
        const DirectionalLight* light = nullptr;  // none: the built-in sun
        Vec3 lightDir{0, -1, 0};
        Vec3 cameraPos{0, 0, 0};
        Mat4 viewProj{1}, lightViewProj{1};
    };
    const Mesh* MeshFor(const std::string& shape, Vec3 size, float& yScale);
    // The frame, step by step, over buffers kept from frame to frame: the items to draw, the
    // view, the three lists (casters, opaque, transparent) culled and sorted, their instances
    // batched into runs and uploaded, then the shadow, lit and blended passes.
    void Collect(const Engine& engine);
    void CollectParts(const Mat4& world, const MeshRenderer& mesh);
    // The world matrix `mesh` is drawn at this frame.
    Mat4 DrawnWorld(const MeshRenderer& mesh) const;
    void SetUpView(const Engine& engine, const Camera& camera, int width, int height,
                   View& view) const;
    void Cull(const Camera& camera, const View& view, int height);
    void MarkCasterCells(const View& view);
    void Sort();
    void BatchAll();
    // The `count` items at `order`, consecutive ones of one mesh as one run, each at the level
    // of detail `coarse_` gives it (`casterLevel_` for `casters`).
    void Batch(const size_t* order, size_t count, std::vector<Run>& runs, bool casters = false);
    // The mesh `item` is drawn with: its level of detail's on screen, or in the shadow map for a
    // `caster`.
    const Mesh* DrawnMesh(size_t item, bool caster) const;
    void DrawRuns(const std::vector<Run>& runs);
    void DrawInstanced(const Run& run);          // InstanceFeed::Attributes
    bool BindInstanceBlock(std::string& error);  // InstanceFeed::Copies
    // Instances from one draw's start to the next in a run: the mesh's copies, rounded up to
    // the uniform buffer's offset alignment.
    size_t DrawStride(const Mesh& mesh) const;
    void ShadowPass(const View& view);
    void LitPass(const Camera& camera, const View& view, int width, int height);
    void TransparentPass();

    std::map<std::string, std::unique_ptr<Mesh>> meshes_;
    std::unique_ptr<MorphMeshes> morphs_;  // skinned meshes with blend shapes, one mesh each
    std::vector<std::string> warned_;
    std::vector<Item> items_;
    std::vector<float> distance_;    // per item, from the camera
    std::vector<char> coarse_;       // per item: its level of detail, DetailChooser::Level
    std::vector<char> casterLevel_;  // per caster: its level of detail in the shadow map
    std::vector<size_t> casters_, opaque_, transparent_;
    CasterCells casterCells_;  // where the casters lie in the shadow map
    std::vector<Run> casterRuns_, opaqueRuns_, transparentRuns_;
    std::vector<Instance> instances_;
    static constexpr int kInstanceBlockBytes = 16384;  // the shaders' uniform block
    static constexpr unsigned kInstanceBinding = 0;    // its binding point
    unsigned instanceBuffer_ = 0;                      // the frame's instances
    size_t instanceBytes_ = 0;                         // its store
    size_t alignInstances_ = 1;  // the uniform buffer's offset alignment, in instances
    unsigned litProgram_ = 0, shadowProgram_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    unsigned casterTex_ = 0;                 // casterCells_ as a texture, for the lit shader
    static constexpr int kCasterBorder = 1;  // texels of 0 around the cells in casterTex_
    int shadowSize_ = 1024;
    static constexpr float kShadowExtent = 30;  // the light's box reaches this far from its centre
    int drawCalls_ = 0;
    float blend_ = 1;        // this frame's, see Draw
    uint64_t drawStep_ = 0;  // the engine's step count this frame
    // Uniform locations.
    struct {
        int viewProj, lightViewProj, lightDir, lightColor, ambient, shadowMap, cameraPos, fogColor,
            fogRange, skyColor, groundColor, casterCells;
    } lit_{};
    struct {
        int lightViewProj;
    } shadow_{};
};

}  // namespace gobble::desktop
