#include "desktop/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "desktop/culling.h"
#include "desktop/gl.h"
#include "desktop/gl_util.h"
#include "desktop/gpu_mesh.h"
#include "desktop/mesh_builder.h"
#include "desktop/morph_meshes.h"
#include "platform/render/draw_registry.h"

namespace gobble::desktop {

Mat4 MeshModelMatrix(const Transform& transform, const MeshRenderer& mesh) {
    return MeshModelMatrix(transform.localToWorld(), mesh);
}

Mat4 MeshModelMatrix(const Mat4& world, const MeshRenderer& mesh) {
    Mat4 m = world;
    if (IsMorphed(mesh)) return m;
    m = glm::translate(m, mesh.offset);
    return glm::scale(m, mesh.size);
}

Mat4 CameraView(const Transform& camera) {
    return CameraView(camera.position(), camera.rotation());
}

Mat4 CameraView(Vec3 position, Quat rotation) {
    Mat4 pose = glm::mat4_cast(rotation);
    pose[3] = Vec4(position, 1);
    return glm::inverse(pose);
}

Mat4 CameraProjection(const Camera& camera, float aspect) {
    float nearClip = std::max(camera.nearClip, 0.001f);
    float farClip = std::max(camera.farClip, nearClip * 2);
    float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f) * math::kDegToRad;
    aspect = std::max(aspect, 0.01f);
    // A screen narrower than the 9:16 reference (most phones) sees as far to either side as the
    // reference does, and more above and below, instead of losing the track's edges.
    if (aspect < kReferenceAspect)
        fov = std::min(2 * std::atan(std::tan(fov / 2) * kReferenceAspect / aspect), 3.1f);
    return glm::perspectiveLH_NO(fov, aspect, nearClip, farClip);
}

namespace {

// Where a vertex shader finds its instance (see InstanceFeed): attributes 2 to 10 of an
// instanced draw, or the block of the draw's instances (std140, 128 bytes each), picked by the
// copy of the mesh the vertex belongs to (attribute 2).
const char* kInstanceInput = R"(
#ifdef INSTANCES_IN_BLOCK
struct Instance {
    mat4 model;
    vec4 normal0, normal1, normal2;  // the normal matrix's columns; normal0.w 1: receives shadows
    vec4 color;
};
layout(std140) uniform Instances { Instance instances[128]; };
layout(location = 2) in float aCopy;
mat4 InstanceModel() { return instances[int(aCopy)].model; }
mat3 InstanceNormal() {
    int i = int(aCopy);
    return mat3(instances[i].normal0.xyz, instances[i].normal1.xyz, instances[i].normal2.xyz);
}
vec4 InstanceColor() { return instances[int(aCopy)].color; }
bool InstanceReceives() { return instances[int(aCopy)].normal0.w > 0.5; }
#else
layout(location = 2) in mat4 iModel;   // locations 2 to 5
layout(location = 6) in mat3 iNormal;  // 6 to 8
layout(location = 9) in vec4 iColor;
layout(location = 10) in float iReceive;
mat4 InstanceModel() { return iModel; }
mat3 InstanceNormal() { return iNormal; }
vec4 InstanceColor() { return iColor; }
bool InstanceReceives() { return iReceive > 0.5; }
#endif
)";

