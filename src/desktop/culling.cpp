#include "desktop/culling.h"

#include <algorithm>
#include <cmath>

namespace gobble::desktop {

Frustum::Frustum(const Mat4& m) {
    // Rows of the matrix (glm stores columns).
    auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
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
        if (glm::dot(n, centre) + p.w < -reach) return false;
    }
    return true;
}

DetailChooser::DetailChooser(Vec3 cameraPosition, float fieldOfViewDegrees, int heightPixels)
    : camera_(cameraPosition),
      pixelsAtUnitDistance_(0.5f * float(heightPixels) /
                            std::tan(glm::radians(std::max(fieldOfViewDegrees, 1.0f)) * 0.5f)) {}

int DetailChooser::Level(const Mat4& model) const {
    // The cube spans up to 2 x its longest axis; the mesh inside it about half of that.
    const float extent = std::max(
        {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const float distance = glm::length(Vec3(model[3]) - camera_);
    const float pixels = extent * pixelsAtUnitDistance_;
    if (pixels < kTinyBelowPixels * distance) return 2;
    return pixels < kCoarseBelowPixels * distance ? 1 : 0;
}

}  // namespace gobble::desktop
