/*
 * Reads the back buffer with OpenGL and writes it as PNG files through SDL_image. AfterFrame
 * decides after a drawn frame which pictures are due and must run before the buffers are swapped;
 * the named shots go through Take, the timed ones straight to SaveScreenshot. A failed write is
 * only remembered in failed_, so the run goes on.
 */
#include "desktop/screenshots.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "desktop/gl.h"

namespace gobble::desktop {

bool SaveScreenshot(const std::string& path, int width, int height) {
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 3);
    // Rows are packed tight: the default alignment of 4 would pad a 5-pixel row from 15 to 16
    // bytes and overrun the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom to top; PNG rows top to bottom.
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = size_t(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(&pixels[size_t(height - 1 - y) * row], row, &flipped[size_t(y) * row]);
    // The surface borrows the flipped pixels rather than copying them, so the vector must outlive
    // it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(flipped.data(), width, height, 24, int(row),
                                                        SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) std::fprintf(stderr, "gobble: could not write %s: %s\n", path.c_str(), IMG_GetError());
    return ok;
}

ScreenshotSchedule::ScreenshotSchedule(std::string dir, float exitAfter, std::vector<float> times)
    : dir_(std::move(dir)),
      midTime_(exitAfter > 0 ? exitAfter * 0.5 : 5.0),
      times_(std::move(times)) {
    std::sort(times_.begin(), times_.end(), std::greater<>());  // the next one at the back
}

std::string ScreenshotSchedule::TimedName(float t) {
    char name[48];
    std::snprintf(name, sizeof name, "at-%g.png", double(t));
    return name;
}

bool ScreenshotSchedule::MakeFolder() const {
    if (dir_.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec)
        std::fprintf(stderr, "gobble: cannot make the screenshot folder %s: %s\n", dir_.c_str(),
                     ec.message().c_str());
    return !ec;
}

void ScreenshotSchedule::Take(Shot shot, int width, int height) {
    static constexpr const char* kNames[kShots] = {"start", "mid", "end", "pause"};
    if (dir_.empty() || taken_[shot]) return;
    // Marked before writing, so a failed picture is not tried again on every frame.
    taken_[shot] = true;
    if (!SaveScreenshot(dir_ + "/" + kNames[shot] + ".png", width, height)) failed_ = true;
}

void ScreenshotSchedule::AfterFrame(double gameTime, bool last, int width, int height) {
    Take(Start, width, height);
    // A run that ends early gets its mid picture from the last frame.
    if (gameTime >= midTime_ || last) Take(Mid, width, height);
    if (last) Take(End, width, height);
    // A frame may pass several chosen moments at once (a stall): one picture stands for them.
    while (!dir_.empty() && !times_.empty() && gameTime >= times_.back() - 1e-6) {
        // The earliest moment names the picture: with 2 and 3 chosen and a jump to 3.1 s, both are
        // dropped and only at-2.png is written.
        const float t = times_.back();
        while (!times_.empty() && gameTime >= times_.back() - 1e-6) times_.pop_back();
        if (!SaveScreenshot(dir_ + "/" + TimedName(t), width, height)) failed_ = true;
    }
}

}  // namespace gobble::desktop