// A vertex shader's source: the version line, the instance input, then `body`.
std::string WithInstances(const char* body) {
    std::string s = "#version 330 core\n";
    if (kInstanceFeed == InstanceFeed::Copies) s += "#define INSTANCES_IN_BLOCK\n";
    return s + kInstanceInput + body;
}

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vLight;
flat out vec4 vColor;
flat out int vReceive;
void main() {
    vec4 w = InstanceModel() * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = InstanceNormal() * aNormal;
    vLight = uLightViewProj * w;
    vColor = InstanceColor();
    vReceive = InstanceReceives() ? 1 : 0;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vLight;
flat in vec4 vColor;
flat in int vReceive;
uniform vec3 uLightDir;     // the direction the light travels
uniform vec3 uLightColor;   // colour times intensity
uniform float uAmbient;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform sampler2DShadow uShadowMap;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
// A texel for each cell of the shadow map, 1 under a caster, inside a border of 0: 66 x 66.
uniform sampler2D uCasterCells;
out vec4 fragColor;

float Shadow() {
    if (vReceive == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    // Off the map, or beyond its far side, a point reads the border: lit. One lookup of the
    // nearest texel and one branch: on a software rasteriser each branch costs.
    vec2 cell = (p.xy * 64.0 + 1.0) / 66.0 + step(1.0, p.z) * 2.0;
    if (textureLod(uCasterCells, cell, 0.0).r < 0.5) return 1.0;
    float bias = 0.0015;
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float s = 0.0;
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z - bias));
    return s * 0.25;
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 l = -uLightDir;
    float diffuse = max(dot(n, l), 0.0);
    float shadow = diffuse > 0.0 ? Shadow() : 1.0;
    vec3 hemi = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 toCamera = uCameraPos - vWorld;
    float d = length(toCamera);
    // The highlight: the reflected light's cosine to the 24th power, by squaring (a software
    // rasteriser makes pow a logarithm and an exponential, for every pixel).
    float r = max(dot(reflect(-l, n), toCamera / d), 0.0);
    float r3 = r * r * r, r6 = r3 * r3, r12 = r6 * r6;
    float shine = r12 * r12 * 0.18;
    vec3 c = vColor.rgb * (uAmbient * hemi + uLightColor * diffuse * shadow * 0.8)
             + uLightColor * shine * shadow;
    float fog = smoothstep(uFogRange.x, uFogRange.y, d);
    fragColor = vec4(mix(c, uFogColor, fog), vColor.a);
}
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * InstanceModel() * vec4(aPos, 1.0); }
)";

const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

}  // namespace

// One instance as the lit and shadow shaders read it: from their uniform block (std140) or
// from attributes 2 to 10 (the same bytes).
struct Renderer::Instance {
    float model[16];
    float normal[12];  // the normal matrix's columns, each padded to four; normal[3]: receives
    float color[4];
};

Renderer::Renderer() : morphs_(std::make_unique<MorphMeshes>()) {}

