/*
 * Turns blend shapes described in JSON into per-vertex deltas and mixes them by weight.
 * BlendShapeList::Read parses the descriptions and collects mistakes in `problems` while it reads
 * on. BuildMorphMesh sizes the unit primitive, applies the base shapes to it and stores one set of
 * deltas for each weighted shape, with ShapeDeltas working out both sorts. BlendMorph then adds
 * the weighted deltas to a copy of the base, so one built mesh serves any number of blends.
 */
#include "platform/render/morph.h"

#include <algorithm>
#include <cmath>

#include "platform/render/data_reading.h"

namespace gobble {

using namespace data;

namespace {

// A value of the wrong type or with the wrong number of kinds returns early and leaves `s.kind`
// untouched; for a fresh shape that is All, so every vertex stays selected.
void ReadSelection(const Json& v, VertexSelection& s, const std::string& at,
                   std::vector<DataProblem>& problems) {
    if (!v.is_object()) {
        problems.push_back({at, ExpectedValue("an object such as {\"below\": 0}", v)});
        return;
    }
    CheckKeys(v, {"above", "below", "axis", "center", "radius", "fade"}, at, problems);
    // Each bool counts as 0 or 1: {"above": 1, "below": 0} sums to 2 and {"fade": 0.1} to 0, and
    // both are refused.
    int kinds = int(v.contains("above")) + int(v.contains("below")) + int(v.contains("center"));
    if (kinds != 1) {
        problems.push_back({at, "give exactly one of \"above\", \"below\" and \"center\""});
        return;
    }
    if (v.contains("center")) {
        s.kind = VertexSelection::Kind::Sphere;
        ReadKey(v, "center", s.center, at, ReadVec3Value, problems);
        if (!v.contains("radius")) problems.push_back({at, "a \"center\" needs a \"radius\""});
        ReadKey(v, "radius", s.radius, at, ReadFloatValue, problems);
    } else {
        bool above = v.contains("above");
        s.kind = above ? VertexSelection::Kind::Above : VertexSelection::Kind::Below;
        ReadKey(v, above ? "above" : "below", s.level, at, ReadFloatValue, problems);
        ReadKey(v, "axis", s.axis, at, ReadVec3Value, problems);
        // Tested first because normalising a zero vector divides by zero. A unit axis makes the
        // dot product in Strength a true distance, so [0, 2, 0] selects the same vertices as [0,
        // 1, 0].
        if (glm::length(s.axis) < 1e-6f)
            problems.push_back({at + "/axis", "the axis must not be the zero vector"});
        else
            s.axis = glm::normalize(s.axis);
    }
    ReadKey(v, "fade", s.fade, at, ReadFloatValue, problems);
    if (s.fade < 0) problems.push_back({at + "/fade", "the fade must not be negative"});
}

}  // namespace

float VertexSelection::Strength(Vec3 p) const {
    float inside;  // how far p lies inside the selection
    switch (kind) {
        case Kind::All:
            return 1;
        case Kind::Above:
            inside = glm::dot(p, axis) - level;
            break;
        case Kind::Below:
            inside = level - glm::dot(p, axis);
            break;
        case Kind::Sphere:
            inside = radius - glm::length(p - center);
            break;
        default:
            return 0;
    }
    // Without a fade the edge is hard and a vertex exactly on it is selected; returning here also
    // avoids dividing by zero.
    if (fade <= 0) return inside >= 0 ? 1.0f : 0.0f;
    float t = std::clamp(inside / fade, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);  // smooth at both ends of the ramp
}

// An entry that is not an object is skipped, so later shapes move down one index, while problem
// paths keep counting positions in the JSON array. A shape with a bad field is reported but still
// added.
void BlendShapeList::Read(const Json& v, std::vector<DataProblem>& problems) {
    shapes.clear();
    if (!v.is_array()) {
        problems.push_back({"", ExpectedValue("an array of blend shapes", v)});
        return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        const Json& e = v[i];
        std::string at = "/" + std::to_string(i);
        if (!e.is_object()) {
            problems.push_back({at, ExpectedValue("a blend shape object", e)});
            continue;
        }
        CheckKeys(e, {"name", "weight", "select", "pivot", "scale", "rotate", "move", "deltas"}, at,
                  problems);
        BlendShape s;
        if (auto n = e.find("name"); n != e.end()) {
            if (n->is_string())
                s.name = n->get<std::string>();
            else
                problems.push_back({at + "/name", ExpectedValue("a string", *n)});
        }
        ReadKey(e, "weight", s.weight, at, ReadFloatValue, problems);
        if (auto d = e.find("deltas"); d != e.end()) {
            // ShapeDeltas ignores the deformation fields once there are deltas, so giving both is
            // reported.
            for (const char* k : {"select", "pivot", "scale", "rotate", "move"})
                if (e.contains(k))
                    problems.push_back({at + "/" + k, "explicit deltas take no deformation"});
            // An empty array is refused because an empty `deltas` marks a shape as a deformation.
            if (!d->is_array() || d->empty()) {
                problems.push_back({at + "/deltas", ExpectedValue("an array of [dx, dy, dz]", *d)});
            } else {
                // The vertex count is not known here; ShapeDeltas compares it later.
                s.deltas.resize(d->size());
                for (size_t k = 0; k < d->size(); ++k) {
                    std::string why;
                    if (!ReadVec3Value((*d)[k], s.deltas[k], why))
                        problems.push_back({at + "/deltas/" + std::to_string(k), why});
                }
            }
        } else {
            if (auto sel = e.find("select"); sel != e.end())
                ReadSelection(*sel, s.select, at + "/select", problems);
            ReadKey(e, "pivot", s.pivot, at, ReadVec3Value, problems);
            ReadKey(e, "scale", s.scale, at, ReadVec3Value, problems);
            ReadKey(e, "rotate", s.rotate, at, ReadVec3Value, problems);
            ReadKey(e, "move", s.move, at, ReadVec3Value, problems);
        }
        shapes.push_back(std::move(s));
    }
}

namespace {

// The deltas of `s` for the vertices `positions` (with their `normals`) at weight 100; false,
// with flat deltas, when explicit deltas do not match the vertex count.
bool ShapeDeltas(const BlendShape& s, const std::vector<Vec3>& positions,
                 const std::vector<Vec3>& normals, std::vector<Vec3>& dp, std::vector<Vec3>& dn) {
    const size_t n = positions.size();
    // Starting from zeros lets callers add the result unconditionally: unselected vertices and
    // mismatched shapes contribute nothing.
    dp.assign(n, Vec3(0));
    dn.assign(n, Vec3(0));
    if (!s.deltas.empty()) {
        if (s.deltas.size() != n) return false;
        // Explicit deltas move positions only; the normal deltas stay zero.
        dp = s.deltas;
        return true;
    }
    Quat r = math::Euler(s.rotate);
    // A zero scale has no reciprocal, so 0 replaces it and keeps infinities out of the normals.
    Vec3 invScale(s.scale.x != 0 ? 1 / s.scale.x : 0, s.scale.y != 0 ? 1 / s.scale.y : 0,
                  s.scale.z != 0 ? 1 / s.scale.z : 0);
    for (size_t i = 0; i < n; ++i) {
        float k = s.select.Strength(positions[i]);
        if (k <= 0) continue;
        Vec3 p = positions[i];
        // Scale comes first, then the turn, then the move. With the pivot at the origin, no turn,
        // scale y 0.2 and move y 0.1, a vertex at y = 1 goes to 0.3, a delta of -0.7; strength 0.5
        // halves it to -0.35.
        Vec3 moved = s.pivot + r * ((p - s.pivot) * s.scale) + s.move;
        dp[i] = (moved - p) * k;
        // Normals go through the inverse transpose of the deformation.
        Vec3 nrm = r * (normals[i] * invScale);
        float len = glm::length(nrm);
        // A normal that shrank to nothing has no direction, so its delta stays zero.
        if (len > 1e-12f) dn[i] = (nrm / len - normals[i]) * k;
    }
    return true;
}

// Sums of normals and deltas are no longer unit vectors. One that cancels out becomes +y, which
// avoids a division by zero.
void Renormalise(std::vector<Vec3>& normals) {
    for (Vec3& nrm : normals) {
        float len = glm::length(nrm);
        nrm = len > 1e-12f ? nrm / len : Vec3(0, 1, 0);
    }
}

}  // namespace

MorphMesh BuildMorphMesh(const std::vector<Vec3>& unitPositions,
                         const std::vector<Vec3>& unitNormals, std::vector<uint32_t> indices,
                         Vec3 size, Vec3 offset, const BlendShapeList& shapes,
                         const BlendShapeList& base) {
    MorphMesh m;
    const size_t n = unitPositions.size();
    m.indices = std::move(indices);
    m.positions.resize(n);
    m.normals.resize(n);
    // Normals go through the inverse transpose of the size scaling.
    Vec3 inv(size.x != 0 ? 1 / size.x : 0, size.y != 0 ? 1 / size.y : 0,
             size.z != 0 ? 1 / size.z : 0);
    for (size_t i = 0; i < n; ++i) {
        m.positions[i] = unitPositions[i] * size + offset;
        // Vertices beyond the end of `unitNormals` get +y, so both arrays keep the same length.
        m.normals[i] = i < unitNormals.size() ? unitNormals[i] * inv : Vec3(0, 1, 0);
    }
    Renormalise(m.normals);
    auto tell = [&](const BlendShape& s) {
        // Only the first mismatch is recorded.
        if (m.problem.empty())
            m.problem = "blend shape \"" + s.name + "\" gives " + std::to_string(s.deltas.size()) +
                        " deltas for " + std::to_string(n) + " vertices; it is left out";
    };
    std::vector<Vec3> dp, dn;
    // Each base shape selects and deforms the result of those before it, so their order matters.
    for (const BlendShape& s : base.shapes) {  // each in full, in order
        if (!ShapeDeltas(s, m.positions, m.normals, dp, dn)) tell(s);
        for (size_t i = 0; i < n; ++i) {
            m.positions[i] += dp[i];
            m.normals[i] += dn[i];
        }
        // ShapeDeltas subtracts these normals from unit vectors, so they must be unit length
        // before the next shape.
        Renormalise(m.normals);
    }
    for (const BlendShape& s : shapes.shapes) {
        if (!ShapeDeltas(s, m.positions, m.normals, dp, dn)) tell(s);
        // A mismatched shape still stores its zero deltas, which keeps set, shape and weight
        // indices equal.
        m.positionDeltas.push_back(dp);
        m.normalDeltas.push_back(dn);
    }
    return m;
}

// The outputs are refilled from the base on each call, so nothing builds up between frames. Deltas
// add linearly: y deltas of 0.2 at weight 50 and -0.4 at weight 25 cancel out.
void BlendMorph(const MorphMesh& mesh, const std::vector<float>& weights,
                std::vector<Vec3>& positions, std::vector<Vec3>& normals) {
    positions.assign(mesh.positions.begin(), mesh.positions.end());
    normals.assign(mesh.normals.begin(), mesh.normals.end());
    const size_t shapes = std::min(weights.size(), mesh.positionDeltas.size());
    bool moved = false;
    for (size_t s = 0; s < shapes; ++s) {
        float w = std::clamp(weights[s], 0.0f, 100.0f) / 100.0f;
        if (w == 0) continue;
        moved = true;
        const auto& dp = mesh.positionDeltas[s];
        const auto& dn = mesh.normalDeltas[s];
        for (size_t i = 0; i < positions.size(); ++i) {
            positions[i] += dp[i] * w;
            normals[i] += dn[i] * w;
        }
    }
    // The base normals are already unit length, so a mesh with all weights at 0 skips this.
    if (moved) Renormalise(normals);
}

}  // namespace gobble
