#include "platform/input/input_script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/float_from_chars.h"

namespace gobble {

namespace {

constexpr const char* kDownForm = "expected '<frame> down <x> <y>'";
constexpr const char* kMoveForm = "expected '<frame> move <x> <y>'";
constexpr const char* kUpForm = "expected '<frame> up'";

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseFrame(std::string_view w, uint64_t& out) {
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size();
}

bool ParseCoord(std::string_view w, float& out) {
    auto [end, ec] = FloatFromChars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size() && std::isfinite(out);
}

// A coordinate no screen has: the drag it makes would fling the runner to infinity.
bool OffEveryScreen(float v) {
    return std::fabs(v) > kMaxPointerCoordinate;
}

}  // namespace

std::vector<InputEvent> ParseInputScript(std::string_view text, const std::string& name) {
    std::vector<InputEvent> events;
    uint64_t lastFrame = 1;
    bool held = false;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;

        auto fail = [&](const std::string& reason) {
            return InputScriptError(name + ":" + std::to_string(lineNo) + ": " + reason);
        };
        InputEvent e;
        if (!ParseFrame(w[0], e.frame))
            throw fail("expected a frame number, found '" + std::string(w[0]) + "'");
        if (e.frame == 0) throw fail("frames count from 1");
        if (e.frame < lastFrame)
            throw fail("frame " + std::to_string(e.frame) + " comes after frame " +
                       std::to_string(lastFrame) + "; frames must not decrease");
        if (w.size() < 2) throw fail("expected 'down', 'move' or 'up' after the frame number");
        const std::string_view verb = w[1];
        if (verb == "down" || verb == "move") {
            const char* form = verb == "down" ? kDownForm : kMoveForm;
            if (w.size() != 4 || !ParseCoord(w[2], e.position.x) || !ParseCoord(w[3], e.position.y))
                throw fail(form);
            if (OffEveryScreen(e.position.x) || OffEveryScreen(e.position.y))
                throw fail("position " + std::string(w[2]) + " " + std::string(w[3]) +
                           " is off any screen (x and y are pixels, at most " +
                           std::to_string(int(kMaxPointerCoordinate)) + " from the origin)");
            e.kind = verb == "down" ? InputEvent::Kind::Down : InputEvent::Kind::Move;
            if (e.kind == InputEvent::Kind::Down) {
                if (held) throw fail("'down' while the pointer is already down");
                held = true;
            }
        } else if (verb == "up") {
            if (w.size() != 2) throw fail(kUpForm);
            if (!held) throw fail("'up' while the pointer is not down");
            e.kind = InputEvent::Kind::Up;
            held = false;
        } else {
            throw fail("expected 'down', 'move' or 'up', found '" + std::string(verb) + "'");
        }
        lastFrame = e.frame;
        events.push_back(e);
    }
    return events;
}

std::vector<InputEvent> LoadInputScript(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw InputScriptError("cannot read " + file.string() + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw InputScriptError("cannot read " + file.string());
    return ParseInputScript(text.str(), file.string());
}

InputScriptPointer::InputScriptPointer(std::vector<InputEvent> events)
    : events_(std::move(events)) {}

PointerState InputScriptPointer::Sample() {
    ++frame_;
    state_.releasedThisFrame = false;
    while (next_ < events_.size() && events_[next_].frame <= frame_) {
        const InputEvent& e = events_[next_++];
        switch (e.kind) {
            case InputEvent::Kind::Down:
                state_.held = true;
                state_.position = e.position;
                break;
            case InputEvent::Kind::Move:
                state_.position = e.position;
                break;
            case InputEvent::Kind::Up:
                state_.held = false;
                state_.releasedThisFrame = true;
                break;
        }
    }
    return state_;
}

}  // namespace gobble
