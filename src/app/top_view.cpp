/*
 * Paints a level as seen from straight above into an RGB byte buffer, without a graphics device.
 * The constructor gathers a ground outline for each visible mesh and its parts, sorts them by
 * their highest point and fills the convex hull of each, so that higher shapes cover lower ones.
 * ToPixel is the one mapping from world to picture, and all drawing over the background goes
 * through Blend, which clips it. AddHeat and AddPath draw on top of the finished picture, in the
 * order they are called.
 */
#include "app/top_view.h"

#include <algorithm>
#include <cmath>

#include "level/level_extent.h"
#include "platform/render/render.h"

namespace gobble::app {

namespace {

constexpr int kRimSamples = 16;
// Caps the buffer at 8192 * 8192 * 3 bytes, about 201 MB. The scale stays as asked, so a larger
// level is cut off at the right and bottom, not shrunk.
constexpr int kMaxSide = 8192;

// Points whose outline from above is that of the unit primitive `shape` (a cube or a shape
// turned about y, each within -0.5 to 0.5).
const std::vector<Vec3>& Outline(const std::string& shape) {
    static const std::vector<Vec3> box = [] {
        std::vector<Vec3> v;
        // The low three bits of i pick the side on x, y and z: i = 5 gives (0.5, -0.5, 0.5).
        for (int i = 0; i < 8; ++i)
            v.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        return v;
    }();
    // Rims at three heights and two upright circles: a sphere, a cylinder or a cone seen
    // from any side.
    static const std::vector<Vec3> round = [] {
        std::vector<Vec3> v;
        for (int i = 0; i < kRimSamples; ++i) {
            const float a = 6.2831853f * float(i) / kRimSamples;
            const float c = 0.5f * std::cos(a), s = 0.5f * std::sin(a);
            for (float y : {-0.5f, 0.0f, 0.5f}) v.emplace_back(c, y, s);
            v.emplace_back(c, s, 0.0f);
            v.emplace_back(0.0f, s, c);
        }
        return v;
    }();
    return shape == "box" ? box : round;
}

struct Shape {
    std::vector<Vec2> outline;  // world x, z
    float top;                  // highest world y
    Color color;
    size_t order;  // in the scene's order, for ties
};

void AddShape(const Mat4& m, const std::string& shape, Color color, std::vector<Shape>& out) {
    if (shape.empty() || color.a <= 0.01f) return;
    // The top starts far below any level so that the first point replaces it; the count of shapes
    // so far serves as the scene order.
    Shape s{{}, -1e9f, color, out.size()};
    for (const Vec3& p : Outline(shape)) {
        const Vec3 w = Vec3(m * Vec4(p, 1.0f));
        s.outline.emplace_back(w.x, w.z);
        s.top = std::max(s.top, w.y);
    }
    out.push_back(std::move(s));
}

// The convex hull of the points, counter-clockwise (Andrew's monotone chain).
std::vector<Vec2> Hull(std::vector<Vec2> p) {
    // Both chains below need the points sorted by x, then by y.
    std::sort(p.begin(), p.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Room for the lower and the upper chain before the repeated point is dropped. Points that
    // make no left turn are popped, duplicates included: an unrotated box gives 8 points in 4
    // pairs and comes out as 4 corners.
    std::vector<Vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The upper chain runs back from the last point; t keeps it from popping points of the
    // finished lower chain.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The upper chain ends on the point the lower one began with, so the last entry goes.
    h.resize(k - 1);
    return h;
}

uint8_t Byte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

TopView::TopView(const Engine& engine, float pixelsPerUnit) {
    const LevelExtent extent = MeasureLevel(engine);
    std::vector<Shape> shapes;
    for (const auto& o : engine.objects()) {
        if (o->destroyPending() || !o->activeInHierarchy()) continue;
        const auto* mesh = o->GetComponent<MeshRenderer>();
        if (!mesh || !mesh->enabled()) continue;
        const Mat4 world = o->transform().localToWorld();
        auto place = [](const Mat4& base, Vec3 offset, Vec3 size) {
            // Applied from right to left: the unit shape is sized, then moved, then placed by its
            // base, so the offset is not scaled by the size.
            return base * glm::translate(Mat4(1.0f), offset) * glm::scale(Mat4(1.0f), size);
        };
        AddShape(place(world, mesh->offset, mesh->size), mesh->shape, mesh->color, shapes);
        for (const MeshRenderer::Part& part : mesh->parts)
            AddShape(place(world * part.local, part.offset, part.size), part.shape, part.color,
                     shapes);
    }
    // The scale and the two origins have to be set before the fill loop below, because ToPixel
    // reads them.
    scale_ = pixelsPerUnit;
    x0_ = extent.x0;
    z1_ = extent.z1;
    // Rounded up so that a partly covered column still gets its pixels: 10.2 units at 4 pixels per
    // unit take 41. The lower bound of 1 keeps an empty extent from making an empty picture.
    width_ = std::clamp(int(std::ceil((extent.x1 - extent.x0) * scale_)), 1, kMaxSide);
    height_ = std::clamp(int(std::ceil((extent.z1 - extent.z0) * scale_)), 1, kMaxSide);
    rgb_.assign(size_t(width_) * size_t(height_) * 3, 0);
    // Grass beyond everything, then the shapes from the lowest top up.
    for (size_t i = 0; i < rgb_.size(); i += 3) {
        rgb_[i] = 0x8f;
        rgb_[i + 1] = 0xd0;
        rgb_[i + 2] = 0x6a;
    }
    std::stable_sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) {
        return a.top < b.top || (a.top == b.top && a.order < b.order);
    });
    for (const Shape& s : shapes) {
        std::vector<Vec2> pixels;
        for (Vec2 p : s.outline) pixels.push_back(ToPixel(p.x, p.y));
        Fill(Hull(std::move(pixels)), s.color);
    }
}

Vec2 TopView::ToPixel(float x, float z) const {
    // Rows count down from the far edge: with z1_ = 50 and 4 pixels per unit, z = 48 lies at y =
    // 8.
    return Vec2((x - x0_) * scale_, (z1_ - z) * scale_);
}

void TopView::Blend(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &rgb_[(size_t(y) * size_t(width_) + size_t(x)) * 3];
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    // Mixed with what is already there: white at alpha 0.25 over a byte of 100 gives 139.
    p[0] = Byte(c.r * a + float(p[0]) / 255 * (1 - a));
    p[1] = Byte(c.g * a + float(p[1]) / 255 * (1 - a));
    p[2] = Byte(c.b * a + float(p[2]) / 255 * (1 - a));
}

// A convex polygon, by pixel centres: each row is filled between the polygon's edges there.
void TopView::Fill(const std::vector<Vec2>& poly, Color color) {
    if (poly.size() < 3) return;
    float top = 1e9f, bottom = -1e9f;
    for (Vec2 p : poly) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Rows are cut to the picture before the loop, so a shape reaching far outside costs no extra
    // passes.
    const int y0 = std::max(0, int(std::floor(top))), y1 = std::min(height_ - 1, int(bottom));
    for (int y = y0; y <= y1; ++y) {
        const float cy = float(y) + 0.5f;
        float left = 1e9f, right = -1e9f;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            // Both ends of an edge count, so a row through a corner meets both edges there; a
            // level edge adds its whole width.
            if ((a.y <= cy && b.y >= cy) || (b.y <= cy && a.y >= cy)) {
                const float x = a.y == b.y ? a.x : a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x);
                left = std::min(left, a.y == b.y ? std::min(a.x, b.x) : x);
                right = std::max(right, a.y == b.y ? std::max(a.x, b.x) : x);
            }
        }
        // Takes the pixels whose centres lie in the span: 2.3 to 5.6 fills pixels 2 to 5. A row
        // that no edge meets keeps left above right and paints nothing.
        const int xa = std::max(0, int(std::ceil(left - 0.5f)));
        const int xb = std::min(width_ - 1, int(std::floor(right - 0.5f)));
        for (int x = xa; x <= xb; ++x) Blend(x, y, color);
    }
}

