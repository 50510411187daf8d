#include "desktop/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "desktop/mesh_builder.h"
#include "desktop/gl_util.h"

namespace gobble::desktop {

BlendedBox ApplyBlendShapes(const MeshRenderer& mesh) {
    BlendedBox b{mesh.size, mesh.offset};
    if (const auto* skinned = dynamic_cast<const SkinnedMesh*>(&mesh)) {
        for (size_t i = 0; i < skinned->weights.size(); ++i) {
            float w = skinned->weights[i] / 100.0f;
            if (i < skinned->shapeSizeDelta.size()) b.size += skinned->shapeSizeDelta[i] * w;
            if (i < skinned->shapeOffsetDelta.size()) b.offset += skinned->shapeOffsetDelta[i] * w;
        }
    }
    return b;
}

Mat4 MeshModelMatrix(const Transform& transform, const MeshRenderer& mesh) {
    BlendedBox b = ApplyBlendShapes(mesh);
    Mat4 m = transform.localToWorld();
    m = glm::translate(m, b.offset);
    return glm::scale(m, b.size);
}

const Camera* FindActiveCamera(const Engine& engine) {
    for (const auto& o : engine.objects()) {
        if (o->destroyPending()) continue;
        auto* cam = o->GetComponent<Camera>();
        if (cam && cam->enabled() && o->activeInHierarchy()) return cam;
    }
    return nullptr;
}

Mat4 CameraView(const Transform& camera) {
    Mat4 pose = glm::mat4_cast(camera.rotation());
    pose[3] = Vec4(camera.position(), 1);
    return glm::inverse(pose);
}

Mat4 CameraProjection(const Camera& camera, float aspect) {
    float nearClip = std::max(camera.nearClip, 0.001f);
    float farClip = std::max(camera.farClip, nearClip * 2);
    float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f) * math::kDegToRad;
    return glm::perspectiveLH_NO(fov, std::max(aspect, 0.01f), nearClip, farClip);
}

struct Renderer::Mesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    ~Mesh() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
        glDeleteVertexArrays(1, &vao);
    }
};

namespace {

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vLight;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vLight;
uniform vec4 uColor;
uniform vec3 uLightDir;     // the direction the light travels
uniform vec3 uLightColor;   // colour times intensity
uniform float uAmbient;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform sampler2DShadow uShadowMap;
uniform int uReceive;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;

float Shadow() {
    if (uReceive == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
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
    vec3 v = normalize(uCameraPos - vWorld);
    float spec = pow(max(dot(reflect(-l, n), v), 0.0), 24.0) * 0.18;
    vec3 c = uColor.rgb * (uAmbient * hemi + uLightColor * diffuse * shadow * 0.8)
             + uLightColor * spec * shadow;
    float d = length(uCameraPos - vWorld);
    float fog = smoothstep(uFogRange.x, uFogRange.y, d);
    fragColor = vec4(mix(c, uFogColor, fog), uColor.a);
}
)";

const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
    meshes_.clear();
    if (litProgram_) glDeleteProgram(litProgram_);
    if (shadowProgram_) glDeleteProgram(shadowProgram_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
}

bool Renderer::Init(std::string& error) {
    litProgram_ = LinkProgram(kLitVertex, kLitFragment, error);
    if (!litProgram_) return false;
    shadowProgram_ = LinkProgram(kShadowVertex, kShadowFragment, error);
    if (!shadowProgram_) return false;

    auto loc = [&](const char* name) { return glGetUniformLocation(litProgram_, name); };
    lit_.model = loc("uModel");
    lit_.normalMat = loc("uNormalMat");
    lit_.viewProj = loc("uViewProj");
    lit_.lightViewProj = loc("uLightViewProj");
    lit_.color = loc("uColor");
    lit_.lightDir = loc("uLightDir");
    lit_.lightColor = loc("uLightColor");
    lit_.ambient = loc("uAmbient");
    lit_.shadowMap = loc("uShadowMap");
    lit_.receive = loc("uReceive");
    lit_.cameraPos = loc("uCameraPos");
    lit_.fogColor = loc("uFogColor");
    lit_.fogRange = loc("uFogRange");
    lit_.skyColor = loc("uSkyColor");
    lit_.groundColor = loc("uGroundColor");
    shadow_.model = glGetUniformLocation(shadowProgram_, "uModel");
    shadow_.lightViewProj = glGetUniformLocation(shadowProgram_, "uLightViewProj");

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    glDrawBuffer(GL_NONE);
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
        MeshData data = BuildShape(key == "box" ? "box" : shape, aspect);
        auto m = std::make_unique<Mesh>();
        glGenVertexArrays(1, &m->vao);
        glBindVertexArray(m->vao);
        glGenBuffers(1, &m->vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshData::Vertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m->ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                              reinterpret_cast<void*>(sizeof(Vec3)));
        glBindVertexArray(0);
        m->count = GLsizei(data.indices.size());
        slot = std::move(m);
    }
    return slot.get();
}

