// Every shipped level played by the built-in player, as `gobble simulate --bot`
// plays it: it reaches the finish with food on the head after a run of 20 to 45 s, the finale
// takes that pile to the mouths, and the food is laid out so that a steady player can bring a
// pile for the top mouth home.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "bot/autoplay.h"
#include "channels/pref_keys.h"
#include "level/level_manager.h"
#include "support/shipped_level.h"

namespace gobble::testing {
namespace {

constexpr int kItemsForTopMouth = 75;  // mouths 1 to 4 keep 14, 17, 20 and 23 items

struct Finish {
    bool reached = false;
    float seconds = 0;  // from the start of the run to the finish line
    int pile = 0;
    int fed = 0;  // items on the mouths' anchors right after the finish
};

Finish PlayWithAutoplay(int scene) {
    ShippedLevel level(scene, nullptr);
    bot::AutoplayPointer bot(*level.engine, Vec2(540, 960));
    level.engine->SetPointerInput(&bot);
    Finish f;
    int running = 0;
    for (int frame = 0; frame < 60 * 60 && !level.runner->gameOver; ++frame) {
        // The pile as it comes to the finish: the finale takes it off the head at once.
        f.pile = level.runner->stackHeight;
        level.Play(1);
        if (level.runner->canMove) ++running;
    }
    f.reached = level.trigger->finishLineReached;
    f.seconds = float(running) / 60.0f;
    const PlayerController& r = *level.runner;
    for (const Ref<SceneObject>& share : r.mouthStacks)
        if (share) f.fed += share->transform().childCount();
    return f;
}

TEST(LevelPlaythrough, AutoplayFinishesEveryLevelInTwentyToFortyFiveSeconds) {
    std::ifstream in(kShippedContent + "/scenes.json");
    const int levels = int(nlohmann::json::parse(in).at("scenes").size()) - 1;
    ASSERT_GE(levels, 9);
    int topMouth = 0;
    for (int scene = 1; scene <= levels; ++scene) {
        SCOPED_TRACE("level " + std::to_string(scene));
        Finish f = PlayWithAutoplay(scene);
        EXPECT_TRUE(f.reached);
        EXPECT_GT(f.pile, 0);
        EXPECT_EQ(f.fed, f.pile);  // the finale takes the whole pile to the mouths
        EXPECT_GE(f.seconds, 20.0f);
        EXPECT_LE(f.seconds, 45.0f);
        if (f.pile >= kItemsForTopMouth) ++topMouth;
    }
    EXPECT_GE(topMouth, 3);
}

// A level begun again (the pause menu's Restart level and TRY AGAIN both replay it) is played
// as a fresh one: the autoplay lets go and presses anew, so the run starts and the runner goes
// down the track as it did the first time.
TEST(LevelPlaythrough, AutoplayStartsALevelThatIsBegunAgain) {
    ShippedLevel level(1, nullptr);
    bot::AutoplayPointer bot(*level.engine, Vec2(540, 960));
    level.engine->SetPointerInput(&bot);
    auto forwardAfter = [&](int frames) {
        const float start = level.runner->playerMain->transform().position().z;
        level.Play(frames);
        return level.runner->playerMain->transform().position().z - start;
    };
    const float first = forwardAfter(180);
    ASSERT_TRUE(level.runner->canMove);
    const int loads = level.engine->sceneLoadCount();
    level.engine->Find("LevelManager")->GetComponent<LevelManager>()->ReplayLevel();
    level.Play(1);  // the scene is built again at the end of the frame
    ASSERT_EQ(level.engine->sceneLoadCount(), loads + 1);
    ASSERT_FALSE(level.runner->canMove) << "the new run waits for its drag";
    const float again = forwardAfter(180);
    EXPECT_TRUE(level.runner->canMove);
    EXPECT_NEAR(again, first, 0.5f);
}

// The autoplay as the window plays: steering, and pressing the shown button each frame.
struct PlayingOn {
    ShippedLevel level;
    bot::AutoplayPointer bot;
    double time = 0;  // game seconds
    std::vector<std::string> pressed;

    explicit PlayingOn(int scene) : level(scene, nullptr), bot(*level.engine, Vec2(540, 960)) {
        level.engine->SetPointerInput(&bot);
    }
    LevelManager& manager() {
        return *level.engine->Find("LevelManager")->GetComponent<LevelManager>();
    }
    void Frame() {
        if (UiButton* b = bot.PressButton(time)) pressed.push_back(b->object().name());
        level.Play(1);
        time += 1.0 / 60;
    }
    // Plays until `done` holds or `seconds` have passed; true if it held.
    template <class Done>
    bool PlayUntil(Done done, double seconds) {
        for (const double end = time + seconds; time < end;) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
};

// After a won level the panel stays up a moment, then the autoplay presses NEXT LEVEL: the next
// level is loaded, its number stored, and its run begins as the first one did.
TEST(LevelPlaythrough, AutoplayPlaysOnToTheNextLevel) {
    PlayingOn p(1);
    ASSERT_TRUE(p.PlayUntil([&] { return p.manager().levelCompleted(); }, 90));
    EXPECT_TRUE(p.pressed.empty()) << "pressed " << p.pressed.front() << " during the run";
    const double won = p.time;
    ASSERT_TRUE(p.PlayUntil([&] { return p.level.engine->activeSceneIndex() == 2; }, 4));
    EXPECT_GE(p.time - won, bot::AutoplayPointer::kPressInterval) << "the panel was not seen";
    ASSERT_EQ(p.pressed.size(), 1u);
    EXPECT_EQ(p.level.engine->prefs().GetInt(prefkeys::kNewLevel, 1), 2);
    EXPECT_EQ(p.level.engine->prefs().GetInt(prefkeys::kCurrentLevel, 1), 2);
    EXPECT_TRUE(p.PlayUntil([&] { return p.level.runner->canMove; }, 2));
    EXPECT_EQ(p.pressed.size(), 1u) << "pressed " << p.pressed.back() << " on the new level";
}

// A lost level is begun again with TRY AGAIN, its progress left as it was.
TEST(LevelPlaythrough, AutoplayTriesALostLevelAgain) {
    PlayingOn p(1);
    p.PlayUntil([] { return false; }, 3);
    ASSERT_TRUE(p.level.runner->canMove);
    p.level.engine->assets().FindAs<VoidEvent>("LevelFailed")->Raise();
    ASSERT_TRUE(p.manager().levelFailed());
    const int loads = p.level.engine->sceneLoadCount();
    ASSERT_TRUE(p.PlayUntil([&] { return p.level.engine->sceneLoadCount() > loads; }, 4));
    EXPECT_EQ(p.pressed, std::vector<std::string>{"Retry"});
    EXPECT_EQ(p.level.engine->activeSceneIndex(), 1);
    EXPECT_EQ(p.level.engine->prefs().GetInt(prefkeys::kNewLevel, 1), 1);
    EXPECT_TRUE(p.PlayUntil([&] { return p.level.runner->canMove; }, 2));
}

}  // namespace
}  // namespace gobble::testing
