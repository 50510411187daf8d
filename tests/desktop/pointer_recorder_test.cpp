#include "desktop/pointer_recorder.h"

#include <gtest/gtest.h>

#include <vector>

#include "desktop/pointer_input.h"
#include "platform/input/input_script.h"

namespace gobble::desktop {
namespace {

using Source = SdlPointerInput::Source;

// What the game saw from the recorder is what the script gives back, frame by frame, through
// presses, drags, a release and a press in one frame, a tap between two frames and a press the
// HUD took; the mouse in a 1080x1920 window gives the reference screen's pixels.
TEST(PointerRecorder, ScriptReplaysWhatTheGameSaw) {
    SdlPointerInput mouse;
    mouse.SetPressFilter([](Vec2 p) { return p.y > 1800; });  // a button along the top
    PointerRecorder recorder;
    mouse.SetWindowSize(1080, 1920, 1080, 1920);
    recorder.SetSource(&mouse);
    using Step = std::function<void()>;
    std::vector<Step> frames = {
        [] {},
        [&] { mouse.Press(Source::Mouse, 0, Vec2(540, 400)); },
        [&] { mouse.Move(Source::Mouse, 0, Vec2(541, 400)); },
        [] {},  // held still
        [&] { mouse.Move(Source::Mouse, 0, Vec2(601.5f, 410)); },
        [&] {  // released and pressed again between two frames
            mouse.Release(Source::Mouse, 0, Vec2(610, 410));
            mouse.Press(Source::Finger, 3, Vec2(100, 100));
        },
        [&] { mouse.Release(Source::Finger, 3, Vec2(120, 100)); },
        [] {},
        [&] {  // a tap that began and ended between two frames
            mouse.Press(Source::Mouse, 0, Vec2(300, 300));
            mouse.Release(Source::Mouse, 0, Vec2(300, 300));
        },
        [&] { mouse.Press(Source::Mouse, 0, Vec2(300, 1900)); },  // the HUD's
        [&] { mouse.Release(Source::Mouse, 0, Vec2(300, 1900)); },
        [] {},
    };
    std::vector<PointerState> seen;
    for (const Step& step : frames) {
        step();
        seen.push_back(recorder.Sample());
    }
    EXPECT_EQ(recorder.frames(), frames.size());
    EXPECT_EQ(recorder.script(),
              "2 down 270 200\n"
              "3 move 270.5 200\n"
              "5 move 300.75 205\n"
              "6 up\n"
              "6 down 50 50\n"
              "7 up\n"
              "9 down 150 150\n"
              "9 up\n");

    InputScriptPointer replay(ParseInputScript(recorder.script(), "recorded"));
    for (size_t i = 0; i < seen.size(); ++i) {
        PointerState r = replay.Sample();
        EXPECT_EQ(r.held, seen[i].held) << "frame " << i + 1;
        EXPECT_EQ(r.releasedThisFrame, seen[i].releasedThisFrame) << "frame " << i + 1;
        EXPECT_EQ(r.position, seen[i].position) << "frame " << i + 1;
    }
}

TEST(PointerRecorder, NotesGoInAsCommentsAtTheComingFrame) {
    ScriptedPointer finger;
    PointerRecorder recorder;
    recorder.SetSource(&finger);
    recorder.Sample();
    recorder.Note("pressed Next");
    finger.Press(Vec2(10.25f, 20));
    recorder.Sample();
    EXPECT_EQ(recorder.script(), "# 2: pressed Next\n2 down 10.25 20\n");
    EXPECT_EQ(recorder.notes(), 1);
    EXPECT_EQ(recorder.firstNoteFrame(), 2u);
    EXPECT_NO_THROW(ParseInputScript(recorder.script(), "recorded"));
}

// HUD presses and pause menu choices are script commands at the coming frame, before the
// pointer lines of that frame; a name no script line can hold stays a comment.
TEST(PointerRecorder, PressesAndMenuChoicesAreCommandsAtTheComingFrame) {
    ScriptedPointer finger;
    PointerRecorder recorder;
    recorder.SetSource(&finger);
    recorder.Sample();
    recorder.Press("Next");
    recorder.Pause();
    recorder.Resume();
    recorder.Restart();
    recorder.Press("odd # name");
    finger.Press(Vec2(10.25f, 20));
    recorder.Sample();
    EXPECT_EQ(recorder.script(),
              "2 press Next\n2 pause\n2 resume\n2 restart\n# 2: pressed odd # name\n"
              "2 down 10.25 20\n");
    EXPECT_EQ(recorder.notes(), 1);
    std::vector<InputEvent> events = ParseInputScript(recorder.script(), "recorded");
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::Press);
    EXPECT_EQ(events[0].button, "Next");
}

}  // namespace
}  // namespace gobble::desktop