void Renderer::Collect(const Engine& engine) {
    items_.clear();
    for (const auto& o : engine.objects()) {
        if (o->destroyPending() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            auto* mesh = dynamic_cast<const MeshRenderer*>(c.get());
            if (!mesh || !mesh->enabled()) continue;
            BlendedBox b = ApplyBlendShapes(*mesh);
            float yScale = 1;
            const Mesh* gpu = MeshFor(mesh->shape, b.size, yScale);
            Mat4 model = MeshModelMatrix(o->transform(), *mesh);
            if (yScale != 1) model = glm::scale(model, Vec3(1, yScale, 1));
            items_.push_back({model, mesh->color, gpu, mesh->castShadows, mesh->receiveShadows});
        }
    }
}

void Renderer::DrawItems(bool shadowPass, bool transparent) {
    const Mesh* bound = nullptr;
    for (const Item& it : items_) {
        if (shadowPass) {
            if (!it.castShadows || it.color.a < 0.5f) continue;
        } else if ((it.color.a < 0.999f) != transparent) {
            continue;
        }
        if (it.mesh != bound) {
            glBindVertexArray(it.mesh->vao);
            bound = it.mesh;
        }
        if (shadowPass) {
            glUniformMatrix4fv(shadow_.model, 1, GL_FALSE, glm::value_ptr(it.model));
        } else {
            glm::mat3 normal = glm::inverseTranspose(glm::mat3(it.model));
            glUniformMatrix4fv(lit_.model, 1, GL_FALSE, glm::value_ptr(it.model));
            glUniformMatrix3fv(lit_.normalMat, 1, GL_FALSE, glm::value_ptr(normal));
            glUniform4f(lit_.color, it.color.r, it.color.g, it.color.b, it.color.a);
            glUniform1i(lit_.receive, it.receiveShadows ? 1 : 0);
        }
        glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    }
}

void Renderer::Draw(const Engine& engine, int width, int height) {
    drawCalls_ = 0;
    const Camera* camera = FindActiveCamera(engine);
    Color bg = camera ? camera->background : Camera().background;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || width <= 0 || height <= 0) return;

    Collect(engine);

    // The light: the first active DirectionalLight, else a warm sun from above and behind.
    DirectionalLight fallback;
    const DirectionalLight* light = &fallback;
    Vec3 lightDir = math::Euler(Vec3(50, -30, 0)) * Vec3(0, 0, 1);
    for (const auto& o : engine.objects()) {
        if (o->destroyPending() || !o->activeInHierarchy()) continue;
        if (auto* l = o->GetComponent<DirectionalLight>(); l && l->enabled()) {
            light = l;
            lightDir = o->transform().forward();
            break;
        }
    }
    lightDir = glm::length(lightDir) > 1e-6f ? glm::normalize(lightDir) : Vec3(0, -1, 0);

    const Transform& camT = camera->transform();
    Vec3 camPos = camT.position();
    Vec3 camFwd = camT.forward();
    Mat4 viewProj = CameraProjection(*camera, float(width) / float(height)) * CameraView(camT);

    // Shadow map: an orthographic box from the light around the part of the world in view.
    const float extent = 30;
    Vec3 centre = camPos + camFwd * 20.0f;
    Vec3 up = std::abs(lightDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightView = glm::lookAtLH(centre - lightDir * 100.0f, centre, up);
    Mat4 lightProj = glm::orthoLH_NO(-extent, extent, -extent, extent, 1.0f, 250.0f);
    Mat4 lightViewProj = lightProj * lightView;

    // Nearest first, so that hidden surfaces fail the depth test before they are shaded.
    std::sort(items_.begin(), items_.end(), [&](const Item& a, const Item& b) {
        return glm::length(Vec3(a.model[3]) - camPos) < glm::length(Vec3(b.model[3]) - camPos);
    });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Meshes wind counter-clockwise about their outward normals; the left-handed projection
    // shows that as clockwise on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(shadow_.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    DrawItems(true, false);
    glDisable(GL_POLYGON_OFFSET_FILL);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glUseProgram(litProgram_);
    glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(lit_.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform3f(lit_.lightDir, lightDir.x, lightDir.y, lightDir.z);
    Color lc = light->color;
    float li = light->intensity;
    glUniform3f(lit_.lightColor, lc.r * li, lc.g * li, lc.b * li);
    glUniform1f(lit_.ambient, light->ambient);
    glUniform3f(lit_.skyColor, 0.85f + 0.15f * bg.r, 0.85f + 0.15f * bg.g, 0.85f + 0.15f * bg.b);
    glUniform3f(lit_.groundColor, 0.55f, 0.5f, 0.45f);
    glUniform3f(lit_.cameraPos, camPos.x, camPos.y, camPos.z);
    glUniform3f(lit_.fogColor, bg.r, bg.g, bg.b);
    float farClip = std::max(camera->farClip, 1.0f);
    glUniform2f(lit_.fogRange, farClip * 0.3f, farClip * 0.95f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glUniform1i(lit_.shadowMap, 0);
    DrawItems(false, false);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawItems(false, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace gobble::desktop
