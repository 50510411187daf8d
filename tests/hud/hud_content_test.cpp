// The shipped level 1 played to its end with the weaving drag: the HUD's bindings make the
// score, the multiplier display and the level-complete panel follow the finale.
#include <gtest/gtest.h>

#include "channels/pref_keys.h"
#include "game_types.h"
#include "hud/hud.h"
#include "level/level.h"
#include "platform/content/content.h"
#include "platform/input/input_script.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_world.h"
#include "runner/runner.h"

namespace gobble::testing {
namespace {

// Builds scene 1 from the shipped content folder, drives it with a scripted pointer and compares
// what the HUD objects hold with what the level's channels announced. ShippedLevel listens to two
// of those channels itself, so the expected numbers do not come from the HUD components under
// test. The whole run is played first and the scene is inspected afterwards.
const std::string kContent = std::string(GOBBLE_SOURCE_DIR) + "/content";

// The pointer and the store stand before the engine because it is given their addresses: they are
// built first and destroyed last.
struct ShippedLevel {
    InputScriptPointer pointer{LoadInputScript(kContent + "/inputs/weave.txt")};
    MemoryPreferenceStore prefs;
    Engine engine{Services{.prefs = &prefs, .pointer = &pointer}};
    int collected = 0;
    int lastOpened = 0;

    ShippedLevel() {
        RegisterGameTypes();
        std::vector<std::string> errors;
        engine.GetSubsystem<PhysicsWorld>().SetSettings(
            LoadPhysicsSettings(kContent + "/physics.json", errors));
        std::vector<content::Problem> problems;
        auto c = content::Content::Open(kContent, problems);
        c->CreateAssets(engine);
        EXPECT_TRUE(c->BuildScene(engine, 1, problems));
        // Adds up the amounts raised instead of counting raises. Listening begins before the first
        // step, so nothing raised during play is missed.
        engine.assets()
            .FindAs<IntEvent>("ItemCollected")
            ->AddListener({this, [](void* self, const int& n) {
                               static_cast<ShippedLevel*>(self)->collected += n;
                           }});
        engine.assets()
            .FindAs<IntEvent>("OpenEaterMouth")
            ->AddListener({this, [](void* self, const int& k) {
                               static_cast<ShippedLevel*>(self)->lastOpened = k;
                           }});
    }
    // The added half rounds to the nearest frame: 40 s gives 2400 steps, even if the float product
    // falls just short.
    void Play(float seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) engine.Step(1.0f / 60);
    }
    template <class T>
    T& In(const std::string& path) {
        SceneObject* o = engine.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->GetComponent<T>();
    }
};

TEST(HudContent, ScoreMultipliersAndPanelFollowTheFinale) {
    ShippedLevel level;
    level.Play(40.0f);  // the run (21.5 s), then the finale and its LevelComplete
    const int m = level.lastOpened;
    // With a multiplier of 1 the bonus would change nothing, and with no items each product below
    // would be 0.
    ASSERT_GE(m, 2) << "the weave should reach at least the second mouth";
    ASSERT_GT(level.collected, 0);

    ScoreText& score = level.In<ScoreText>("HUD/Score");
    EXPECT_EQ(score.scoreInThisLevel, level.collected * m);  // the bonus used the M reached
    EXPECT_EQ(score.score, level.collected * m);
    EXPECT_EQ(level.prefs.SavedCopy().GetInt(prefkeys::kScore, 0), level.collected * m);
    EXPECT_EQ(level.In<UiText>("HUD/Score").text, std::to_string(level.collected * m));

    EXPECT_TRUE(level.engine.Find("HUD/Multipliers")->activeSelf());
    // With m = 3, X1 to X3 must be active and X4 and X5 hidden.
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(level.engine.Find("HUD/Multipliers/X" + std::to_string(k))->activeSelf(), k <= m)
            << k;

    EXPECT_TRUE(level.engine.Find("HUD/LevelComplete")->activeSelf());
    EXPECT_EQ(level.In<UiText>("HUD/LevelComplete/Points").text,
              std::to_string(level.collected * m));
    EXPECT_EQ(level.In<UiText>("HUD/LevelComplete/Multiplier").text,
              "MULTIPLIER x" + std::to_string(m));
    EXPECT_TRUE(level.In<LevelManager>("LevelManager").levelCompleted());
}

}  // namespace
}  // namespace gobble::testing
