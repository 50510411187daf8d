#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "camera/camera.h"
#include "collecting/collecting.h"
#include "game_types.h"
#include "platform/content/content.h"
#include "platform/input/input_script.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_world.h"
#include "runner/runner.h"

namespace gobble::testing {
namespace {

const std::string kContent = std::string(GOBBLE_SOURCE_DIR) + "/content";

std::string Problems(const std::vector<content::Problem>& problems) {
    std::string all;
    for (const auto& p : problems) all += p.ToString() + "\n";
    return all;
}

TEST(LevelContent, EveryFileIsValid) {
    RegisterGameTypes();
    std::vector<content::Problem> problems;
    auto c = content::Content::Load(kContent, problems);
    ASSERT_NE(c, nullptr);
    std::vector<content::Problem> all = c->ValidateAll();
    EXPECT_TRUE(all.empty()) << Problems(all);
    EXPECT_GE(c->sceneCount(), 4);
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(kContent + "/" + path);
    return nlohmann::json::parse(in);
}

// The scene list holds the start scene and the levels 1 to totalScenes, and every scene's
// LevelManager agrees on totalScenes. In play order (1, 2, ..., totalScenes, then 4 onward
// again) no layout comes twice in a row, the wrap from the last scene to 4 included.
TEST(LevelContent, SceneListMatchesTotalScenesAndNeverRepeatsALayoutInARow) {
    const std::vector<std::string> scenes = ReadJson("scenes.json").at("scenes");
    const int total = int(scenes.size()) - 1;
    ASSERT_GE(total, 4);
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        const nlohmann::json file = ReadJson(scene);
        int managers = 0;
        for (const auto& object : file.at("objects"))
            for (const auto& component : object.value("components", nlohmann::json::array()))
                if (component.at("type") == "LevelManager") {
                    ++managers;
                    EXPECT_EQ(component.at("fields").at("totalScenes"), total);
                }
        EXPECT_EQ(managers, 1);
    }
    for (int i = 1; i < total; ++i)
        EXPECT_NE(scenes[size_t(i)], scenes[size_t(i + 1)]) << "scenes " << i << " and " << i + 1;
    EXPECT_NE(scenes[size_t(total)], scenes[4]) << "the wrap from " << total << " to 4";
}

// A level played headless with a scripted drag, as the game runs it.
struct PlayedLevel {
    std::unique_ptr<InputScriptPointer> pointer;
    std::unique_ptr<Engine> engine;
    PlayerController* runner = nullptr;
    CollectItem* trigger = nullptr;
    int collected = 0;

    PlayedLevel(int scene, const std::string& script) {
        RegisterGameTypes();
        pointer = std::make_unique<InputScriptPointer>(LoadInputScript(kContent + "/" + script));
        engine = std::make_unique<Engine>(Services{.pointer = pointer.get()});
        std::vector<content::Problem> problems;
        auto c = content::Content::Open(kContent, problems);
        EXPECT_NE(c, nullptr) << Problems(problems);
        EXPECT_TRUE(c->physicsProblems().empty()) << Problems(c->physicsProblems());
        engine->GetSubsystem<PhysicsWorld>().SetSettings(c->physics());
        c->CreateAssets(*engine);
        EXPECT_TRUE(c->BuildScene(*engine, scene, problems)) << Problems(problems);
        engine->assets()
            .FindAs<IntEvent>("ItemCollected")
            ->AddListener({this, [](void* self, const int& n) {
                               static_cast<PlayedLevel*>(self)->collected += n;
                           }});
        SceneObject* player = engine->Find("Player");
        runner = player->GetComponent<PlayerController>();
        trigger = player->Find("Sensor")->GetComponent<CollectItem>();
    }
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) engine->Step(1.0f / 60.0f);
    }
};

struct PlayCase {
    int scene;
    int minCollected;  // food that the weave picks up
    bool losesSome;    // a bar over the track takes part of the pile
};

class WeaveThroughLevel : public ::testing::TestWithParam<PlayCase> {};

// The weaving drag of content/inputs/weave.txt (made for level 1) plays each level to its
// finish line with food on the head, which the finale then shares out to the mouths.
TEST_P(WeaveThroughLevel, CollectsFoodUpToTheFinish) {
    const PlayCase& c = GetParam();
    PlayedLevel level(c.scene, "inputs/weave.txt");
    level.Play(1320);

    EXPECT_TRUE(level.trigger->finishLineReached);
    EXPECT_TRUE(level.runner->gameOver);
    EXPECT_GE(level.collected, c.minCollected);
    const PlayerController& r = *level.runner;
    int fed = 0;
    for (const auto* share : {&r.mouth1Stack, &r.mouth2Stack, &r.mouth3Stack, &r.mouth4Stack,
                              &r.mouth5Stack})
        fed += share->get()->transform().childCount();
    EXPECT_GT(fed, 0);
    EXPECT_EQ(fed < level.collected, c.losesSome);
}

// The camera rig keeps the runner in view from behind and above, and at the finish both its
// parts turn to the pile's top item. On the way the level asks for a sauce.
TEST_P(WeaveThroughLevel, CameraRigFollowsAndTheLevelAsksForASauce) {
    const PlayCase& c = GetParam();
    PlayedLevel level(c.scene, "inputs/weave.txt");
    SceneObject* rig = level.engine->Find("CameraRig");
    ASSERT_NE(rig, nullptr);
    auto* rigFollow = rig->GetComponent<CameraParentFollow>();
    auto* camera = rig->Find("Camera")->GetComponent<CameraFollow>();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(rigFollow, nullptr);

    level.Play(300);
    const Vec3 runner = level.runner->playerMain->transform().position();
    const Vec3 seen = camera->transform().position();
    EXPECT_GT(runner.z - seen.z, 3.0f);
    EXPECT_LT(runner.z - seen.z, 15.0f);
    EXPECT_GT(seen.y - runner.y, 2.0f);
    EXPECT_FALSE(level.runner->activeSauceImage.empty());

    SceneObject* announced = nullptr;
    level.engine->assets()
        .FindAs<SceneObjectEvent>("ChangeCameraTarget")
        ->AddListener({&announced, [](void* out, SceneObject* const& o) {
                           *static_cast<SceneObject**>(out) = o;
                       }});
    level.Play(1020);
    ASSERT_TRUE(level.trigger->finishLineReached);
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(rigFollow->target.get(), &announced->transform());
    // The camera follows the same item, until the finale's final mouth takes it on to mouth 4.
    const PlayerController& r = *level.runner;
    if (camera->target.get() == &announced->transform()) {
        EXPECT_FLOAT_EQ(camera->initialOffset.z, -40);
    } else {
        ASSERT_TRUE(r.mouth4);
        EXPECT_EQ(camera->target.get(), &r.mouth4->transform());
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, WeaveThroughLevel,
                         ::testing::Values(PlayCase{1, 20, false}, PlayCase{2, 20, true},
                                           PlayCase{3, 30, true}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.scene);
                         });

TEST(LevelContent, StartSceneHandsOverToTheFirstLevel) {
    RegisterGameTypes();
    Engine engine;
    std::vector<content::Problem> problems;
    std::shared_ptr<content::Content> c = content::Content::Open(kContent, problems);
    ASSERT_NE(c, nullptr) << Problems(problems);
    content::InstallSceneLoader(engine, c);
    ASSERT_TRUE(engine.LoadSceneNow(0));
    for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60.0f);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_NE(engine.Find("Player"), nullptr);
}

}  // namespace
}  // namespace gobble::testing
