/*
 * Draws the game's interface and the player's own overlay as blended quads, and finds the button
 * under a point. Positions stay in canvas units until the quad step turns them into clip space
 * through the window's fit, which both drawing passes and the hit test compute the same way. Text
 * and sprites become textures on first use and are cached; the frame counter advanced by the main
 * draw tells which strings have gone stale. Initialisation must succeed before anything is drawn,
 * and the GL context must be current from then until destruction.
 */
#include "desktop/hud.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "desktop/gl.h"
#include "desktop/gl_util.h"

namespace gobble::desktop {
namespace {

// The vertices are the corners of a unit square, and uRect stretches it to the wanted rectangle,
// so one small buffer serves every quad.
const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform vec4 uRect;  // x0, y0, x1, y1 in clip space
out vec2 vUv;
void main() {
    vUv = vec2(aPos.x, 1.0 - aPos.y);  // images are stored top row first
    gl_Position = vec4(mix(uRect.xy, uRect.zw, aPos), 0.0, 1.0);
}
)";

const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
uniform vec4 uColor;
uniform int uUseTex;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 c = uColor;
    if (uUseTex != 0) c *= texture(uTex, vUv);
    fragColor = c;
}
)";

const char* kFontCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// Uploads an SDL surface as an RGBA texture; 0 when it cannot be converted.
unsigned Upload(SDL_Surface* surface, int& w, int& h) {
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which is what GL_RGBA
    // with GL_UNSIGNED_BYTE reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return 0;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // SDL may pad its rows, so GL is told the real row length in pixels (pitch over 4 bytes). It
    // is set back to 0 below because the setting is global and would skew later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    w = rgba->w;
    h = rgba->h;
    SDL_FreeSurface(rgba);
    return tex;
}

float Luminance(Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

}  // namespace

// The smaller ratio wins, so the whole canvas shows and the spare room is split evenly. A 1920 x
// 1080 window gives min(1.78, 0.5625) = 0.5625 and an origin of (656.25, 0). A scale of zero or
// less becomes 1, since ToCanvas divides by it.
CanvasFit FitCanvas(int width, int height) {
    CanvasFit f;
    f.scale = std::min(float(width) / kCanvasWidth, float(height) / kCanvasHeight);
    if (f.scale <= 0) f.scale = 1;
    f.origin = Vec2((float(width) - kCanvasWidth * f.scale) * 0.5f,
                    (float(height) - kCanvasHeight * f.scale) * 0.5f);
    return f;
}

Vec2 CanvasOffset(const SceneObject& object) {
    Vec3 p = object.transform().position();
    return Vec2(p.x, p.y);
}

// The scale changes the size but not the position. Its absolute value is taken so that a mirrored
// object keeps a positive size, without which Contains would never match.
CanvasRect ScaledRect(const SceneObject& object, Vec2 position, Vec2 size) {
    Vec3 s = object.transform().localScale();
    return {position + CanvasOffset(object), Vec2(size.x * std::abs(s.x), size.y * std::abs(s.y))};
}

Hud::Hud() = default;

// Runs while the GL context and SDL_ttf are still up, since it releases textures and fonts that
// belong to them.
Hud::~Hud() {
    for (auto& [k, t] : texts_) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : sprites_)
        if (t.id) glDeleteTextures(1, &t.id);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

