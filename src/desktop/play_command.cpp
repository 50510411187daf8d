#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop/demo_scene.h"
#include "desktop/desktop.h"

namespace gobble::desktop {
namespace {

bool ParseInt(const std::string& s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < 0 || v > 1'000'000'000) return false;
    out = int(v);
    return true;
}

bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (s.empty() || *end || !(v >= 0) || v > 1e7f) return false;
    out = v;
    return true;
}

}  // namespace

bool ParsePlayArgs(const std::vector<std::string>& args, PlayCommand& out,
                   std::vector<std::string>& rest, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--autoplay") {
            out.options.autoplay = true;
        } else if (a == "--overview") {
            out.options.overview = true;
        } else if (a == "--demo-scene") {
            out.demoScene = true;
        } else if (a == "--size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) ||
                !ParseInt(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--size wants WxH with each side 64 to 16384, not \"" + v + "\"";
                return false;
            }
            out.options.width = w;
            out.options.height = h;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            out.options.screenshotDir = v;
        } else if (a == "--content") {
            if (!value(v)) return false;
            out.options.contentDir = v;
        } else if (a == "--exit-after") {
            if (!value(v)) return false;
            if (!ParseFloat(v, out.options.exitAfter)) {
                error = "--exit-after wants seconds, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--benchmark-frames") {
            if (!value(v)) return false;
            if (!ParseInt(v, out.options.benchmarkFrames)) {
                error = "--benchmark-frames wants a count, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--pile") {
            if (!value(v)) return false;
            if (!ParseInt(v, out.pile) || out.pile > 100000) {
                error = "--pile wants a count up to 100000, not \"" + v + "\"";
                return false;
            }
        } else {
            rest.push_back(a);
        }
    }
    return true;
}

int RunPlayCommand(Engine& engine, const std::vector<std::string>& args) {
    PlayCommand cmd;
    std::vector<std::string> rest;
    std::string error;
    if (!ParsePlayArgs(args, cmd, rest, error)) {
        std::fprintf(stderr, "gobble play: %s\n", error.c_str());
        return 2;
    }
    if (!rest.empty()) {
        std::fprintf(stderr, "gobble play: unknown option %s\n", rest.front().c_str());
        return 2;
    }
    if (cmd.demoScene) {
        DemoSceneOptions demo;
        demo.pile = cmd.pile;
        engine.SetSceneLoader([demo](Engine& e, int) {
            BuildDemoScene(e, demo);
            return true;
        });
        if (!engine.LoadSceneNow(0)) return 1;
    }
    return Play(engine, cmd.options);
}

}  // namespace gobble::desktop
