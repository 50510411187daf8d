/*
 * Reads the replay settings from the comments that open a recording and fills in the options that
 * are still unset. ReadRecordingHeader leaves a field empty when its line is missing or its value
 * is out of range, and TakeFromHeader then lets the command line win over the file, setting by
 * setting.
 */
#include "app/recording_header.h"

#include <fstream>

#include "app/parse_number.h"
#include "platform/number_text.h"

namespace gobble::app {
namespace {

constexpr std::streamsize kMaxHeaderBytes = 64 * 1024;

template <class T>
std::optional<T> Number(const std::string& s, T lo, T hi) {
    T v{};
    if (!ParseNumber(s, v) || v < lo || v > hi) return std::nullopt;
    return v;
}

}  // namespace

RecordingHeader ReadRecordingHeader(const std::string& path) {
    RecordingHeader h;
    std::ifstream in(path, std::ios::binary);
    std::string text(size_t(kMaxHeaderBytes), '\0');
    in.read(text.data(), kMaxHeaderBytes);
    // A file that cannot be opened yields zero bytes here, and so an empty header rather than an
    // error.
    text.resize(size_t(in.gcount()));
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) break;  // a line cut off by the cap is not read
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] != '#') break;  // the header is the comments before the first event
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        // The key keeps the blank after the '#': "# seed: 1" splits into " seed" and "1". If a key
        // comes twice, the later line replaces the earlier value.
        const std::string key = line.substr(1, colon - 1), value = line.substr(colon + 2);
        if (key == " scene")
            h.scene = Number<int>(value, 0, 1000);
        else if (key == " seed")
            h.seed = Number<unsigned long long>(value, 0, ~0ULL);
        else if (key == " frame time")
            h.frameTime = Number<double>(value, 1e-4, kMaxStep);
        else if (key == " frames")
            h.frames = Number<long>(value, 0, kMaxFrames);
    }
    return h;
}

std::vector<std::string> TakeFromHeader(const RecordingHeader& header, Options& o) {
    std::vector<std::string> taken;
    if (!o.scene && header.scene) {
        o.scene = header.scene;
        taken.push_back("scene " + std::to_string(*header.scene));
    }
    if (!o.seedGiven && header.seed) {
        o.seed = *header.seed;
        taken.push_back("seed " + std::to_string(*header.seed));
    }
    if (!o.dtGiven && header.frameTime) {
        o.dt = *header.frameTime;
        char dt[33];
        *WriteShortestFloat(dt, float(o.dt)) = '\0';
        taken.push_back(std::string("frame time ") + dt);
    }
    // Either option already fixes how long the run lasts, so the recorded count is used only when
    // both are absent.
    if (!o.frames && !o.seconds && header.frames) {
        o.frames = header.frames;
        taken.push_back(std::to_string(*header.frames) + " frames");
    }
    return taken;
}

}  // namespace gobble::app
