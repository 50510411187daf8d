/*
 * Plays small text scripts through the parser and the scripted pointer and compares what comes
 * out, one sample per frame, with short strings. A script is parsed whole into events first; the
 * pointer then hands out one state per Sample call and, on a separate path, the commands due at a
 * given frame. The tests cover both paths, the engine as the caller of Sample, the exact text of
 * parse errors, and loading from disk with its size cap. The caller has to drain a frame's
 * commands and sample once per frame, since the frame number is nothing but the count of samples
 * taken.
 */
#include "platform/input/input_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/scene/scene.h"
#include "platform/temp_dir.h"
#include "support/case_name.h"

namespace gobble {
namespace {

// One frame of pointer state, written compactly: "-" idle, "H" held, "R" released this frame,
// then the position.
std::string Show(const PointerState& s) {
    // The cast cuts off the fraction, so a position of 150.5 shows as 150 in the expected strings.
    std::string pos = std::to_string(int(s.position.x)) + "," + std::to_string(int(s.position.y));
    std::string flags = std::string(s.releasedThisFrame ? "R" : "") + (s.held ? "H" : "");
    return (flags.empty() ? "-" : flags) + " " + pos;
}

std::vector<std::string> Play(const std::string& script, int frames) {
    // The second argument is only the name that error messages begin with; no such file is opened
    // here.
    InputScriptPointer p(ParseInputScript(script, "input.txt"));
    std::vector<std::string> out;
    for (int i = 0; i < frames; ++i) out.push_back(Show(p.Sample()));
    return out;
}

TEST(InputScript, PlaysBackFrameByFrame) {
    // Frame 1 comes before the first line, so it is idle at the origin. Frame 4 has no line and
    // repeats frame 3. At frame 6 the release keeps the last position, and at frame 7 the release
    // flag is gone again. The comments, the blank line and the indented "up" must not disturb any
    // of this.
    const char* script =
        "# a drag to the right\n"
        "\n"
        "2 down 100 200   # press\n"
        "3 move 110 200\n"
        "5 move 150.5 210\n"
        "  6   up\n";
    EXPECT_EQ(Play(script, 7),
              (std::vector<std::string>{"- 0,0", "H 100,200", "H 110,200", "H 110,200", "H 150,210",
                                        "R 150,210", "- 150,210"}));
}

// Frame 1 goes down at 5,5 and moves to 9,9 at once, so 5,5 is never seen. Frame 2 has no line and
// holds.
TEST(InputScript, SharedFrameShowsStateAfterItsLastLine) {
    // Frame 3 releases and presses again: released this frame, and held.
    EXPECT_EQ(Play("1 down 5 5\n1 move 9 9\n3 up\n3 down 1 1\n4 up\n", 5),
              (std::vector<std::string>{"H 9,9", "H 9,9", "RH 1,1", "R 1,1", "- 1,1"}));
}

TEST(InputScript, FramesCountEngineStepsFromOne) {
    InputScriptPointer pointer(ParseInputScript("1 down 10 20\n3 up\n", "input.txt"));
    Engine engine;
    // The engine gets a plain pointer to a local. That local is declared before the engine and so
    // outlives it.
    engine.SetPointerInput(&pointer);
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        // Each Step takes one sample, and the count already stands at 1 when the first step
        // returns, which is why script frames start at 1 and not 0.
        engine.Step(0.02f);
        seen.push_back(std::to_string(engine.frameCount()) + ":" + Show(engine.pointer()));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1:H 10,20", "2:H 10,20", "3:R 10,20", "4:- 10,20"}));
    EXPECT_TRUE(pointer.finished());
    engine.SetPointerInput(nullptr);
}

// Commands leave the pointer as it is; the run takes them frame by frame, in script order.
TEST(InputScript, CommandsAreTakenByFrameAndLeaveThePointerAlone) {
    // Frame 3 has a command before a pointer move, and frame 5 has three commands and no pointer
    // line. The press name ends at its last word, without the blanks before the comment.
    const char* script =
        "1 down 10 20\n"
        "3 press Try again   # a name of two words\n"
        "3 move 30 20\n"
        "5 pause\n"
        "5 resume\n"
        "5 restart\n"
        "6 up\n";
    // Play never asks for commands, so this also shows that commands left untaken do not hold the
    // pointer back.
    EXPECT_EQ(Play(script, 6), (std::vector<std::string>{"H 10,20", "H 10,20", "H 30,20", "H 30,20",
                                                         "H 30,20", "R 30,20"}));
    InputScriptPointer p(ParseInputScript(script, "input.txt"));
    std::vector<std::string> taken;
    for (uint64_t frame = 1; frame <= 6; ++frame) {
        // One call gives one command, and null ends the frame's share. Frame 5 goes round three
        // times, and frames without commands not at all.
        while (const InputEvent* c = p.NextCommand(frame))
            taken.push_back(std::to_string(frame) + ":" + std::to_string(int(c->kind)) + ":" +
                            c->button);
        p.Sample();
    }
    using K = InputEvent::Kind;
    // Builds the same "frame:kind:button" text as the loop above; for a kind without a button the
    // text ends in the second colon.
    auto at = [](int frame, K kind, const char* button = "") {
        return std::to_string(frame) + ":" + std::to_string(int(kind)) + ":" + button;
    };
    EXPECT_EQ(taken, (std::vector<std::string>{at(3, K::Press, "Try again"), at(5, K::Pause),
                                               at(5, K::Resume), at(5, K::Restart)}));
    EXPECT_TRUE(p.finished());
}

// The error is the whole message, compared for equality, so a change of wording in the parser has
// to be made here too.
struct BadCase {
    const char* name;
    const char* script;
    const char* error;
};

class InputScriptErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(InputScriptErrors, NameFileAndLine) {
    const BadCase& c = GetParam();
    // Reaching FAIL means the parser accepted the script. An exception of another type is not
    // caught here and fails the test as well.
    try {
        ParseInputScript(c.script, "input.txt");
        FAIL() << "no error for: " << c.script;
    } catch (const InputScriptError& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptErrors,
    ::testing::Values(
        BadCase{"DownWithoutPosition", "# ok\n1 down 0 0\n2 up\n\n\n\n7 down 4\n",
                "input.txt:7: expected '<frame> down <x> <y>'"},
        BadCase{"DownWithExtraWord", "1 down 1 2 3\n",
                "input.txt:1: expected '<frame> down <x> <y>'"},
        BadCase{"DownNotANumber", "1 down x 2\n", "input.txt:1: expected '<frame> down <x> <y>'"},
        BadCase{"MoveNotFinite", "1 move nan 2\n", "input.txt:1: expected '<frame> move <x> <y>'"},
        BadCase{"MoveOffEveryScreen", "1 move 3.4e38 2\n",
                "input.txt:1: position 3.4e38 2 is off any screen (x and y are pixels, at most "
                "100000 from the origin)"},
        BadCase{"DownOffEveryScreen", "1 down 10 -200000\n",
                "input.txt:1: position 10 -200000 is off any screen (x and y are pixels, at most "
                "100000 from the origin)"},
        BadCase{"UpWithPosition", "1 down 0 0\n2 up 3 4\n", "input.txt:2: expected '<frame> up'"},
        BadCase{"UnknownVerb", "1 tap 3 4\n",
                "input.txt:1: expected 'down', 'move', 'up', 'press', 'pause', 'resume' or "
                "'restart', found 'tap'"},
        BadCase{"VerbMissing", "4\n",
                "input.txt:1: expected 'down', 'move', 'up', 'press', 'pause', 'resume' or "
                "'restart' after the frame number"},
        BadCase{"PressWithoutName", "1 press   # nothing\n",
                "input.txt:1: expected '<frame> press <button name>'"},
        BadCase{"RestartWithWord", "1 restart now\n", "input.txt:1: expected '<frame> restart'"},
        BadCase{"PauseTwice", "1 pause\n2 resume\n3 pause\n3 pause\n",
                "input.txt:4: 'pause' while the game is already paused"},
        BadCase{"ResumeFirst", "2 resume\n", "input.txt:1: 'resume' while the game is not paused"},
        BadCase{"NoFrame", "down 1 2\n", "input.txt:1: expected a frame number, found 'down'"},
        BadCase{"NegativeFrame", "-1 up\n", "input.txt:1: expected a frame number, found '-1'"},
        BadCase{"FrameZero", "0 move 1 1\n", "input.txt:1: frames count from 1"},
        BadCase{"FrameGoesBack", "5 move 1 1\n4 move 2 2\n",
                "input.txt:2: frame 4 comes after frame 5; frames must not decrease"},
        BadCase{"DownTwice", "1 down 0 0\n2 down 1 1\n",
                "input.txt:2: 'down' while the pointer is already down"},
        BadCase{"UpFirst", "3 up\n", "input.txt:1: 'up' while the pointer is not down"}),
    testing::CaseName());

TEST(InputScript, LoadsAFileAndNamesItInErrors) {
    testing::TempDir dir;
    const auto good = dir.path() / "good.txt";
    const auto bad = dir.path() / "bad.txt";
    testing::WriteFile(good, "1 down 1 2\r\n2 up\r\n");  // Windows line ends are fine
    testing::WriteFile(bad, "1 down 1 2\n1 up now\n");
    // Two events mean that the carriage return was not taken for an extra word after "up", which
    // would be an error.
    EXPECT_EQ(LoadInputScript(good).size(), 2u);
    try {
        LoadInputScript(bad);
        FAIL();
    } catch (const InputScriptError& e) {
        // The path exactly as it was passed in takes the place that "input.txt" has in the parser
        // tests.
        EXPECT_EQ(std::string(e.what()), bad.string() + ":2: expected '<frame> up'");
    }
    EXPECT_THROW(LoadInputScript(dir.path() / "missing.txt"), InputScriptError);
}

// A script larger than any recording is refused before it is read whole: a huge one would
// otherwise cost its size many times over in memory.
TEST(InputScript, AFileLargerThanTheCapIsRefused) {
    testing::TempDir dir;
    const auto big = dir.path() / "big.txt";
    {
        // Binary mode keeps each line end at one byte, so the loop's count is the file's true
        // size. The inner block closes the stream, which gets everything onto disk before the
        // load.
        std::ofstream out(big, std::ios::binary);
        const std::string line = "1 move 1 2\n";
        // The loop ends only once the count has passed the cap. The repeated line is valid by
        // itself and may share frame 1, so size is the one reason left to refuse the file.
        for (size_t n = 0; n <= kMaxInputScriptBytes; n += line.size()) out << line;
    }
    try {
        LoadInputScript(big);
        FAIL();
    } catch (const InputScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("larger than 32 MiB"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace gobble
