#pragma once
// Frustum culling for the 3D pass: a draw item is skipped when its mesh's bounds lie wholly
// outside the view volume (the camera's for the colour pass, the light's box for the shadow
// pass). The procedural meshes fit in the cube from -1 to 1 of their model space, so the test
// is conservative: what is skipped can leave no pixel.
#include "platform/math.h"

namespace gobble::desktop {

class Frustum {
  public:
    // The view volume of a clip-space matrix (projection x view, OpenGL clip conventions).
    explicit Frustum(const Mat4& viewProj);
    // False when the model-space cube from -1 to 1 under `model` is wholly outside.
    bool Sees(const Mat4& model) const;

  private:
    Vec4 planes_[6];  // inside where dot(xyz, p) + w >= 0
};

// Levels of detail: an item whose mesh cube spans fewer than kCoarseBelowPixels on screen at its
// distance is drawn with the coarse mesh, fewer than kTinyBelowPixels with the tiny one; there
// the difference is below a pixel or two.
class DetailChooser {
  public:
    static constexpr float kCoarseBelowPixels = 40;
    // Below this the tiny level: its six-sided outline strays from the round one by less than a
    // pixel.
    static constexpr float kTinyBelowPixels = 12;
    DetailChooser(Vec3 cameraPosition, float fieldOfViewDegrees, int heightPixels);
    bool Coarse(const Mat4& model) const { return Level(model) > 0; }
    // 0 fine, 1 coarse, 2 tiny.
    int Level(const Mat4& model) const;

  private:
    Vec3 camera_;
    float pixelsAtUnitDistance_;
};

}  // namespace gobble::desktop
