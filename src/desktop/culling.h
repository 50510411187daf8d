#pragma once
// Frustum culling for the 3D pass: a draw item is skipped when its mesh's bounds lie wholly
// outside the view volume (the camera's for the colour pass, the light's box for the shadow
// pass). The procedural meshes fit in the cube from -1 to 1 of their model space, so the test
// is conservative: what is skipped can leave no pixel.
#include <array>
#include <cstdint>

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

// Where the shadow map can darken anything: a grid over the light's box, seen from the light,
// with the cells that some shadow caster covers. Light falls along the light's view, so a point
// is shaded only by casters drawn over its own place in the map: where no caster covers a
// point's cell, the lit shader knows it lit and skips its four shadow-map lookups. On a software
// rasteriser those lookups are most of the cost of the big surfaces that fill the screen and that
// almost nothing shades.
class CasterCells {
  public:
    static constexpr int kSide = 64;  // cells across the map and down it
    void Clear() {
        cells_.fill(0);
        lo_ = {kSide, kSide};
        hi_ = {-1, -1};
    }
    // Marks the cells under the box from `lo` to `hi` of model space, where `lightModel` (the
    // light's orthographic view-projection times the model matrix) takes it, widened by `margin`
    // (a share of the map's width: the reach of the shader's filter).
    void Mark(const Mat4& lightModel, Vec3 lo, Vec3 hi, float margin);
    // Whether cell (x, y) is covered; x across the map from its left, y up from its bottom.
    bool Covered(int x, int y) const;
    // A byte a cell, row by row from the bottom: 255 covered, 0 not (a one-channel texture).
    const uint8_t* data() const { return cells_.data(); }
    // The first and last columns and rows with a covered cell; false when none is.
    bool Bounds(int& x0, int& y0, int& x1, int& y1) const {
        x0 = lo_[0], y0 = lo_[1], x1 = hi_[0], y1 = hi_[1];
        return x1 >= x0;
    }

  private:
    std::array<uint8_t, kSide * kSide> cells_{};
    std::array<int, 2> lo_{kSide, kSide}, hi_{-1, -1};
};

// Levels of detail: an item whose mesh spans fewer than kCoarseBelowPixels on screen at its
// distance is drawn with the coarse mesh, fewer than kTinyBelowPixels with the tiny one, fewer
// than kSpeckBelowPixels with the speck, and not at all under kUnseenBelowPixels; there the
// difference is below a pixel or two.
class DetailChooser {
  public:
    static constexpr float kCoarseBelowPixels = 40;
    // Below this the tiny level: its six-sided outline strays from the round one by less than a
    // pixel.
    static constexpr float kTinyBelowPixels = 12;
    // Below this the speck: an octahedron's outline strays from the round one by 0.42 of its
    // radius, under a pixel. A software rasteriser pays for each small triangle about as much as
    // for a big one: a speck has a third of the tiny sphere's.
    static constexpr float kSpeckBelowPixels = 4;
    // Below a pixel a mesh is not drawn at all: it covers at most the odd pixel's centre. A far
    // pile holds hundreds of such parts (seeds, stems, a fruit's shine), each costing a software
    // rasteriser as much as a big triangle.
    static constexpr float kUnseenBelowPixels = 1;
    static constexpr int kUnseen = 4;  // the level Level gives a mesh under kUnseenBelowPixels
    // Through a camera: the pixels an item covers shrink with its distance.
    DetailChooser(Vec3 cameraPosition, float fieldOfViewDegrees, int heightPixels);
    // Through an orthographic view such as the light's, `pixelsPerUnit` at every distance.
    static DetailChooser Orthographic(float pixelsPerUnit);
    // 0 fine, 1 coarse, 2 tiny, 3 speck, kUnseen: none. `span`: how far the mesh reaches along each
    // axis of its model space (1 for a primitive filling the unit box; a disc is flat, 0 in y).
    int Level(const Mat4& model, Vec3 span = Vec3(1)) const;

  private:
    DetailChooser(Vec3 camera, float pixelsAtUnitDistance, bool perspective);
    Vec3 camera_;
    float pixelsAtUnitDistance_;  // at a unit's distance, or everywhere if not `perspective_`
    bool perspective_;
};

}  // namespace gobble::desktop