Renderer::~Renderer() {
    meshes_.clear();
    morphs_.reset();
    if (litProgram_) glDeleteProgram(litProgram_);
    if (shadowProgram_) glDeleteProgram(shadowProgram_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (casterTex_) glDeleteTextures(1, &casterTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

// The shaders read their instances from one binding point; a draw's instances start at a
// multiple of the uniform buffer's offset alignment.
bool Renderer::BindInstanceBlock(std::string& error) {
    for (unsigned program : {litProgram_, shadowProgram_})
        glUniformBlockBinding(program, glGetUniformBlockIndex(program, "Instances"),
                              kInstanceBinding);
    GLint align = 1;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
    align = std::max(align, 1);
    alignInstances_ = (size_t(align) + sizeof(Instance) - 1) / sizeof(Instance);
    if (alignInstances_ * sizeof(Instance) % size_t(align) != 0 ||
        alignInstances_ > size_t(kInstancesPerDraw)) {
        error = "the uniform buffer offset alignment (" + std::to_string(align) +
                " bytes) does not fit the instance layout";
        return false;
    }
    return true;
}

bool Renderer::Init(std::string& error) {
    static_assert(sizeof(Instance) == 128 && kInstancesPerDraw * 128 == kInstanceBlockBytes,
                  "the instance layout of the shaders' uniform block");
    litProgram_ = LinkProgram(WithInstances(kLitVertex).c_str(), kLitFragment, error);
    if (!litProgram_) return false;
    shadowProgram_ = LinkProgram(WithInstances(kShadowVertex).c_str(), kShadowFragment, error);
    if (!shadowProgram_) return false;
    if (kInstanceFeed == InstanceFeed::Copies && !BindInstanceBlock(error)) return false;

    auto loc = [&](const char* name) { return glGetUniformLocation(litProgram_, name); };
    lit_.viewProj = loc("uViewProj");
    lit_.lightViewProj = loc("uLightViewProj");
    lit_.lightDir = loc("uLightDir");
    lit_.lightColor = loc("uLightColor");
    lit_.ambient = loc("uAmbient");
    lit_.shadowMap = loc("uShadowMap");
    lit_.cameraPos = loc("uCameraPos");
    lit_.fogColor = loc("uFogColor");
    lit_.fogRange = loc("uFogRange");
    lit_.skyColor = loc("uSkyColor");
    lit_.groundColor = loc("uGroundColor");
    lit_.casterCells = loc("uCasterCells");
    shadow_.lightViewProj = glGetUniformLocation(shadowProgram_, "uLightViewProj");

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glGenBuffers(1, &instanceBuffer_);
    // GL_UNSIGNED_INT: the one type OpenGL ES (WebGL) takes for a 24-bit depth texture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // The cells inside a border that stays 0 (kCasterBorder texels each side).
    glGenTextures(1, &casterTex_);
    glBindTexture(GL_TEXTURE_2D, casterTex_);
    constexpr int side = CasterCells::kSide + 2 * kCasterBorder;
    static_assert(CasterCells::kSide == 64 && kCasterBorder == 1,
                  "the lit shader's grid of caster cells: 64 cells inside 66 texels");
    const std::vector<uint8_t> zeros(size_t(side * side), 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour);  // OpenGL ES has glDrawBuffers only
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map framebuffer is incomplete";
        return false;
    }
    return true;
}

const Renderer::Mesh* Renderer::MeshFor(const std::string& shape, Vec3 size, float& yScale) {
    yScale = 1;
    std::string key = shape;
    float aspect = 1;
    if (!IsKnownShape(shape)) {
        if (std::find(warned_.begin(), warned_.end(), shape) == warned_.end()) {
            std::fprintf(stderr, "gobble: unknown mesh shape \"%s\", drawn as a box\n",
                         shape.c_str());
            warned_.push_back(shape);
        }
        key = "box";
    } else if (shape == "capsule") {
        aspect = CapsuleAspect(size);
        yScale = 1 / aspect;
        char buf[32];
        std::snprintf(buf, sizeof buf, "capsule:%.1f", aspect);
        key = buf;
    }
    auto& slot = meshes_[key];
    if (!slot) {
        const std::string& built = key == "box" ? key : shape;
        const int step = int(alignInstances_);
        slot = UploadMesh(BuildShape(built, aspect), false, step);
        slot->coarseOwned = UploadMesh(BuildShape(built, aspect, Detail::Coarse), false, step);
        slot->coarse = slot->coarseOwned.get();
        slot->tinyOwned = UploadMesh(BuildShape(built, aspect, Detail::Tiny), false, step);
        slot->tiny = slot->tinyOwned.get();
        slot->speckOwned = UploadMesh(BuildShape(built, aspect, Detail::Speck), false, step);
        slot->speck = slot->speckOwned.get();
    }
    return slot.get();
}

// The live meshes from the engine's registry, in the order of their objects: the order that
// ties (same mesh at the same distance) keep in the sorts below.
void Renderer::Collect(const Engine& engine) {
    items_.clear();
    for (const MeshRenderer* mesh : Drawn<MeshRenderer>(engine)) {
        const SceneObject& o = mesh->object();
        if (o.destroyPending()) continue;
        const Mat4 world = DrawnWorld(*mesh);
        CollectParts(world, *mesh);
        if (mesh->shape.empty()) continue;  // only its parts
        if (IsMorphed(*mesh)) {
            const Mesh* gpu = morphs_->Get(static_cast<const SkinnedMesh&>(*mesh));
            items_.push_back({world, mesh->color, gpu, mesh->castShadows, mesh->receiveShadows});
            continue;
        }
        float yScale = 1;
        const Mesh* gpu = MeshFor(mesh->shape, mesh->size, yScale);
        Mat4 model = MeshModelMatrix(world, *mesh);
        if (yScale != 1) model = glm::scale(model, Vec3(1, yScale, 1));
        items_.push_back({model, mesh->color, gpu, mesh->castShadows, mesh->receiveShadows});
    }
    morphs_->Sweep();
}

// The primitives a merged model is made of, each at its own place in the object's space.
Mat4 Renderer::DrawnWorld(const MeshRenderer& mesh) const {
    return BlendedWorld(mesh.transform(), mesh.drawnPose, drawStep_, blend_);
}

void Renderer::CollectParts(const Mat4& base, const MeshRenderer& mesh) {
    if (mesh.parts.empty()) return;
    for (const MeshRenderer::Part& part : mesh.parts) {
        float yScale = 1;
        const Mesh* gpu = MeshFor(part.shape, part.size, yScale);
        Mat4 model = glm::scale(glm::translate(base * part.local, part.offset), part.size);
        if (yScale != 1) model = glm::scale(model, Vec3(1, yScale, 1));
        items_.push_back(
            {model, part.color, gpu, part.castShadows || mesh.castShadows, part.receiveShadows});
    }
}

size_t Renderer::DrawStride(const Mesh& mesh) const {
    const size_t copies = size_t(mesh.copies);
    return (copies + alignInstances_ - 1) / alignInstances_ * alignInstances_;
}

const Renderer::Mesh* Renderer::DrawnMesh(size_t item, bool caster) const {
    const Mesh* fine = items_[item].mesh;
    const char level = caster ? casterLevel_[item] : coarse_[item];
    if (level == 0) return fine;
    fine->coarseUsed = true;
    return level == 3 ? fine->speck : level == 2 ? fine->tiny : fine->coarse;
}

void Renderer::Batch(const size_t* order, size_t count, std::vector<Run>& runs, bool casters) {
    auto meshOf = [&](size_t item) { return DrawnMesh(item, casters); };
    // Each draw's instances start where the uniform buffer may be bound from.
    auto align = [this] {
        while (instances_.size() % alignInstances_ != 0) instances_.push_back(Instance{});
    };
    // Consecutive items with the same mesh become one run: one instanced draw, or as many
    // copies at a time as the mesh holds.
    for (size_t i = 0; i < count;) {
        const Mesh* mesh = meshOf(order[i]);
        align();
        Run run{mesh, instances_.size(), 0};
        for (; i < count && meshOf(order[i]) == mesh; ++i) {
            if (run.count > 0 && run.count % size_t(mesh->copies) == 0) align();
            const Item& it = items_[order[i]];
            Instance inst{};
            const float* m = glm::value_ptr(it.model);
            std::copy(m, m + 16, inst.model);
            glm::mat3 normal = glm::inverseTranspose(glm::mat3(it.model));
            for (int c = 0; c < 3; ++c) {
                const float* n = glm::value_ptr(normal[c]);
                std::copy(n, n + 3, inst.normal + 4 * c);
            }
            inst.normal[3] = it.receiveShadows ? 1.0f : 0.0f;
            inst.color[0] = it.color.r;
            inst.color[1] = it.color.g;
            inst.color[2] = it.color.b;
            inst.color[3] = it.color.a;
            instances_.push_back(inst);
            ++run.count;
        }
        runs.push_back(run);
    }
}

void Renderer::DrawRuns(const std::vector<Run>& runs) {
    for (const Run& r : runs) {
        glBindVertexArray(r.mesh->vao);
        if (kInstanceFeed == InstanceFeed::Attributes) {
            DrawInstanced(r);
            continue;
        }
        const size_t copies = size_t(r.mesh->copies), stride = DrawStride(*r.mesh);
        for (size_t done = 0, at = r.first; done < r.count; done += copies, at += stride) {
            const size_t n = std::min(copies, r.count - done);
            glBindBufferRange(GL_UNIFORM_BUFFER, kInstanceBinding, instanceBuffer_,
                              GLintptr(at * sizeof(Instance)), kInstanceBlockBytes);
            glDrawElements(GL_TRIANGLES, r.mesh->count * GLsizei(n), GL_UNSIGNED_INT, nullptr);
            ++drawCalls_;
        }
    }
}

void Renderer::DrawInstanced(const Run& r) {
    const GLsizei stride = sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // GL 3.3 has no base instance: point the instance attributes at the run instead.
    const char* base = reinterpret_cast<const char*>(r.first * sizeof(Instance));
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(Instance, model) + c * 4 * sizeof(float));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(Instance, normal) + c * 4 * sizeof(float));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, base + offsetof(Instance, color));
    glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(Instance, normal) + 3 * sizeof(float));
    glDrawElementsInstanced(GL_TRIANGLES, r.mesh->count, GL_UNSIGNED_INT, nullptr,
                            GLsizei(r.count));
    ++drawCalls_;
}

