#pragma once
// A level drawn from straight above without a window: every live mesh's outline on the ground
// plane, filled flat with its colour, lowest first, in the frame the desktop's overview takes
// (the run going up the picture from the start to the finale beyond the finish line). Over it
// go a heat map of points and lines of paths. What the level report draws its pictures with.
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/scene/scene.h"

namespace gobble::app {

class TopView {
  public:
    // Frames and draws the engine's scene at `pixelsPerUnit`.
    TopView(const Engine& engine, float pixelsPerUnit);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& rgb() const { return rgb_; }
    // World x and z of the picture's pixel centre (px, py), and back.
    Vec2 ToPixel(float x, float z) const;

    // Warm colours where the points (world x, z) lie thick, from yellow where a few lie to
    // deep red where most do; a point spreads over `radius` world units.
    void AddHeat(const std::vector<Vec2>& points, float radius);
    // A line through the points (world x, z), `thickness` pixels wide.
    void AddPath(const std::vector<Vec2>& points, Color color, float thickness);

  private:
    void Fill(const std::vector<Vec2>& pixels, Color color);
    void Blend(int x, int y, Color color);
    void Disc(Vec2 centre, float radius, Color color);

    float x0_ = 0, z1_ = 0, scale_ = 1;
    int width_ = 1, height_ = 1;
    std::vector<uint8_t> rgb_;
};

}  // namespace gobble::app
