#include "desktop/pause_menu.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/launch.h"
#include "desktop/player_settings.h"
#include "desktop/sound_system.h"

namespace gobble::desktop {
namespace {

// Logs each callback in order, so a repeated or missing one shows up as a different list.
struct PauseProbe : Component {
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

class PauseMenuTest : public ::testing::Test {
  protected:
    // Members are built in this order and the two below use the engine, so it has to stay first.
    Engine engine;
    PauseProbe& probe = engine.CreateObject("probe").AddComponent<PauseProbe>();
    PauseMenu menu{engine};
};

// Esc, then the window losing focus while paused, then Esc again and focus coming back: the
// game hears of one pause and one resume.
TEST_F(PauseMenuTest, BookkeepingRunsOncePerPause) {
    menu.Pause();
    menu.Pause();
    EXPECT_TRUE(menu.paused());
    menu.Resume();
    menu.Resume();
    EXPECT_FALSE(menu.paused());
    menu.Pause();
    menu.Resume();
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false, true, false}));
}

TEST_F(PauseMenuTest, RestartResumesAndReloadsTheScene) {
    int built = 0;
    PauseProbe* inScene = nullptr;
    // Runs once per load and points inScene at the newest probe. The locals it captures by
    // reference must outlive the last Step.
    engine.SetSceneLoader([&](Engine& e, int) {
        ++built;
        inScene = &e.CreateObject("probe").AddComponent<PauseProbe>();
        return true;
    });
    ASSERT_TRUE(engine.LoadSceneNow(0));
    menu.Pause();
    menu.RestartLevel();
    EXPECT_FALSE(menu.paused());
    // Read before Step, while inScene still points at the first scene's probe. That probe hears
    // the resume because the reload waits.
    EXPECT_EQ(inScene->calls, (std::vector<bool>{true, false}));
    engine.Step(1.0f / 60);
    EXPECT_EQ(built, 2) << "the new scene comes at the end of the frame";
}

TEST_F(PauseMenuTest, ButtonsAndKeysGiveTheirChoice) {
    using C = PauseMenu::Choice;
    const C order[3] = {C::Resume, C::Restart, C::Quit};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(menu.ChoiceAt(PauseMenu::ButtonRect(i).centre), order[i]);
        CanvasRect r = PauseMenu::ButtonRect(i);
        // A full width from the centre is half a width past the right edge.
        EXPECT_EQ(menu.ChoiceAt(r.centre + Vec2(r.size.x, 0)), C::None) << "beside it";
    }
    menu.Pause();
    EXPECT_EQ(menu.OnKey(PauseMenu::Key::Choose), C::Resume) << "Resume is highlighted first";
    menu.OnKey(PauseMenu::Key::Down);
    EXPECT_EQ(menu.OnKey(PauseMenu::Key::Choose), C::Restart);
    // Choose leaves the highlight where it was, at index 1. Two Ups go from 1 to 0 and then round
    // to 2, which is Quit.
    menu.OnKey(PauseMenu::Key::Up);
    menu.OnKey(PauseMenu::Key::Up);
    EXPECT_EQ(menu.OnKey(PauseMenu::Key::Choose), C::Quit) << "Up from the top wraps round";
}

// Taps, clicks and keys in a 540 x 960 window drawn at twice its points (a HiDPI screen).
TEST_F(PauseMenuTest, EventsInTheWindowReachTheButtons) {
    using C = PauseMenu::Choice;
    const Vec2 window(540, 960), drawable(1080, 1920);
    // The canvas fills this window: canvas y runs up from the bottom, window y down from the top.
    auto point = [&](int i) {
        Vec2 c = PauseMenu::ButtonRect(i).centre;
        // The canvas is twice the window in each direction, so halve and flip: canvas (540, 480)
        // becomes window point (270, 720).
        return Vec2(c.x / 2, 960 - c.y / 2);
    };
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    // SDL gives finger positions as fractions of the window, unlike the mouse's whole points
    // further down.
    e.tfinger.x = point(1).x / window.x;
    e.tfinger.y = point(1).y / window.y;
    EXPECT_EQ(menu.OnEvent(e, window, drawable), C::Restart);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(point(2).x);
    e.button.y = int(point(2).y);
    EXPECT_EQ(menu.OnEvent(e, window, drawable), C::Quit);
    // Everything else in the event is the same as in the click just accepted, so this field alone
    // decides. Without the check one tap would count twice.
    e.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_EQ(menu.OnEvent(e, window, drawable), C::None) << "the mouse copy of a touch";
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_DOWN;
    // Moving the highlight is not a choice. The tap and click before it did not move it either, so
    // Down goes from Resume to Restart.
    EXPECT_EQ(menu.OnEvent(e, window, drawable), C::None);
    e.key.keysym.sym = SDLK_RETURN;
    EXPECT_EQ(menu.OnEvent(e, window, drawable), C::Restart);
}

