/*
 * Lays out the load error screen as one camera object with a child text object per line. A running
 * y position moves down as lines are added, and Wrap splits long paths and reasons so that they
 * fit the canvas width.
 */
#include "app/load_error_scene.h"

#include <string>

#include "platform/render/render.h"

namespace gobble::app {

namespace {

// Breaks `text` into lines of at most `width` characters, at spaces or slashes where it can.
std::vector<std::string> Wrap(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (text.size() - at > width) {
        size_t cut = text.find_last_of(" /", at + width);
        // For "ab cd" and width 3 the space at index 2 is found, so cut is 3 and the first line is
        // "ab". With no break, or one no further than the line's first character, the text is cut
        // hard at the width; either way cut is past at, so the loop ends.
        cut = cut == std::string::npos || cut <= at ? at + width : cut + 1;
        // Trims the spaces before the cut. A slash stays at the end of its line, so a wrapped path
        // can still be read whole.
        size_t end = cut;
        while (end > at && text[end - 1] == ' ') --end;
        lines.push_back(text.substr(at, end - at));
        at = cut;
    }
    // Empty text gives no lines at all.
    if (at < text.size()) lines.push_back(text.substr(at));
    return lines;
}

}  // namespace

void BuildLoadErrorScene(Engine& engine, int index, const std::vector<content::Problem>& problems) {
    SceneObject& screen = engine.CreateObject("Load error");
    Camera& camera = screen.AddComponent<Camera>();
    camera.background = Color{0.18f, 0.07f, 0.08f, 1};

    // Lines from the top of the 1080 x 1920 canvas down.
    float y = 1700;
    auto line = [&](const std::string& text, float size, Color color) {
        UiText& t =
            engine.CreateObject("Load error line", &screen.transform()).AddComponent<UiText>();
        t.text = text;
        t.fontSize = size;
        t.color = color;
        t.position = Vec2(540, y);
        // Spacing follows the font size: the title of size 60 at y 1700 puts the next line at
        // 1619, before the extra gap of 30.
        y -= size * 1.35f;
    };
    const Color title{1, 0.85f, 0.4f, 1}, ink{1, 1, 1, 1}, quiet{0.8f, 0.8f, 0.85f, 1};
    line("Scene " + std::to_string(index) + " could not be loaded", 60, title);
    y -= 30;
    // With 5 problems the first three are written out and the line below says "and 2 more
    // problems".
    for (size_t i = 0; i < problems.size() && i < kShownLoadProblems; ++i) {
        const content::Problem& p = problems[i];
        for (const std::string& l : Wrap(p.file, 44)) line(l, 38, quiet);
        if (!p.pointer.empty())
            for (const std::string& l : Wrap("at " + p.pointer, 44)) line(l, 38, quiet);
        for (const std::string& l : Wrap(p.reason, 40)) line(l, 42, ink);
        y -= 24;
    }
    if (problems.size() > kShownLoadProblems)
        line("and " + std::to_string(problems.size() - kShownLoadProblems) + " more problem" +
                 (problems.size() - kShownLoadProblems == 1 ? "" : "s") + " (see the terminal)",
             38, quiet);
    // Jumps to a fixed height, so the closing lines sit in the same place however many problems
    // are listed.
    y = 420;
    line("Close the window to quit.", 48, title);
    line("Fix the file, then check it with", 38, quiet);
    for (const std::string& l :
         Wrap("gobble validate " + (problems.empty() ? std::string() : problems.front().file), 44))
        line(l, 38, quiet);
}

}  // namespace gobble::app
