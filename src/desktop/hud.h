#pragma once
// The HUD pass: UiImage quads (a colour, optionally a sprite texture, optionally a centred
// label) and UiText labels (DejaVu Sans Bold through SDL2_ttf, one texture per string and size,
// kept while used) on the 1080 x 1920 reference canvas, scaled uniformly to fit the window and
// centred in it. Elements are drawn parents first, children in order, so later ones lie on top.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/render/hud_order.h"
#include "platform/render/render.h"
#include "platform/scene/scene.h"

typedef struct _TTF_Font TTF_Font;

namespace gobble::desktop {

inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;

// How the canvas sits in a window of `width` x `height` pixels: canvas point c lands on window
// point origin + c * scale (both from the bottom-left corner).
struct CanvasFit {
    float scale = 1;
    Vec2 origin{0, 0};
    Vec2 ToCanvas(Vec2 window) const { return (window - origin) / scale; }
    Vec2 ToWindow(Vec2 canvas) const { return origin + canvas * scale; }
};
CanvasFit FitCanvas(int width, int height);

// An element's rectangle on the canvas: centre and full size.
struct CanvasRect {
    Vec2 centre{0, 0};
    Vec2 size{0, 0};
    bool Contains(Vec2 p) const {
        return std::abs(p.x - centre.x) <= size.x * 0.5f &&
               std::abs(p.y - centre.y) <= size.y * 0.5f;
    }
};
// How far the object's world position (x, y, in canvas pixels) moves its elements: HUD
// objects normally sit at the origin, and a tween that moves one moves what it shows.
Vec2 CanvasOffset(const SceneObject& object);
// `position` and `size` as the object's local scale stretches them about the centre, moved by
// the object's canvas offset.
CanvasRect ScaledRect(const SceneObject& object, Vec2 position, Vec2 size);

// A rectangle with an optional centred label, drawn by the player itself over everything (the
// pause menu); `wholeWindow` stretches the rectangle over the whole window.
struct OverlayItem {
    CanvasRect rect;
    Color fill{0, 0, 0, 0};
    std::string text;
    float fontSize = 0;
    Color ink{1, 1, 1, 1};
    bool wholeWindow = false;
};

class Hud {
  public:
    Hud();
    ~Hud();
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    // Opens the fonts and compiles the quad shader. False (with `error`) when it cannot.
    bool Init(const std::string& contentDir, std::string& error);
    // Draws every shown HUD element over the current framebuffer (`width` x `height` pixels).
    void Draw(const Engine& engine, int width, int height);
    // The top-most shown button whose image or text contains `window` (pixels from the
    // bottom-left of a window of `width` x `height`), or nullptr.
    UiButton* ButtonAt(const Engine& engine, Vec2 window, int width, int height);
    // Draws `items` in order over the current framebuffer, on the same canvas as the HUD.
    void DrawOverlay(int width, int height, const std::vector<OverlayItem>& items);

  private:
    struct Texture {
        unsigned id = 0;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };
    TTF_Font* Font(int pixelSize);
    const Texture* TextTexture(const std::string& text, int pixelSize);
    const Texture* SpriteTexture(const std::string& file);
    Vec2 MeasureText(const std::string& text, float canvasSize);
    void Quad(const CanvasFit& fit, int width, int height, const CanvasRect& r, Color c,
              const Texture* tex);
    void DrawText(const CanvasFit& fit, int width, int height, const std::string& text,
                  float fontSize, Vec2 centre, Vec2 scale, Color color);
    // The quad shader with blending, for a pass over the whole window.
    void BeginPass(int width, int height);
    // Shown objects in drawing order (a walk of the whole tree: for clicks, not for frames).
    void Ordered(const Engine& engine, std::vector<const SceneObject*>& out) const;

    std::string fontPath_;
    std::string contentDir_;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::string, Texture> texts_;
    std::map<std::string, Texture> sprites_;
    uint64_t frame_ = 0;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0;
    int uRect_ = -1, uColor_ = -1, uUseTex_ = -1, uTex_ = -1;
    std::vector<const SceneObject*> objects_;
    HudOrder order_;  // the elements drawn each frame
};

}  // namespace gobble::desktop
