#include "desktop/pointer_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace gobble::desktop {
namespace {

using Source = SdlPointerInput::Source;

TEST(SdlPointer, ReleaseIsReportedInTheNextFrameOnly) {
    SdlPointerInput p;
    p.Press(Source::Mouse, 0, Vec2(10, 20));
    PointerState s = p.Sample();
    EXPECT_TRUE(s.held);
    EXPECT_EQ(s.position, Vec2(10, 20));
    p.Move(Source::Mouse, 0, Vec2(40, 20));
    EXPECT_EQ(p.Sample().position, Vec2(40, 20));
    p.Release(Source::Mouse, 0, Vec2(45, 20));
    s = p.Sample();
    EXPECT_FALSE(s.held);
    EXPECT_TRUE(s.releasedThisFrame);
    // The sample before this one used up the release, so a second reading must not repeat it.
    EXPECT_FALSE(p.Sample().releasedThisFrame);
}

TEST(SdlPointer, TapBetweenTwoFramesStillShowsItsRelease) {
    SdlPointerInput p;
    p.Press(Source::Finger, 7, Vec2(5, 5));
    p.Release(Source::Finger, 7, Vec2(5, 5));
    // Both events came before this sample, so held is already false. The release flag is the only
    // trace of the tap.
    PointerState s = p.Sample();
    EXPECT_FALSE(s.held);
    EXPECT_TRUE(s.releasedThisFrame);
}

TEST(SdlPointer, OnlyTheFirstPointerSteers) {
    SdlPointerInput p;
    p.Press(Source::Finger, 1, Vec2(100, 100));
    p.Press(Source::Finger, 2, Vec2(300, 300));  // a second finger
    p.Press(Source::Mouse, 0, Vec2(400, 400));   // and the mouse
    p.Move(Source::Finger, 2, Vec2(310, 300));
    p.Move(Source::Mouse, 0, Vec2(410, 400));
    // Ids count only together with their source, and the moves of finger 2 and the mouse are
    // dropped because finger 1 owns the press.
    EXPECT_EQ(p.Sample().position, Vec2(100, 100));
    p.Release(Source::Finger, 2, Vec2(310, 300));
    EXPECT_TRUE(p.Sample().held) << "lifting the second finger does not end the press";
    p.Release(Source::Finger, 1, Vec2(120, 100));
    PointerState s = p.Sample();
    EXPECT_FALSE(s.held);
    EXPECT_TRUE(s.releasedThisFrame);
    EXPECT_EQ(s.position, Vec2(120, 100));
    // The next press may come from anything.
    p.Press(Source::Mouse, 0, Vec2(50, 60));
    EXPECT_TRUE(p.Sample().held);
}

// The next frame's sample: held or not, released in it or not, and where.
void ExpectSample(SdlPointerInput& p, bool held, bool released, Vec2 at, const char* why = "") {
    PointerState s = p.Sample();
    EXPECT_EQ(s.held, held) << why;
    EXPECT_EQ(s.releasedThisFrame, released) << why;
    EXPECT_EQ(s.position, at) << why;
}

TEST(SdlPointer, ASecondFingerTakesOverWhenTheFirstLifts) {
    SdlPointerInput p;
    p.Press(Source::Finger, 1, Vec2(100, 100));
    p.Press(Source::Finger, 2, Vec2(300, 300));
    p.Move(Source::Finger, 2, Vec2(320, 300));  // moves while it waits: not steering yet
    p.Move(Source::Finger, 1, Vec2(110, 100));
    ExpectSample(p, true, false, Vec2(110, 100));
    p.Release(Source::Finger, 1, Vec2(115, 100));
    ExpectSample(p, true, false, Vec2(115, 100),
                 "the press goes on with the second finger, without a jump to where it is");
    p.Move(Source::Finger, 2, Vec2(340, 290));  // 20 right, 10 down
    ExpectSample(p, true, false, Vec2(135, 90));
    p.Move(Source::Finger, 1, Vec2(0, 0));  // the lifted finger is gone for good
    ExpectSample(p, true, false, Vec2(135, 90));
    p.Release(Source::Finger, 2, Vec2(350, 290));
    ExpectSample(p, false, true, Vec2(145, 90));
}

// On a window twice the reference screen the new finger's movement counts half, as any drag.
TEST(SdlPointer, ATakeoverMovesInReferencePixels) {
    SdlPointerInput p;
    p.SetWindowSize(1080, 1920, 1080, 1920);
    p.Press(Source::Finger, 1, Vec2(200, 200));
    p.Press(Source::Finger, 2, Vec2(800, 200));
    p.Release(Source::Finger, 1, Vec2(240, 200));
    ExpectSample(p, true, false, Vec2(120, 100));
    p.Move(Source::Finger, 2, Vec2(840, 220));
    ExpectSample(p, true, false, Vec2(140, 110));
}

TEST(SdlPointer, FingersTakeOverInTheOrderTheyCame) {
    SdlPointerInput p;
    p.Press(Source::Finger, 1, Vec2(0, 0));
    p.Press(Source::Finger, 2, Vec2(200, 0));
    p.Press(Source::Finger, 3, Vec2(400, 0));
    p.Release(Source::Finger, 2, Vec2(200, 0));  // a waiting finger lifts: nothing changes
    ExpectSample(p, true, false, Vec2(0, 0));
    p.Release(Source::Finger, 1, Vec2(0, 0));
    p.Move(Source::Finger, 3, Vec2(410, 0));
    ExpectSample(p, true, false, Vec2(10, 0), "finger 3 steers");
}

TEST(SdlPointer, AfterAHudPressTheWaitingFingerStartsItsOwnPress) {
    SdlPointerInput p;
    p.SetPressFilter([](Vec2 at) { return at.y > 900; });
    p.Press(Source::Finger, 1, Vec2(500, 920));  // on a button
    p.Press(Source::Finger, 2, Vec2(300, 400));
    EXPECT_FALSE(p.Sample().held);
    p.Release(Source::Finger, 1, Vec2(500, 920));
    ExpectSample(p, true, false, Vec2(300, 400));
}

TEST(SdlPointer, TheMouseTakesNoFingerOver) {
    SdlPointerInput p;
    p.Press(Source::Mouse, 0, Vec2(10, 10));
    p.Press(Source::Finger, 4, Vec2(50, 50));
    p.Release(Source::Mouse, 0, Vec2(20, 10));
    ExpectSample(p, false, true, Vec2(20, 10));
    p.Release(Source::Finger, 4, Vec2(50, 50));
    EXPECT_FALSE(p.Sample().releasedThisFrame);
}

TEST(SdlPointer, LosingFocusEndsThePress) {
    SdlPointerInput p;
    p.CancelPress();
    EXPECT_FALSE(p.Sample().releasedThisFrame) << "nothing to end";
    p.Press(Source::Mouse, 0, Vec2(10, 10));
    p.Move(Source::Mouse, 0, Vec2(30, 10));
    p.CancelPress();
    PointerState s = p.Sample();
    EXPECT_FALSE(s.held);
    EXPECT_TRUE(s.releasedThisFrame);
    // CancelPress is given no position, so the release is reported at the last move.
    EXPECT_EQ(s.position, Vec2(30, 10));
    p.Release(Source::Mouse, 0, Vec2(50, 10));  // the late button-up changes nothing
    EXPECT_FALSE(p.Sample().releasedThisFrame);
}

TEST(SdlPointer, APressTakenByTheHudNeverReachesTheGame) {
    SdlPointerInput p;
    int asked = 0;
    p.SetPressFilter([&](Vec2 at) {
        ++asked;
        // Uses the same bottom-up pixels as the game, so a large y is near the top.
        return at.y > 900;  // a button along the top
    });
    p.Press(Source::Mouse, 0, Vec2(500, 920));
    EXPECT_FALSE(p.Sample().held);
    p.Move(Source::Mouse, 0, Vec2(300, 500));
    // The drag has left the button's area, yet the press stays taken until it is released.
    EXPECT_FALSE(p.Sample().held);
    p.Release(Source::Mouse, 0, Vec2(300, 500));
    PointerState s = p.Sample();
    EXPECT_FALSE(s.held);
    EXPECT_FALSE(s.releasedThisFrame) << "no release for a press the game never saw";
    p.Press(Source::Mouse, 0, Vec2(300, 400));
    EXPECT_TRUE(p.Sample().held);
    // One call for each of the two presses. Moves and releases do not consult the filter.
    EXPECT_EQ(asked, 2);
}

// SDL reports the mouse in window points and fingers as fractions of the window; the game
// measures in pixels of the 540-wide reference screen from the bottom-left, whatever the
// window's size and pixel density. The HUD's buttons are still found in drawable pixels.
TEST(SdlPointer, PositionsAreReferenceScreenPixels) {
    struct Case {
        int pointsW, pointsH, pixelsW, pixelsH;
        Vec2 mouse, expectMouse, expectHud;  // window point (from the top), reference, drawable
        Vec2 finger, expectFinger;           // fraction of the window, reference pixel
    } cases[] = {
        {540, 960, 540, 960, {100, 200}, {100, 760}, {100, 760}, {0.5f, 0.25f}, {270, 720}},
        // The same window at pixel density 2.
        {540, 960, 1080, 1920, {100, 200}, {100, 760}, {200, 1520}, {0.5f, 0.25f}, {270, 720}},
        // A window twice the size at density 1.
        {1080, 1920, 1080, 1920, {200, 400}, {100, 760}, {200, 1520}, {0.5f, 0.25f}, {270, 720}},
        // A phone: 390 points wide at density 3.
        {390, 844, 1170, 2532, {78, 0}, {108, 1168.6154f}, {234, 2532}, {1, 1}, {540, 0}},
    };
    for (const Case& c : cases) {
        SdlPointerInput p;
        Vec2 hud{-1, -1};
        p.SetPressFilter([&](Vec2 at) {
            hud = at;
            return false;
        });
        p.SetWindowSize(c.pointsW, c.pointsH, c.pixelsW, c.pixelsH);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(c.mouse.x);
        e.button.y = int(c.mouse.y);
        ASSERT_TRUE(p.HandleEvent(e));
        const Vec2 at = p.Sample().position;
        EXPECT_NEAR(at.x, c.expectMouse.x, 1e-3) << c.pixelsW;
        EXPECT_NEAR(at.y, c.expectMouse.y, 1e-3) << c.pixelsW;
        EXPECT_EQ(hud, c.expectHud) << c.pixelsW;
        e.type = SDL_MOUSEBUTTONUP;
        p.HandleEvent(e);
        p.Sample();

        SDL_Event f{};
        f.type = SDL_FINGERDOWN;
        f.tfinger.touchId = 1;
        f.tfinger.fingerId = 3;
        f.tfinger.x = c.finger.x;
        f.tfinger.y = c.finger.y;
        ASSERT_TRUE(p.HandleEvent(f));
        EXPECT_EQ(p.Sample().position, c.expectFinger) << c.pixelsW;
    }
}

// A drag across a fifth of the window is 108 reference pixels on any window.
TEST(SdlPointer, AFifthOfTheWindowIs108Pixels) {
    for (int width : {390, 540, 1080, 1170, 2160}) {
        SdlPointerInput p;
        p.SetWindowSize(width, width * 2, width, width * 2);
        p.Press(Source::Mouse, 0, Vec2(float(width) * 0.4f, 100));
        const float from = p.Sample().position.x;
        p.Move(Source::Mouse, 0, Vec2(float(width) * 0.6f, 100));
        EXPECT_NEAR(p.Sample().position.x - from, 108, 1e-3) << width;
    }
}

// The steering keys drag as a steady finger would: held, moving at a steady speed while a
// direction is down, still while only a hold key is, released when none is.
TEST(SdlPointer, KeysSteerAsASteadyDrag) {
    SdlPointerInput p;
    p.SetKeys(+1, false);
    PointerState s = p.Sample();
    ASSERT_TRUE(s.held);
    const Vec2 start = s.position;
    p.Advance(0.5);
    EXPECT_NEAR(p.Sample().position.x - start.x, SdlPointerInput::kKeyDragSpeed * 0.5f, 1e-3);
    p.SetKeys(0, true);
    p.Advance(0.5);
    s = p.Sample();
    EXPECT_TRUE(s.held);
    EXPECT_NEAR(s.position.x - start.x, SdlPointerInput::kKeyDragSpeed * 0.5f, 1e-3);
    p.SetKeys(-1, false);
    p.Advance(1);
    EXPECT_NEAR(p.Sample().position.x - start.x, -SdlPointerInput::kKeyDragSpeed * 0.5f, 1e-3);
    p.SetKeys(0, false);
    s = p.Sample();
    EXPECT_FALSE(s.held);
    EXPECT_TRUE(s.releasedThisFrame);
    // While the mouse steers the keys wait; they take over when it lets go.
    p.Press(Source::Mouse, 0, Vec2(10, 10));
    p.SetKeys(+1, false);
    p.Advance(1);
    EXPECT_EQ(p.Sample().position, Vec2(10, 10));
    p.Release(Source::Mouse, 0, Vec2(10, 10));
    s = p.Sample();
    EXPECT_TRUE(s.held) << "the key still down takes over";
}

}  // namespace
}  // namespace gobble::desktop
