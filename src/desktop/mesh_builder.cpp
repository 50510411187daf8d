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
// quarter of the rings; the speck four segments and a sixth of the rings.
thread_local Detail gDetail = Detail::Fine;
int Segments() {
    switch (gDetail) {
        case Detail::Fine:
            return kSegments;
        case Detail::Coarse:
            return kSegments / 2;
        case Detail::Tiny:
            return 6;
        case Detail::Speck:
            return 4;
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
        case Detail::Speck:
            return std::max(fine / 6, 2);
    }
    return fine;
}

// A row of the strip that is one point: radius 0 (a pole, a cap's centre, a cone's tip).
bool IsPoint(const ProfilePoint& p) {
    return std::abs(p.r) < 1e-6f;
}

// Turns `strip` about the y axis. The band next to a point row is a fan, not a strip of quads
// whose every other triangle has no area: those would cost a software rasteriser as much as
// real ones. Below the full level of detail (meshes never morphed, so their vertex order is free)
// the vertices are also shared where they coincide: once around the seam, once where a closed
// profile meets its start, and once at a point row whose normal is the same all round (a pole or
// a cap's centre, not a cone's tip).
void Lathe(MeshData& m, const std::vector<ProfilePoint>& strip) {
    const int segments = Segments();
    const bool weld = gDetail != Detail::Fine;
    const int rows = int(strip.size());
    std::vector<uint32_t> rowStart(static_cast<size_t>(rows));
    std::vector<bool> single(static_cast<size_t>(rows));
    // A closed profile (the torus's tube) ends where it began.
    const ProfilePoint &first = strip.front(), &last = strip.back();
    const bool closed = weld && rows > 2 && std::abs(first.r - last.r) < 1e-6f &&
                        std::abs(first.y - last.y) < 1e-6f &&
                        std::abs(first.nr - last.nr) < 1e-6f &&
                        std::abs(first.ny - last.ny) < 1e-6f;
    for (int i = 0; i < rows; ++i) {
        const ProfilePoint& p = strip[size_t(i)];
        if (closed && i == rows - 1) {
            rowStart[size_t(i)] = rowStart[0];
            single[size_t(i)] = single[0];
            break;
        }
        rowStart[size_t(i)] = uint32_t(m.vertices.size());
        single[size_t(i)] = weld && IsPoint(p) && std::abs(p.nr) < 1e-6f;
        const int count = single[size_t(i)] ? 1 : weld ? segments : segments + 1;
        for (int s = 0; s < count; ++s) {
            float a = 2 * kPi * float(s) / float(segments);
            float c = std::cos(a), sn = std::sin(a);
            Vec3 n(p.nr * c, p.ny, p.nr * sn);
            float len = glm::length(n);
            m.vertices.push_back({Vec3(p.r * c, p.y, p.r * sn), len > 0 ? n / len : Vec3(0, 1, 0)});
        }
    }
    // The vertex at step s (0 to segments) around row i.
    auto at = [&](int i, int s) {
        if (single[size_t(i)]) return rowStart[size_t(i)];
        return rowStart[size_t(i)] + uint32_t(weld && s == segments ? 0 : s);
    };
    for (int i = 0; i + 1 < rows; ++i) {
        const bool top = IsPoint(strip[size_t(i)]), bottom = IsPoint(strip[size_t(i) + 1]);
        if (top && bottom) continue;
        for (int s = 0; s < segments; ++s) {
            uint32_t a = at(i, s), a1 = at(i, s + 1), b = at(i + 1, s), b1 = at(i + 1, s + 1);
            if (!top) m.indices.insert(m.indices.end(), {a, a1, b});
            if (!bottom) m.indices.insert(m.indices.end(), {a1, b1, b});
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
    const int steps = (Steps(16) + 3) / 4 * 4;  // a multiple of 4: the tube reaches its height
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
