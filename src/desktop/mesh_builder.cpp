#include "desktop/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace gobble::desktop {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments =
    20;  // around the axis (small on screen; vertex work is dear in software GL)

// A polyline in the (radius, y) half-plane with a normal per point, turned about the y axis.
struct ProfilePoint {
    float r, y;
    float nr, ny;
};

// The coarse level of detail (items far or small on screen, the shadow map) halves the
// segments around the axis and the rings along it; the tiny one keeps six segments and a
// quarter of the rings.
thread_local Detail gDetail = Detail::Fine;
int Segments() {
    switch (gDetail) {
        case Detail::Fine:
            return kSegments;
        case Detail::Coarse:
            return kSegments / 2;
        case Detail::Tiny:
            return 6;
    }
    return kSegments;
}
int Steps(int fine) {
    switch (gDetail) {
        case Detail::Fine:
            return fine;
        case Detail::Coarse:
            return std::max(fine / 2, 2);
        case Detail::Tiny:
            return std::max(fine / 4, 2);
    }
    return fine;
}

void Lathe(MeshData& m, const std::vector<ProfilePoint>& strip) {
    const int segments = Segments();
    uint32_t base = uint32_t(m.vertices.size());
    const int rows = int(strip.size());
    for (const auto& p : strip) {
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * float(s) / float(segments);
            float c = std::cos(a), sn = std::sin(a);
            Vec3 n(p.nr * c, p.ny, p.nr * sn);
            float len = glm::length(n);
            m.vertices.push_back({Vec3(p.r * c, p.y, p.r * sn), len > 0 ? n / len : Vec3(0, 1, 0)});
        }
    }
    const uint32_t stride = segments + 1;
    for (int i = 0; i + 1 < rows; ++i) {
        for (int s = 0; s < segments; ++s) {
            uint32_t a = base + uint32_t(i) * stride + uint32_t(s);
            uint32_t b = a + stride;
            m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
}

MeshData Box() {
    MeshData m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        // Two axes spanning the face.
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 v = glm::cross(n, u);
        uint32_t base = uint32_t(m.vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto& c : corners) m.vertices.push_back({0.5f * (n + c[0] * u + c[1] * v), n});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

MeshData Sphere() {
    MeshData m;
    std::vector<ProfilePoint> strip;
    const int rings = Steps(12);
    for (int i = 0; i <= rings; ++i) {
        float phi = kPi * float(i) / float(rings);
        float s = std::sin(phi), c = std::cos(phi);
        strip.push_back({0.5f * s, 0.5f * c, s, c});
    }
    Lathe(m, strip);
    return m;
}

MeshData Cylinder() {
    MeshData m;
    Lathe(m, {{0, 0.5f, 0, 1}, {0.5f, 0.5f, 0, 1}});
    Lathe(m, {{0.5f, 0.5f, 1, 0}, {0.5f, -0.5f, 1, 0}});
    Lathe(m, {{0.5f, -0.5f, 0, -1}, {0, -0.5f, 0, -1}});
    return m;
}

MeshData Cone() {
    MeshData m;
    // The side's normal is perpendicular to the slant (0.5 out, 1 down).
    Lathe(m, {{0, 0.5f, 1, 0.5f}, {0.5f, -0.5f, 1, 0.5f}});
    Lathe(m, {{0.5f, -0.5f, 0, -1}, {0, -0.5f, 0, -1}});
    return m;
}

MeshData Torus() {
    MeshData m;
    const float tube = 0.15f, ring = 0.35f;
    const float k = 0.5f / tube;  // the tube is stretched in y to fill the unit height
    std::vector<ProfilePoint> strip;
    const int steps = Steps(16);  // a multiple of 4, so the tube reaches its full height
    for (int i = 0; i <= steps; ++i) {
        // Downward first from the outer rim, so that the triangles face out like the rest.
        float a = -2 * kPi * float(i) / float(steps);
        float c = std::cos(a), s = std::sin(a);
        strip.push_back({ring + tube * c, 0.5f * s, c, s / k});
    }
    Lathe(m, strip);
    return m;
}

MeshData Capsule(float aspect) {
    MeshData m;
    aspect = std::max(aspect, 1.0f);
    const float half = 0.5f * aspect - 0.5f;  // centre height of each round end
    std::vector<ProfilePoint> strip;
    const int rings = Steps(6);
    for (int i = 0; i <= rings; ++i) {
        float phi = 0.5f * kPi * float(i) / float(rings);
        strip.push_back(
            {0.5f * std::sin(phi), half + 0.5f * std::cos(phi), std::sin(phi), std::cos(phi)});
    }
    for (int i = 0; i <= rings; ++i) {
        float phi = 0.5f * kPi + 0.5f * kPi * float(i) / float(rings);
        strip.push_back(
            {0.5f * std::sin(phi), -half + 0.5f * std::cos(phi), std::sin(phi), std::cos(phi)});
    }
    Lathe(m, strip);
    return m;
}

MeshData Disc() {
    MeshData m;
    Lathe(m, {{0, 0, 0, 1}, {0.5f, 0, 0, 1}});
    Lathe(m, {{0.5f, 0, 0, -1}, {0, 0, 0, -1}});
    return m;
}

}  // namespace

const std::vector<std::string>& ShapeNames() {
    static const std::vector<std::string> names = {"box",   "sphere",  "cylinder", "cone",
                                                   "torus", "capsule", "disc"};
    return names;
}

bool IsKnownShape(const std::string& shape) {
    const auto& n = ShapeNames();
    return std::find(n.begin(), n.end(), shape) != n.end();
}

MeshData BuildShape(const std::string& shape, float capsuleAspect, Detail detail) {
    struct Level {
        explicit Level(Detail d) { gDetail = d; }
        ~Level() { gDetail = Detail::Fine; }
    } level(detail);
    if (shape == "sphere") return Sphere();
    if (shape == "cylinder") return Cylinder();
    if (shape == "cone") return Cone();
    if (shape == "torus") return Torus();
    if (shape == "capsule") return Capsule(capsuleAspect);
    if (shape == "disc") return Disc();
    return Box();
}

float CapsuleAspect(Vec3 size) {
    float width = 0.5f * (std::abs(size.x) + std::abs(size.z));
    if (width < 1e-6f) return 1;
    float aspect = std::abs(size.y) / width;
    return std::clamp(std::round(aspect * 10) / 10, 1.0f, 20.0f);
}

}  // namespace gobble::desktop