// The light is the first active DirectionalLight, else a warm sun from above and behind; the
// shadow map is an orthographic box from the light around the part of the world in view.
void Renderer::SetUpView(const Engine& engine, const Camera& camera, int width, int height,
                         View& view) const {
    view.light = nullptr;
    view.lightDir = math::Euler(Vec3(50, -30, 0)) * Vec3(0, 0, 1);
    for (const DirectionalLight* l : Drawn<DirectionalLight>(engine)) {
        if (l->object().destroyPending()) continue;
        view.light = l;
        view.lightDir = l->transform().forward();
        break;
    }
    view.lightDir =
        glm::length(view.lightDir) > 1e-6f ? glm::normalize(view.lightDir) : Vec3(0, -1, 0);

    // The camera between its poses before and after the last step, as the meshes are.
    Quat camRot;
    BlendedPose(camera.transform(), camera.drawnPose, drawStep_, blend_, view.cameraPos, camRot);
    view.viewProj =
        CameraProjection(camera, float(width) / float(height)) * CameraView(view.cameraPos, camRot);

    const Vec3 centre = view.cameraPos + camRot * Vec3(0, 0, 1) * 20.0f;
    const Vec3 up = std::abs(view.lightDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 lightView = glm::lookAtLH(centre - view.lightDir * 100.0f, centre, up);
    const Mat4 lightProj =
        glm::orthoLH_NO(-kShadowExtent, kShadowExtent, -kShadowExtent, kShadowExtent, 1.0f, 250.0f);
    view.lightViewProj = lightProj * lightView;
}

// Items out of the light's box cast nothing on the shadow map; items out of the camera's view
// leave no pixel. Each item's distance from the camera orders the lists below.
void Renderer::Cull(const Camera& camera, const View& view, int height) {
    const DetailChooser onScreen(view.cameraPos, camera.fieldOfView, height);
    // A caster's level of detail in the shadow map is the one its size in the map's texels asks
    // for, or the screen's where that is lighter (a part too small to see casts no shadow to
    // see), and at least the coarse one: the texels are coarser than any mesh's facets.
    const DetailChooser inMap =
        DetailChooser::Orthographic(float(shadowSize_) / (2 * kShadowExtent));
    const Frustum inCamera(view.viewProj), inLight(view.lightViewProj);
    distance_.resize(items_.size());
    coarse_.resize(items_.size());
    casterLevel_.resize(items_.size());
    casters_.clear();
    opaque_.clear();
    transparent_.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        const Vec3 span = it.mesh->hi - it.mesh->lo;
        distance_[i] = glm::length(Vec3(it.model[3]) - view.cameraPos);
        coarse_[i] = char(onScreen.Level(it.model, span));
        if (it.castShadows && it.color.a >= 0.5f && inLight.Sees(it.model)) {
            casterLevel_[i] = std::max({coarse_[i], char(inMap.Level(it.model, span)), char(1)});
            if (casterLevel_[i] != DetailChooser::kUnseen) casters_.push_back(i);
        }
        if (coarse_[i] != DetailChooser::kUnseen && inCamera.Sees(it.model))
            (it.color.a < 0.999f ? transparent_ : opaque_).push_back(i);
    }
}

