/*
 * Works out from matrices what the 3D pass can leave out: cubes outside a view volume, shadow
 * lookups where no caster lies, and detail too small to see. The three types share no state.
 * CasterCells gathers marks until it is cleared, so casters must be marked before its cells are
 * read.
 */
#include "desktop/culling.h"

#include <algorithm>
#include <cmath>

namespace gobble::desktop {

Frustum::Frustum(const Mat4& m) {
    // Rows of the matrix (glm stores columns).
    auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Clip space keeps each coordinate between -w and w, so the w row plus or minus another row is
    // negative just outside that side. The planes stay unnormalised.
    planes_[0] = r3 + r0;  // left
    planes_[1] = r3 - r0;  // right
    planes_[2] = r3 + r1;  // bottom
    planes_[3] = r3 - r1;  // top
    planes_[4] = r3 + r2;  // near
    planes_[5] = r3 - r2;  // far
}

bool Frustum::Sees(const Mat4& model) const {
    const Vec3 centre(model[3]);
    const Vec3 a(model[0]), b(model[1]), c(model[2]);
    for (const Vec4& p : planes_) {
        const Vec3 n(p);
        // The cube's reach toward the plane's normal: half its extent along each axis is 1.
        const float reach =
            std::abs(glm::dot(n, a)) + std::abs(glm::dot(n, b)) + std::abs(glm::dot(n, c));
        // Both sides carry the normal's length, so it cancels out. A cube beyond a corner but not
        // wholly behind one plane still counts as seen.
        if (glm::dot(n, centre) + p.w < -reach) return false;
    }
    return true;
}

void CasterCells::Mark(const Mat4& lightModel, Vec3 lo, Vec3 hi, float margin) {
    const Vec3 mid = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    const Vec4 centre = lightModel * Vec4(mid, 1);
    // In map units (0 to 1 across it), where the box reaches on either side of its centre.
    auto cells = [&](int axis, int& first, int& last) {
        float reach = 0;
        for (int c = 0; c < 3; ++c) reach += std::abs(lightModel[c][axis]) * half[c];
        // Clip -1 to 1 becomes 0 to 1: centre 0, reach 0.5 and no margin give 0.25 to 0.75, cells
        // 16 to 48.
        const float from = (centre[axis] - reach) * 0.5f + 0.5f - margin;
        const float to = (centre[axis] + reach) * 0.5f + 0.5f + margin;
        // Negated so that NaN, which fails both comparisons, leaves before the casts to int.
        if (!(to >= 0.0f && from <= 1.0f)) return false;  // off the map (or not a number)
        first = std::clamp(int(std::floor(from * kSide)), 0, kSide - 1);
        last = std::clamp(int(std::floor(to * kSide)), 0, kSide - 1);
        return true;
    };
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!cells(0, x0, x1) || !cells(1, y0, y1)) return;
    lo_ = {std::min(lo_[0], x0), std::min(lo_[1], y0)};
    hi_ = {std::max(hi_[0], x1), std::max(hi_[1], y1)};
    for (int y = y0; y <= y1; ++y) {
        uint8_t* row = cells_.data() + size_t(y * kSide);
        std::fill(row + x0, row + x1 + 1, uint8_t(255));
    }
}

bool CasterCells::Covered(int x, int y) const {
    if (x < 0 || y < 0 || x >= kSide || y >= kSide) return false;
    return cells_[size_t(y * kSide + x)] != 0;
}

// At 90 degrees and 960 pixels high, a unit at distance 1 spans 480 pixels. The 1 degree floor
// keeps the tangent above zero.
DetailChooser::DetailChooser(Vec3 cameraPosition, float fieldOfViewDegrees, int heightPixels)
    : DetailChooser(cameraPosition,
                    0.5f * float(heightPixels) /
                        std::tan(glm::radians(std::max(fieldOfViewDegrees, 1.0f)) * 0.5f),
                    true) {}

DetailChooser::DetailChooser(Vec3 camera, float pixelsAtUnitDistance, bool perspective)
    : camera_(camera), pixelsAtUnitDistance_(pixelsAtUnitDistance), perspective_(perspective) {}

DetailChooser DetailChooser::Orthographic(float pixelsPerUnit) {
    return DetailChooser(Vec3(0), pixelsPerUnit, false);
}

int DetailChooser::Level(const Mat4& model, Vec3 span) const {
    // The mesh spans its longest axis in the world.
    const float extent =
        std::max({glm::length(Vec3(model[0])) * span.x, glm::length(Vec3(model[1])) * span.y,
                  glm::length(Vec3(model[2])) * span.z});
    const float distance = perspective_ ? glm::length(Vec3(model[3]) - camera_) : 1.0f;
    const float pixels = extent * pixelsAtUnitDistance_;
    // Thresholds are multiplied by distance, so nothing is divided by zero at the camera. With 480
    // pixels per unit, extent 1 at distance 20 compares 480 with 20, 80, 240 and 800, giving level
    // 1.
    if (pixels < kUnseenBelowPixels * distance) return kUnseen;
    if (pixels < kSpeckBelowPixels * distance) return 3;
    if (pixels < kTinyBelowPixels * distance) return 2;
    return pixels < kCoarseBelowPixels * distance ? 1 : 0;
}

}  // namespace gobble::desktop
