/*
 * Turns script text into a list of checked events and plays that list back frame by frame.
 * LoadInputScript reads a file under a size cap and hands the text to ParseInputScript, which
 * throws at the first bad line, so a returned list has its frames in order and its downs and ups
 * alternating. InputScriptPointer then walks that one list with two independent cursors: Sample
 * applies the pointer events and steps over the commands, while NextCommand does the reverse. Both
 * rely on the order the parser enforced and do not check it again.
 */
#include "platform/input/input_script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/float_from_chars.h"

namespace gobble {

namespace {

constexpr const char* kDownForm = "expected '<frame> down <x> <y>'";
constexpr const char* kMoveForm = "expected '<frame> move <x> <y>'";
constexpr const char* kUpForm = "expected '<frame> up'";
constexpr const char* kVerbs = "'down', 'move', 'up', 'press', 'pause', 'resume' or 'restart'";

// Counting '\r' as blank lets files with CRLF line ends parse: the split at '\n' leaves the '\r'
// at the end of the line.
bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// `line` from its `n`th word on, blanks around it left out.
std::string_view FromWord(std::string_view line, size_t n) {
    size_t i = 0;
    // With "312 press Big Next" and n = 2 the loop passes "312" and "press" and stops at the B. A
    // line with too few words leaves i at its end and gives an empty view.
    for (size_t word = 0;; ++word) {
        while (i < line.size() && Blank(line[i])) ++i;
        if (word == n) break;
        while (i < line.size() && !Blank(line[i])) ++i;
    }
    size_t end = line.size();
    while (end > i && Blank(line[end - 1])) --end;
    return line.substr(i, end - i);
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && Blank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !Blank(line[i])) ++i;
        // Blanks at the end of the line leave start equal to i, and no empty word may come of
        // that.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// from_chars takes no sign for an unsigned type and reports overflow through ec, and the end check
// refuses trailing characters, so "-1", "12x" and a number past 64 bits all fail.
bool ParseFrame(std::string_view w, uint64_t& out) {
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size();
}

bool ParseCoord(std::string_view w, float& out) {
    auto [end, ec] = FloatFromChars(w.data(), w.data() + w.size(), out);
    // "inf" and "nan" parse as floats, so they are refused here. OffEveryScreen depends on it: a
    // comparison with NaN is false and would let it through.
    return ec == std::errc() && end == w.data() + w.size() && std::isfinite(out);
}

// A coordinate no screen has: the drag it makes would fling whatever it steers to infinity.
bool OffEveryScreen(float v) {
    return std::fabs(v) > kMaxPointerCoordinate;
}

}  // namespace

// Mirrors what parsing does to a `press` line: '#' starts a comment, '\n' ends the line and
// FromWord trims both ends. Blanks inside survive, so "Next Level" passes and " Next" does not.
bool WritableButtonName(std::string_view name) {
    return !name.empty() && !Blank(name.front()) && !Blank(name.back()) &&
           name.find_first_of("#\n") == std::string_view::npos;
}

std::vector<InputEvent> ParseInputScript(std::string_view text, const std::string& name) {
    std::vector<InputEvent> events;
    uint64_t lastFrame = 1;
    bool held = false, paused = false;
    int lineNo = 0;
    size_t pos = 0;
    // A text ending in '\n' gives one more, empty line at pos == text.size(), skipped like any
    // blank one. A last line without '\n' puts pos one past the size, which ends the loop.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        // Counted before blank and comment lines are skipped, so that errors give the line's real
        // place in the file.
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
        if (w.size() < 2) throw fail(std::string("expected ") + kVerbs + " after the frame number");
        const std::string_view verb = w[1];
        if (verb == "down" || verb == "move") {
            const char* form = verb == "down" ? kDownForm : kMoveForm;
            // The word count is tested first, so that w[2] and w[3] exist when they are parsed.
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
        } else if (verb == "press") {
            if (w.size() < 3) throw fail("expected '<frame> press <button name>'");
            e.kind = InputEvent::Kind::Press;
            // Sliced from the line rather than taken from w, so that a name of several words keeps
            // its inner blanks.
            e.button = std::string(FromWord(line, 2));
        } else if (verb == "pause" || verb == "resume" || verb == "restart") {
            if (w.size() != 2) throw fail("expected '<frame> " + std::string(verb) + "'");
            if (verb == "restart") {
                e.kind = InputEvent::Kind::Restart;
            } else {
                const bool pause = verb == "pause";
                if (pause == paused)
                    throw fail(pause ? "'pause' while the game is already paused"
                                     : "'resume' while the game is not paused");
                paused = pause;
                e.kind = pause ? InputEvent::Kind::Pause : InputEvent::Kind::Resume;
            }
        } else {
            throw fail(std::string("expected ") + kVerbs + ", found '" + std::string(verb) + "'");
        }
        lastFrame = e.frame;
        events.push_back(e);
    }
    return events;
}

std::vector<InputEvent> LoadInputScript(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw InputScriptError("cannot read " + file.string() + ": " + std::strerror(errno));
    // Read in pieces up to the cap, so that an endless or huge file costs bounded memory.
    std::string text;
    char buf[64 * 1024];
    // The last read usually comes up short and fails although it filled part of buf; gcount() > 0
    // keeps that piece. The read after it gets nothing and ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, size_t(in.gcount()));
        if (text.size() > kMaxInputScriptBytes)
            throw InputScriptError(file.string() + ": larger than " +
                                   std::to_string(kMaxInputScriptBytes >> 20) +
                                   " MiB; an input script is at most that");
    }
    // Reaching the end of the file sets failbit too, so only badbit tells a read error from a
    // normal end.
    if (in.bad()) throw InputScriptError("cannot read " + file.string());
    return ParseInputScript(text, file.string());
}

InputScriptPointer::InputScriptPointer(std::vector<InputEvent> events)
    : events_(std::move(events)) {}

PointerState InputScriptPointer::Sample() {
    // Counted up first, so that the first call plays frame 1, the lowest a script can hold.
    ++frame_;
    // Only the release flag lasts a single frame; held and position carry over. Between `11 move
    // 290 400` and `20 move 400 400`, frames 12 to 19 still return 290 400.
    state_.releasedThisFrame = false;
    while (next_ < events_.size() && events_[next_].frame <= frame_) {
        const InputEvent& e = events_[next_++];
        switch (e.kind) {
            case InputEvent::Kind::Press:
            case InputEvent::Kind::Pause:
            case InputEvent::Kind::Resume:
            case InputEvent::Kind::Restart:
                break;  // the run's to do
            case InputEvent::Kind::Down:
                // releasedThisFrame is left alone, so an `up` earlier in the same frame still
                // shows.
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

bool InputScriptPointer::finished() const {
    if (next_ < events_.size()) return false;
    // nextCommand_ may still stand before trailing pointer events, since only NextCommand moves it
    // past them. The rest is therefore searched for commands instead of comparing the index with
    // the size.
    for (size_t i = nextCommand_; i < events_.size(); ++i)
        if (!events_[i].pointer()) return false;
    return true;
}

// Hands out one command per call, so a caller repeats it for a frame until it gets nullptr.
// Skipping pointer events of later frames loses nothing, as Sample has its own cursor. The result
// points into events_, which no method changes after construction.
const InputEvent* InputScriptPointer::NextCommand(uint64_t frame) {
    while (nextCommand_ < events_.size() && events_[nextCommand_].pointer()) ++nextCommand_;
    if (nextCommand_ >= events_.size() || events_[nextCommand_].frame > frame) return nullptr;
    return &events_[nextCommand_++];
}

}  // namespace gobble