void TopView::Disc(Vec2 c, float r, Color color) {
    for (int y = int(std::floor(c.y - r)); y <= int(std::ceil(c.y + r)); ++y)
        for (int x = int(std::floor(c.x - r)); x <= int(std::ceil(c.x + r)); ++x) {
            const float dx = float(x) + 0.5f - c.x, dy = float(y) + 0.5f - c.y;
            if (dx * dx + dy * dy <= r * r) Blend(x, y, color);
        }
}

void TopView::AddHeat(const std::vector<Vec2>& points, float radius) {
    if (points.empty()) return;
    std::vector<float> heat(size_t(width_) * size_t(height_), 0.0f);
    const float r = std::max(radius * scale_, 1.0f);
    // The spread is cut off at twice the radius, where a point's weight has fallen to exp(-2),
    // about 0.14.
    const int reach = int(std::ceil(2 * r));
    for (Vec2 w : points) {
        const Vec2 c = ToPixel(w.x, w.y);
        for (int y = int(c.y) - reach; y <= int(c.y) + reach; ++y)
            for (int x = int(c.x) - reach; x <= int(c.x) + reach; ++x) {
                if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
                const float dx = float(x) + 0.5f - c.x, dy = float(y) + 0.5f - c.y;
                heat[size_t(y) * size_t(width_) + size_t(x)] +=
                    std::exp(-(dx * dx + dy * dy) / (2 * r * r));
            }
    }
    const float most = *std::max_element(heat.begin(), heat.end());
    // Points that all fall well outside the picture leave no heat, and the division below needs a
    // positive maximum.
    if (most <= 0) return;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Heat is relative to the hottest pixel of this call, so colours of two calls do not
            // compare. At v = 0.5 the colour is (1, 0.45, 0.05) with alpha 0.65.
            const float v = heat[size_t(y) * size_t(width_) + size_t(x)] / most;
            if (v < 0.03f) continue;
            // Yellow through orange to deep red, more opaque where hotter.
            Blend(x, y, Color{1.0f, 0.9f * (1 - v), 0.1f * (1 - v), 0.35f + 0.6f * v});
        }
}

void TopView::AddPath(const std::vector<Vec2>& points, Color color, float thickness) {
    const float r = std::max(thickness * 0.5f, 0.5f);
    // Written as i + 1 so that an empty list does not wrap size() - 1 around; a single point draws
    // nothing.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 a = ToPixel(points[i].x, points[i].y);
        const Vec2 b = ToPixel(points[i + 1].x, points[i + 1].y);
        // Discs are stamped at most one pixel apart, so the line has no gaps: a length of 3.2
        // takes 4 steps of 0.8.
        const int steps = std::max(1, int(std::ceil(glm::length(b - a))));
        for (int k = 0; k < steps; ++k) Disc(a + (b - a) * (float(k) / float(steps)), r, color);
    }
}

}  // namespace gobble::app