// A missing font is only reported and leaves the HUD without text; a shader that fails to link is
// what makes this return false.
bool Hud::Init(const std::string& contentDir, std::string& error) {
    contentDir_ = contentDir;
    // The first file that opens is taken, so the bold faces come before the regular one.
    for (const char* path : kFontCandidates) {
        if (SDL_RWops* f = SDL_RWFromFile(path, "rb")) {
            SDL_RWclose(f);
            fontPath_ = path;
            break;
        }
    }
    if (fontPath_.empty())
        std::fprintf(stderr, "gobble: DejaVu Sans not found; the HUD shows no text\n");
    program_ = LinkProgram(kQuadVertex, kQuadFragment, error);
    if (!program_) return false;
    uRect_ = glGetUniformLocation(program_, "uRect");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uUseTex_ = glGetUniformLocation(program_, "uUseTex");
    uTex_ = glGetUniformLocation(program_, "uTex");
    // Two triangles covering the unit square, six corners of two floats each, matching the six
    // vertices that Quad draws.
    const float quad[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
}

TTF_Font* Hud::Font(int pixelSize) {
    if (fontPath_.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    // Remembering a failure keeps a font that cannot be opened from being tried again on every
    // request.
    fonts_[pixelSize] = f;  // a null entry is remembered too
    return f;
}

// Returns a texture owned by the cache, or null when the string could not be rendered. The pointer
// holds until the entry is dropped, as a map does not move its elements. Failures are cached as
// well, with id 0.
const Hud::Texture* Hud::TextTexture(const std::string& text, int pixelSize) {
    // The size comes first and holds only digits, so the first bar ends it and a bar within the
    // text cannot make two keys collide.
    std::string key = std::to_string(pixelSize) + "|" + text;
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        Texture t;
        if (TTF_Font* font = Font(pixelSize)) {
            // Rendered in white, so that the quad's colour, multiplied in by the shader, gives the
            // final colour and one texture serves every tint.
            if (SDL_Surface* s =
                    TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
                t.id = Upload(s, t.w, t.h);
                SDL_FreeSurface(s);
            }
        }
        it = texts_.emplace(key, t).first;
    }
    // Each request renews the entry's age, which keeps strings still on screen from being
    // forgotten in Draw.
    it->second.lastUsed = frame_;
    return it->second.id ? &it->second : nullptr;
}

// Sprites stay until the Hud is destroyed, unlike strings. A file that cannot be read is cached
// with id 0, so the message appears once and its image is drawn as a plain colour.
const Hud::Texture* Hud::SpriteTexture(const std::string& file) {
    auto it = sprites_.find(file);
    if (it == sprites_.end()) {
        Texture t;
        std::string path = contentDir_.empty() ? file : contentDir_ + "/" + file;
        if (SDL_Surface* s = IMG_Load(path.c_str())) {
            t.id = Upload(s, t.w, t.h);
            SDL_FreeSurface(s);
        } else {
            std::fprintf(stderr, "gobble: sprite texture %s could not be read (%s)\n", path.c_str(),
                         IMG_GetError());
        }
        it = sprites_.emplace(file, t).first;
    }
    return it->second.id ? &it->second : nullptr;
}

// Measures with the font opened at the canvas size, so the result is in canvas units whatever the
// window's size. Without a font it returns zero.
Vec2 Hud::MeasureText(const std::string& text, float canvasSize) {
    if (text.empty()) return Vec2(0);
    TTF_Font* font = Font(int(std::lround(canvasSize)));
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return Vec2(0);
    return Vec2(float(w), float(h));
}

// Relies on the program, vertex array, blending and texture unit that BeginPass set.
void Hud::Quad(const CanvasFit& fit, int width, int height, const CanvasRect& r, Color c,
               const Texture* tex) {
    Vec2 lo = fit.ToWindow(r.centre - r.size * 0.5f);
    Vec2 hi = fit.ToWindow(r.centre + r.size * 0.5f);
    auto ndc = [&](Vec2 p) {
        // Maps 0..width to -1..1: at a width of 1000, x = 250 becomes -0.5. The y axis needs no
        // flip, since window points here and clip space both grow upwards.
        return Vec2(p.x / float(width) * 2 - 1, p.y / float(height) * 2 - 1);
    };
    Vec2 a = ndc(lo), b = ndc(hi);
    glUniform4f(uRect_, a.x, a.y, b.x, b.y);
    glUniform4f(uColor_, c.r, c.g, c.b, c.a);
    glUniform1i(uUseTex_, tex ? 1 : 0);
    if (tex) glBindTexture(GL_TEXTURE_2D, tex->id);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void Hud::DrawText(const CanvasFit& fit, int width, int height, const std::string& text,
                   float fontSize, Vec2 centre, Vec2 scale, Color color) {
    if (text.empty() || fontSize <= 0) return;
    // Rendered at the font's size on screen and stretched by the object's scale, so that a
    // punching label reuses one texture instead of making one per frame.
    int px = int(std::lround(fontSize * fit.scale));
    const Texture* t = TextTexture(text, std::max(px, 4));
    if (!t) return;
    // Dividing by the fit brings the texture's pixels back to canvas units. At scale 0.5625 a font
    // size of 100 is rendered at 56 pixels, and Quad multiplies by 0.5625 again, so the text lands
    // at its own pixel size.
    Vec2 sizeCanvas = Vec2(float(t->w), float(t->h)) / fit.scale;
    sizeCanvas *= Vec2(std::abs(scale.x), std::abs(scale.y));
    // The shadow is the same texture in black, drawn first so that the text covers it. It fades
    // with the text and falls right and down by 4% of the font size, at least 2 units: size 100
    // gives 4, size 40 gives 2.
    Color shade{0, 0, 0, 0.35f * color.a};
    float drop = std::max(2.0f, fontSize * 0.04f);
    Quad(fit, width, height, {centre + Vec2(drop, -drop), sizeCanvas}, shade, t);
    Quad(fit, width, height, {centre, sizeCanvas}, color, t);
}

void Hud::Ordered(const Engine& engine, std::vector<const SceneObject*>& out) const {
    out.clear();
    std::function<void(const Transform&)> visit = [&](const Transform& t) {
        const SceneObject& o = t.object();
        // Returning here leaves out the whole subtree, so children of a hidden or dying object are
        // not visited either.
        if (!o.activeSelf() || o.destroyPending()) return;
        out.push_back(&o);
        for (const Transform* c : t.children()) visit(*c);
    };
    // Starts from the roots only, because the walk reaches the children itself; starting from
    // every object would list children twice.
    for (const auto& o : engine.objects())
        if (!o->transform().parent()) visit(o->transform());
}

void Hud::Draw(const Engine& engine, int width, int height) {
    // This counter is the clock for forgetting strings, and only this method advances it.
    ++frame_;
    if (width <= 0 || height <= 0) return;
    CanvasFit fit = FitCanvas(width, height);
    BeginPass(width, height);

    for (const HudElement& element : order_.Gather(engine)) {
        const SceneObject* o = &element.object();
        // An element with an image is drawn as an image, with the label as its text; the text
        // branch is reached only without one.
        if (const UiImage* image = element.image) {
            CanvasRect r = ScaledRect(*o, image->position, image->size);
            Color col = image->color;
            const Texture* tex = nullptr;
            if (image->sprite) {
                const Sprite& s = *image->sprite;
                // The image's colour tints the sprite's, channel by channel, and this product also
                // decides the label's ink below.
                col = Color{col.r * s.r, col.g * s.g, col.b * s.b, col.a * s.a};
                if (!s.texture.empty()) tex = SpriteTexture(s.texture);
            }
            Quad(fit, width, height, r, col, tex);
            if (!image->label.empty()) {
                float size = r.size.y * 0.45f;
                Vec2 m = MeasureText(image->label, size);
                // The label starts at 45% of the image's height and shrinks to fit 90% of its
                // width. On a 200 x 100 image it starts at 45; if that measures 240 wide, it
                // becomes 45 * 180 / 240 = 33.75. A width of zero, as without a font, leaves the
                // size alone.
                if (m.x > r.size.x * 0.9f && m.x > 0) size *= r.size.x * 0.9f / m.x;
                // Dark on a light colour, white on a dark one, whatever the image's alpha: a
                // fading "+1" over the pale track keeps dark figures. The figures fade more
                // slowly than their image (solid down to 40% of its alpha, a fifth still at a
                // sixtieth), so that a pop-up whose image has all but gone still reads.
                Color ink =
                    Luminance(col) > 0.6f ? Color{0.12f, 0.12f, 0.18f, 1} : Color{1, 1, 1, 1};
                // The inner max keeps a negative alpha out of the square root, which would give
                // NaN.
                ink.a = std::min(1.0f, std::sqrt(std::max(col.a, 0.0f)) * 1.6f);
                DrawText(fit, width, height, image->label, size, r.centre, Vec2(1, 1), ink);
            }
        } else if (const UiText* text = element.text) {
            Vec3 ls = o->transform().localScale();
            DrawText(fit, width, height, text->text, text->fontSize,
                     text->position + CanvasOffset(*o), Vec2(ls.x, ls.y), text->color);
        }
    }
    glBindVertexArray(0);
    // Blending is switched off again for whatever draws next, but depth testing stays off as
    // BeginPass left it.
    glDisable(GL_BLEND);

    // Forget strings that have not been shown for a while (a changing score makes many).
    for (auto it = texts_.begin(); it != texts_.end();) {
        // A string last used in frame 100 is dropped in frame 341, after about four seconds at 60
        // frames a second. If it shows again later, it is simply rendered anew.
        if (frame_ - it->second.lastUsed > 240) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// Sets all the state Quad depends on. Depth testing is off, so drawing order alone decides what
// lies on top. The program must be in use before the sampler is set, since glUniform acts on the
// current program.
void Hud::BeginPass(int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(uTex_, 0);
}

// Leaves the frame counter alone, so strings shown only here age by the calls to Draw.
void Hud::DrawOverlay(int width, int height, const std::vector<OverlayItem>& items) {
    if (width <= 0 || height <= 0) return;
    CanvasFit fit = FitCanvas(width, height);
    BeginPass(width, height);
    for (const OverlayItem& item : items) {
        CanvasRect r = item.rect;
        if (item.wholeWindow) {
            // The window's corners are taken back to canvas units, so the rectangle also covers
            // the bands beside the canvas. In a 1920 x 1080 window it runs from about x = -1167 to
            // 2247, and Quad maps it exactly onto the window.
            Vec2 lo = fit.ToCanvas(Vec2(0, 0)),
                 hi = fit.ToCanvas(Vec2(float(width), float(height)));
            r = {(lo + hi) * 0.5f, hi - lo};
        }
        if (item.fill.a > 0) Quad(fit, width, height, r, item.fill, nullptr);
        if (!item.text.empty())
            DrawText(fit, width, height, item.text, item.fontSize, r.centre, Vec2(1, 1), item.ink);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// Works on the tree as it stands at the call and does not need a frame to have been drawn. The
// object list is a member only to reuse its memory; its pointers are refilled on every call.
UiButton* Hud::ButtonAt(const Engine& engine, Vec2 window, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    CanvasFit fit = FitCanvas(width, height);
    Vec2 p = fit.ToCanvas(window);
    Ordered(engine, objects_);
    // Backwards through the drawing order, so the button drawn last is found first. Objects
    // without an enabled button are passed over, so a plain image on top does not block a click.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        const SceneObject& o = **it;
        auto* button = o.GetComponent<UiButton>();
        if (!button || !button->enabled()) continue;
        // Any enabled image or text on the button's own object makes it clickable; those on child
        // objects do not count.
        for (const auto& c : o.components()) {
            if (!c->enabled()) continue;
            CanvasRect r;
            if (auto* image = dynamic_cast<const UiImage*>(c.get())) {
                r = ScaledRect(o, image->position, image->size);
            } else if (auto* text = dynamic_cast<const UiText*>(c.get())) {
                // A text has no size of its own, so its clickable area is the measured string,
                // then stretched by the object's scale as DrawText stretches it.
                Vec2 m = MeasureText(text->text, text->fontSize);
                r = ScaledRect(o, text->position, m);
            } else {
                continue;
            }
            if (r.Contains(p)) return button;
        }
    }
    return nullptr;
}

}  // namespace gobble::desktop