// In the browser there is no Quit: a page cannot close itself.
TEST_F(PauseMenuTest, WithoutQuitThereAreTwoButtons) {
    PauseMenu web(engine, /*canQuit=*/false);
    EXPECT_EQ(web.buttonCount(), 2);
    // ButtonRect is static and still gives a rectangle for index 2, so the menu itself has to
    // ignore a press there.
    EXPECT_EQ(web.ChoiceAt(PauseMenu::ButtonRect(2).centre), PauseMenu::Choice::None);
    web.OnKey(PauseMenu::Key::Up);
    EXPECT_EQ(web.OnKey(PauseMenu::Key::Choose), PauseMenu::Choice::Restart) << "Up wraps to it";
}

// The volume rows: a tap on - or + changes that volume a step and leaves the menu up; the
// volume keys do the same through the sound system, which keeps them in the settings.
TEST_F(PauseMenuTest, VolumeButtonsAndKeysStepTheirVolumeAndAreKept) {
    app::ScratchDir dir("gobble-volumes");
    SettingsFile settings(dir.path());
    SoundSystem sound(engine, {&settings, false, false});
    menu.SetVolumes(&sound);
    menu.Pause();
    const Vec2 window(540, 960), drawable(540, 960);
    auto tap = [&](VolumeChannel c, int step) {
        const Vec2 p = menu.VolumeButton(c, step).centre;
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.x = p.x / kCanvasWidth;
        e.tfinger.y = 1 - p.y / kCanvasHeight;
        return menu.OnEvent(e, window, drawable);
    };
    EXPECT_EQ(tap(VolumeChannel::Music, -1), PauseMenu::Choice::None);
    EXPECT_EQ(tap(VolumeChannel::Music, -1), PauseMenu::Choice::None);
    EXPECT_EQ(tap(VolumeChannel::Effects, 1), PauseMenu::Choice::None) << "100% is the most";
    EXPECT_TRUE(menu.paused());
    EXPECT_EQ(sound.volume(VolumeChannel::Music), 80);
    EXPECT_EQ(sound.volume(VolumeChannel::Effects), 100);
    for (int key : {SDLK_MINUS, SDLK_MINUS, SDLK_KP_MINUS, SDLK_RIGHTBRACKET})
        EXPECT_TRUE(sound.OnVolumeKey(key));
    EXPECT_FALSE(sound.OnVolumeKey(SDLK_a));
    EXPECT_EQ(sound.volume(VolumeChannel::Music), 90);
    EXPECT_EQ(sound.volume(VolumeChannel::Effects), 70);
    SettingsFile again(dir.path());
    EXPECT_EQ(again.musicVolume(), 90);
    EXPECT_EQ(again.effectsVolume(), 70);
    // The rows sit under the buttons, inside the canvas, apart from each other.
    const CanvasRect music = menu.VolumeRow(VolumeChannel::Music);
    const CanvasRect effects = menu.VolumeRow(VolumeChannel::Effects);
    const CanvasRect last = PauseMenu::ButtonRect(menu.buttonCount() - 1);
    EXPECT_LT(music.centre.y + music.size.y / 2, last.centre.y - last.size.y / 2);
    EXPECT_LT(effects.centre.y + effects.size.y / 2, music.centre.y - music.size.y / 2);
    EXPECT_GT(effects.centre.y - effects.size.y / 2, 0);
}

TEST(EnterButton, PressesTheShownNextLevelOrTryAgain) {
    Engine engine;
    auto button = [&](const char* label, bool shown) -> UiButton& {
        SceneObject& o = engine.CreateObject(label);
        o.AddComponent<UiImage>().label = label;
        UiButton& b = o.AddComponent<UiButton>();
        // The label sits on the image beside the button, and hiding the object hides both.
        o.SetActive(shown);
        return b;
    };
    button("PLAY", true);
    button("NEXT LEVEL", false);
    EXPECT_EQ(EnterButton(engine), nullptr) << "another button, and a hidden one";
    UiButton& retry = button("TRY AGAIN", true);
    EXPECT_EQ(EnterButton(engine), &retry);
}

}  // namespace
}  // namespace gobble::desktop