// The shadow map's cells under the casters, as the shadow pass draws them. The lit shader's
// filter reads up to a texel and a half from a point: the cells reach two texels further.
void Renderer::MarkCasterCells(const View& view) {
    casterCells_.Clear();
    const float margin = 2.0f / float(shadowSize_);
    for (size_t i : casters_) {
        const Mesh* mesh = DrawnMesh(i, true);
        casterCells_.Mark(view.lightViewProj * items_[i].model, mesh->lo, mesh->hi, margin);
    }
}

// Opaque: by mesh and level of detail (one instanced draw each), nearest first within one so
// that hidden surfaces fail the depth test before they are shaded. Transparent: farthest first,
// one by one. Shadow casters: the same as opaque, at their own levels. Meshes are
// grouped in the order they were made (their vertex array names), not by where they sit in
// memory, so that the same scene draws the same pixels in every build.
void Renderer::Sort() {
    auto byMesh = [&](const std::vector<char>& level) {
        return [this, &level](size_t a, size_t b) {
            if (items_[a].mesh != items_[b].mesh) return items_[a].mesh->vao < items_[b].mesh->vao;
            if (level[a] != level[b]) return level[a] < level[b];
            return distance_[a] < distance_[b];
        };
    };
    std::sort(casters_.begin(), casters_.end(), byMesh(casterLevel_));
    std::sort(opaque_.begin(), opaque_.end(), byMesh(coarse_));
    std::sort(transparent_.begin(), transparent_.end(),
              [&](size_t a, size_t b) { return distance_[a] > distance_[b]; });
}

// The instances of the three lists in one buffer, each list's runs pointing into it.
void Renderer::BatchAll() {
    instances_.clear();
    casterRuns_.clear();
    opaqueRuns_.clear();
    transparentRuns_.clear();
    Batch(casters_.data(), casters_.size(), casterRuns_, true);
    Batch(opaque_.data(), opaque_.size(), opaqueRuns_);
    for (size_t i = 0; i < transparent_.size(); ++i) Batch(&transparent_[i], 1, transparentRuns_);

    const GLenum target =
        kInstanceFeed == InstanceFeed::Copies ? GL_UNIFORM_BUFFER : GL_ARRAY_BUFFER;
    glBindBuffer(target, instanceBuffer_);
    // The store keeps its size while the frames fit in it; each frame orphans it, so the driver
    // need not wait for last frame's draws. A whole block is bound from each draw's start, so
    // the store reaches a block past the last instance.
    const size_t bytes = instances_.size() * sizeof(Instance);
    const size_t need = bytes + kInstanceBlockBytes;
    if (need > instanceBytes_) instanceBytes_ = std::max(need, instanceBytes_ * 2);
    glBufferData(target, GLsizeiptr(instanceBytes_), nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(target, 0, GLsizeiptr(bytes), instances_.data());
}

// The lit shader reads the shadow map only in the cells under a caster, and no further than two
// texels from them: only that part of the map is cleared (a software rasteriser clears texel by
// texel), and with no caster the map is left as it is.
void Renderer::ShadowPass(const View& view) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!casterCells_.Bounds(x0, y0, x1, y1)) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    // Cell c starts at texel c * size / kSide.
    auto texel = [this](int c, int reach) {
        return std::clamp(c * shadowSize_ / CasterCells::kSide + reach, 0, shadowSize_);
    };
    const int left = texel(x0, -2), bottom = texel(y0, -2);
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, bottom, texel(x1 + 1, 2) - left, texel(y1 + 1, 2) - bottom);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(shadow_.lightViewProj, 1, GL_FALSE, glm::value_ptr(view.lightViewProj));
    DrawRuns(casterRuns_);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::LitPass(const Camera& camera, const View& view, int width, int height) {
    const Color bg = camera.background;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glUseProgram(litProgram_);
    glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniformMatrix4fv(lit_.lightViewProj, 1, GL_FALSE, glm::value_ptr(view.lightViewProj));
    glUniform3f(lit_.lightDir, view.lightDir.x, view.lightDir.y, view.lightDir.z);
    const DirectionalLight fallback;
    const DirectionalLight& light = view.light ? *view.light : fallback;
    const Color lc = light.color;
    const float li = light.intensity;
    glUniform3f(lit_.lightColor, lc.r * li, lc.g * li, lc.b * li);
    glUniform1f(lit_.ambient, light.ambient);
    glUniform3f(lit_.skyColor, 0.85f + 0.15f * bg.r, 0.85f + 0.15f * bg.g, 0.85f + 0.15f * bg.b);
    glUniform3f(lit_.groundColor, 0.55f, 0.5f, 0.45f);
    glUniform3f(lit_.cameraPos, view.cameraPos.x, view.cameraPos.y, view.cameraPos.z);
    glUniform3f(lit_.fogColor, bg.r, bg.g, bg.b);
    const float farClip = std::max(camera.farClip, 1.0f);
    glUniform2f(lit_.fogRange, farClip * 0.3f, farClip * 0.95f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, casterTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, kCasterBorder, kCasterBorder, CasterCells::kSide,
                    CasterCells::kSide, GL_RED, GL_UNSIGNED_BYTE, casterCells_.data());
    glUniform1i(lit_.casterCells, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glUniform1i(lit_.shadowMap, 0);
    DrawRuns(opaqueRuns_);
}

// Blended over the opaque scene, each item on its own, without writing depth.
void Renderer::TransparentPass() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawRuns(transparentRuns_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::Draw(const Engine& engine, int width, int height, float blend) {
    drawCalls_ = 0;
    blend_ = blend;
    drawStep_ = engine.frameCount();
    const Camera* camera = FindActiveCamera(engine);
    Color bg = camera ? camera->background : Camera().background;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || width <= 0 || height <= 0) return;

    Collect(engine);
    View view;
    SetUpView(engine, *camera, width, height, view);
    Cull(*camera, view, height);
    MarkCasterCells(view);
    Sort();
    BatchAll();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Meshes wind counter-clockwise about their outward normals; the left-handed projection
    // shows that as clockwise on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    ShadowPass(view);
    LitPass(*camera, view, width, height);
    TransparentPass();
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    // WebGL refuses any later draw while a depth-compare texture sits on a unit that a plain
    // sampler2D (the HUD's) reads.
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace gobble::desktop
